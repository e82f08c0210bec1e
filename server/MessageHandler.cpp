#include "MessageHandler.h"

#include "KeyHash.h"
#include "Log.h"
#include "ProtocolLimits.h"
#include "RandomId.h"
#include "WireFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

const char* const kKnownTypes[] = {"user_login",   "change_profile", "get_matches",  "create_match",
                                   "submit_match", "leave_match",    "push_response"};

bool isKnownType(std::string_view type) {
    return std::find(std::begin(kKnownTypes), std::end(kKnownTypes), type) != std::end(kKnownTypes);
}

// Starts a reply object with the members every reply carries; the caller
// adds its own and calls finish().
class ReplyWriter {
public:
    ReplyWriter(int64_t msgId, std::string_view type, bool ok, std::string_view msg)
        : writer(buffer) {
        writer.StartObject();
        writer.Key("msg_id");
        writer.Int64(msgId);
        writer.Key("type");
        writeString(writer, type);
        writer.Key("status");
        writer.String(ok ? "ok" : "error");
        writer.Key("msg");
        writeString(writer, msg);
    }

    JsonWriter& getWriter() { return writer; }

    std::string finish() {
        writer.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    }

private:
    rapidjson::StringBuffer buffer;
    JsonWriter writer;
};

} // namespace

struct MessageHandler::Request {
    rapidjson::Document document;
    int64_t msgId = 0;
    std::string type = "error";
    std::string problem; // set when the envelope itself is unusable

    const rapidjson::Value& getRoot() const { return document; }
    const rapidjson::Value* getMember(const char* name) const { return findMember(document, name); }
};

namespace {

// Reads the envelope: JSON object, "msg_id", "type". What it cannot read is
// left for the reply to explain.
void readEnvelope(std::string_view text, rapidjson::Document& document, int64_t& msgId,
                  std::string& type, std::string& problem) {
    document.Parse<kParseFlags>(text.data(), text.size());
    if (document.HasParseError()) {
        problem = "The message is not valid JSON";
        return;
    }
    if (!document.IsObject()) {
        problem = "A message must be a JSON object";
        return;
    }
    const rapidjson::Value* id = findMember(document, "msg_id");
    if (id && id->IsInt64()) {
        msgId = id->GetInt64();
    }
    const rapidjson::Value* kind = findMember(document, "type");
    if (kind && kind->IsString() && kind->GetStringLength() <= kMaxTypeBytes) {
        type.assign(kind->GetString(), kind->GetStringLength());
    }
    if (!id) {
        problem = "\"msg_id\" is missing";
    } else if (!id->IsInt64()) {
        problem = "\"msg_id\" must be an integer";
    } else if (!kind) {
        problem = "\"type\" is missing";
    } else if (!kind->IsString()) {
        problem = "\"type\" must be a string";
    } else if (kind->GetStringLength() > kMaxTypeBytes || !isKnownType(type)) {
        problem = "Unknown request type";
    }
}

HandlerResult refusal(const RequestContext& context, int64_t msgId, const std::string& type,
                      const std::string& msg) {
    HandlerResult result;
    result.refused = true;
    result.replies.push_back(ReplyWriter(msgId, type, false, msg).finish());
    // Only known kinds are named: anything else came from the sender.
    std::string what = isKnownType(type) ? type : "a request";
    Log::line(context.peerName + " refused " + what + ": " + msg);
    return result;
}

} // namespace

MessageHandler::MessageHandler(Store& store, const WordList& words)
    : store(store), referee(words) {}

std::string MessageHandler::makeRefusal(std::string_view text, std::string_view msg) {
    rapidjson::Document document;
    int64_t msgId = 0;
    std::string type = "error";
    std::string problem;
    readEnvelope(text, document, msgId, type, problem);
    return ReplyWriter(msgId, type, false, msg).finish();
}

HandlerResult MessageHandler::handle(const RequestContext& context, std::string_view text) {
    Request request;
    if (text.size() > kMaxMessageBytes) {
        return refusal(context, 0, "error", "The message is too large");
    }
    readEnvelope(text, request.document, request.msgId, request.type, request.problem);
    if (!request.problem.empty()) {
        return refusal(context, request.msgId, request.type, request.problem);
    }
    HandlerResult result = dispatch(context, request);
    // A failed read may look like a missing record: whatever the request
    // concluded, a database failure voids it.
    if (store.getRequestFailed()) {
        return refusal(context, request.msgId, request.type,
                       "The server could not read or store this; please try again");
    }
    return result;
}

HandlerResult MessageHandler::dispatch(const RequestContext& context, Request& request) {
    if (const rapidjson::Value* game = request.getMember("game")) {
        if (!game->IsString() || game->GetStringLength() > kMaxGameBytes) {
            return refusal(context, request.msgId, request.type, "\"game\" must be a short string");
        }
    }
    const std::string& type = request.type;
    if (type == "user_login") {
        return login(context, request);
    }
    if (type == "change_profile") {
        return changeProfile(context, request);
    }
    if (type == "get_matches") {
        return getMatches(context, request);
    }
    if (type == "create_match") {
        return createMatch(context, request);
    }
    if (type == "submit_match") {
        return submitMatch(context, request);
    }
    if (type == "leave_match") {
        return leaveMatch(context, request);
    }
    return pushResponse(context, request);
}

Expected<StoredUser> MessageHandler::authorize(const RequestContext& context,
                                               const Request& request) {
    const rapidjson::Value* user = request.getMember("user");
    if (!user || !user->IsObject()) {
        return Expected<StoredUser>::failure("\"user\" must be an object with a \"user_id\"");
    }
    auto id = readString(*user, "user_id", kMaxIdBytes, true);
    if (!id) {
        return Expected<StoredUser>::failure(id.getError());
    }
    std::optional<StoredUser> stored = store.findUser(**id);
    if (!stored) {
        return Expected<StoredUser>::failure("Unknown user");
    }
    if (!sameDigest(stored->keyHash, context.keyHash)) {
        return Expected<StoredUser>::failure("This player belongs to another device");
    }
    return *stored;
}

Expected<StoredMatch> MessageHandler::loadMatchOf(const StoredUser& sender,
                                                  const Request& request) {
    const rapidjson::Value* match = request.getMember("match");
    if (!match || !match->IsObject()) {
        return Expected<StoredMatch>::failure("\"match\" must be an object with a \"match_id\"");
    }
    auto id = readString(*match, "match_id", kMaxIdBytes, true);
    if (!id) {
        return Expected<StoredMatch>::failure(id.getError());
    }
    std::optional<StoredMatch> stored = store.findMatch(**id);
    if (!stored) {
        return Expected<StoredMatch>::failure("Unknown match");
    }
    if (stored->getSeatOf(sender.id) < 0) {
        return Expected<StoredMatch>::failure("You are not a player of this match");
    }
    return std::move(*stored);
}

std::string MessageHandler::matchJson(const StoredMatch& match, const StoredUser* known) {
    std::vector<StoredUser> players;
    for (const std::string& id : match.players) {
        if (known && known->id == id) {
            players.push_back(*known);
        } else if (std::optional<StoredUser> user = store.findUser(id)) {
            players.push_back(std::move(*user));
        } else {
            players.push_back(StoredUser{id, "", ""});
        }
    }
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writeMatch(writer, match, players);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string MessageHandler::pushText(int64_t pushId, const std::string& kind,
                                     const std::string& match) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("msg_id");
    writer.Int64(-std::min<int64_t>(pushId, INT32_MAX));
    writer.Key("type");
    writeString(writer, kind);
    writer.Key("push_id");
    writeString(writer, std::to_string(pushId));
    writer.Key("match");
    writer.RawValue(match.data(), match.size(), rapidjson::kObjectType);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void MessageHandler::addPush(HandlerResult& result, const std::string& userId,
                             const std::string& kind, const std::string& matchId,
                             const std::string& match) {
    int64_t id = store.addPush(userId, matchId, kind);
    if (id > 0) {
        result.pushes.push_back({userId, pushText(id, kind, match)});
    }
}

HandlerResult MessageHandler::login(const RequestContext& context, Request& request) {
    const rapidjson::Value* user = request.getMember("user");
    if (!user || !user->IsObject()) {
        return refusal(context, request.msgId, request.type, "\"user\" must be an object");
    }
    StoredUser sender;
    if (findMember(*user, "user_id")) {
        Expected<StoredUser> known = authorize(context, request);
        if (!known) {
            return refusal(context, request.msgId, request.type, known.getError());
        }
        sender = *known;
    } else {
        Expected<std::string> nickname = readNickname(*user);
        if (!nickname) {
            return refusal(context, request.msgId, request.type, nickname.getError());
        }
        sender = StoredUser{makeRandomId(), *nickname, context.keyHash};
        if (sender.id.empty()) {
            return refusal(context, request.msgId, request.type,
                           "The server could not make a new player; please try again");
        }
        store.insertUser(sender);
    }

    ReplyWriter reply(request.msgId, request.type, true, "Logged in");
    reply.getWriter().Key("user");
    writeUser(reply.getWriter(), sender);
    HandlerResult result;
    result.replies.push_back(reply.finish());
    result.boundUser = sender.id;
    // Whatever was not acknowledged before goes out again, after the reply.
    for (const StoredPush& push : store.pendingPushes(sender.id)) {
        if (std::optional<StoredMatch> match = store.findMatch(push.matchId)) {
            result.replies.push_back(pushText(push.id, push.kind, matchJson(*match, &sender)));
        }
    }
    return result;
}

HandlerResult MessageHandler::changeProfile(const RequestContext& context, Request& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.msgId, request.type, sender.getError());
    }
    Expected<std::string> nickname = readNickname(*request.getMember("user"));
    if (!nickname) {
        return refusal(context, request.msgId, request.type, nickname.getError());
    }
    store.setNickname(sender->id, *nickname);
    sender->nickname = *nickname;

    ReplyWriter reply(request.msgId, request.type, true, "Nickname changed");
    reply.getWriter().Key("user");
    writeUser(reply.getWriter(), *sender);
    HandlerResult result;
    result.replies.push_back(reply.finish());
    return result;
}

HandlerResult MessageHandler::getMatches(const RequestContext& context, Request& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.msgId, request.type, sender.getError());
    }
    ReplyWriter reply(request.msgId, request.type, true, "");
    JsonWriter& writer = reply.getWriter();
    writer.Key("matches");
    writer.StartArray();
    for (const std::string& id : store.listMatches(sender->id)) {
        if (std::optional<StoredMatch> match = store.findMatch(id)) {
            std::string json = matchJson(*match, &*sender);
            writer.RawValue(json.data(), json.size(), rapidjson::kObjectType);
        }
    }
    writer.EndArray();
    HandlerResult result;
    result.replies.push_back(reply.finish());
    return result;
}

HandlerResult MessageHandler::createMatch(const RequestContext& context, Request& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.msgId, request.type, sender.getError());
    }
    auto method = readString(request.getRoot(), "create_method", kMaxTypeBytes, true);
    if (!method) {
        return refusal(context, request.msgId, request.type, method.getError());
    }
    if (**method != "auto" && **method != "player") {
        return refusal(context, request.msgId, request.type,
                       "\"create_method\" must be \"auto\" or \"player\"");
    }
    if (const rapidjson::Value* players = request.getMember("max_players")) {
        if (!players->IsInt() || players->GetInt() != 2) {
            return refusal(context, request.msgId, request.type,
                           "Matches have exactly two players");
        }
    }
    std::vector<std::string> opponents;
    if (const rapidjson::Value* list = request.getMember("opponent_user_id")) {
        if (!list->IsArray() || list->Size() > 1) {
            return refusal(context, request.msgId, request.type,
                           "\"opponent_user_id\" must be an array of at most one user id");
        }
        for (const rapidjson::Value& id : list->GetArray()) {
            if (!id.IsString() || id.GetStringLength() > kMaxIdBytes) {
                return refusal(context, request.msgId, request.type,
                               "\"opponent_user_id\" must hold user ids");
            }
            opponents.emplace_back(id.GetString(), id.GetStringLength());
        }
    }

    const rapidjson::Value* match = request.getMember("match");
    const rapidjson::Value* data = match ? findMember(*match, "match_data") : nullptr;
    if (!data || !data->IsObject()) {
        return refusal(context, request.msgId, request.type,
                       "\"match\" must carry \"match_data\" with the board's letters");
    }
    auto letters = readString(*data, "letters", kMaxIdBytes, true);
    if (!letters) {
        return refusal(context, request.msgId, request.type, letters.getError());
    }
    if (!isBoardLetters(**letters)) {
        return refusal(context, request.msgId, request.type,
                       "\"letters\" must be 25 capital letters A-Z");
    }
    if (const rapidjson::Value* stats = findMember(*data, "letter_stats")) {
        bool neutral = stats->IsArray() && stats->Size() == rules::kTileCount;
        for (rapidjson::SizeType i = 0; neutral && i < stats->Size(); ++i) {
            neutral = (*stats)[i].IsInt() && (*stats)[i].GetInt() == 0;
        }
        if (!neutral) {
            return refusal(context, request.msgId, request.type,
                           "A new match starts with 25 neutral tiles");
        }
    }

    HandlerResult result;
    StoredMatch created;
    std::string json;
    const char* msg = "Match created";
    if (**method == "auto") {
        if (std::optional<std::string> waitingId = store.findWaitingMatch(sender->id)) {
            if (std::optional<StoredMatch> waiting = store.findMatch(*waitingId)) {
                created = std::move(*waiting);
                created.players.push_back(sender->id);
                store.updateMatch(created);
                json = matchJson(created, &*sender);
                addPush(result, created.players[0], "join_match", created.id, json);
                msg = "Joined a match";
            }
        }
        if (created.id.empty()) {
            created.automatic = true;
            created.players = {sender->id};
        }
    } else {
        if (opponents.size() != 1) {
            return refusal(context, request.msgId, request.type,
                           "A match against a player needs that player's user id");
        }
        if (opponents[0] == sender->id) {
            return refusal(context, request.msgId, request.type,
                           "You cannot play a match against yourself");
        }
        if (!store.findUser(opponents[0])) {
            return refusal(context, request.msgId, request.type, "Unknown opponent");
        }
        created.players = {sender->id, opponents[0]};
    }
    if (created.id.empty()) {
        created.id = makeRandomId();
        if (created.id.empty()) {
            return refusal(context, request.msgId, request.type,
                           "The server could not make a new match; please try again");
        }
        created.letters = **letters;
        created.states.fill(rules::kNeutral);
        store.insertMatch(created);
        json = matchJson(created, &*sender);
        if (created.players.size() > 1) {
            addPush(result, created.players[1], "invited_match", created.id, json);
        }
    }

    ReplyWriter reply(request.msgId, request.type, true, msg);
    reply.getWriter().Key("match");
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

HandlerResult MessageHandler::submitMatch(const RequestContext& context, Request& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.msgId, request.type, sender.getError());
    }
    const rapidjson::Value* sent = request.getMember("match");
    if (!sent) {
        return refusal(context, request.msgId, request.type, "\"match\" is missing");
    }
    Expected<SubmittedMatch> submitted = readSubmittedMatch(*sent);
    if (!submitted) {
        return refusal(context, request.msgId, request.type, submitted.getError());
    }
    Expected<StoredMatch> match = loadMatchOf(*sender, request);
    if (!match) {
        return refusal(context, request.msgId, request.type, match.getError());
    }
    TurnVerdict verdict = referee.judge(*match, *submitted, sender->id);
    if (verdict.kind == TurnVerdict::Kind::kRefused) {
        return refusal(context, request.msgId, request.type, verdict.reason);
    }

    HandlerResult result;
    const char* msg = "Turn already accepted";
    if (verdict.kind == TurnVerdict::Kind::kApply) {
        match->states = verdict.turn.statesAfter;
        match->turns.push_back(std::move(verdict.turn));
        store.appendTurn(*match);
        msg = "Turn accepted";
    }
    std::string json = matchJson(*match, &*sender);
    if (verdict.kind == TurnVerdict::Kind::kApply && match->players.size() > 1) {
        int seat = match->getSeatOf(sender->id);
        addPush(result, match->players[1 - seat], "update_match", match->id, json);
    }
    ReplyWriter reply(request.msgId, request.type, true, msg);
    reply.getWriter().Key("match");
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

HandlerResult MessageHandler::leaveMatch(const RequestContext& context, Request& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.msgId, request.type, sender.getError());
    }
    Expected<StoredMatch> match = loadMatchOf(*sender, request);
    if (!match) {
        return refusal(context, request.msgId, request.type, match.getError());
    }
    HandlerResult result;
    int seat = match->getSeatOf(sender->id);
    bool changed = !match->hidden[seat];
    // Leaving twice (a re-sent request) is the same as leaving once.
    if (changed) {
        match->hidden[seat] = true;
        if (match->leftBy.empty()) {
            match->leftBy = sender->id;
        }
        store.updateMatch(*match);
        store.removePushes(sender->id, match->id);
    }
    std::string json = matchJson(*match, &*sender);
    int other = 1 - seat;
    if (changed && static_cast<size_t>(other) < match->players.size() && !match->hidden[other]) {
        addPush(result, match->players[other], "leave_match", match->id, json);
    }
    ReplyWriter reply(request.msgId, request.type, true, "Match left");
    reply.getWriter().Key("match");
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

HandlerResult MessageHandler::pushResponse(const RequestContext& context, Request& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.msgId, request.type, sender.getError());
    }
    const rapidjson::Value* pushId = request.getMember("push_id");
    int64_t id = 0;
    bool valid = false;
    if (pushId && pushId->IsInt64()) {
        id = pushId->GetInt64();
        valid = true;
    } else if (pushId && pushId->IsString() && pushId->GetStringLength() <= 20) {
        const char* begin = pushId->GetString();
        const char* end = begin + pushId->GetStringLength();
        auto [next, error] = std::from_chars(begin, end, id);
        valid = error == std::errc() && next == end;
    }
    if (!valid) {
        return refusal(context, request.msgId, request.type,
                       "\"push_id\" must be the id of a push");
    }
    // Acknowledging twice, or a push already gone, is fine.
    store.removePush(sender->id, id);
    HandlerResult result;
    result.replies.push_back(ReplyWriter(request.msgId, request.type, true, "").finish());
    return result;
}
