#include "MessageHandler.h"

#include "KeyHash.h"
#include "Log.h"
#include "ParsedRequest.h"
#include "ProtocolLimits.h"
#include "RandomId.h"
#include "WireFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <unordered_map>

namespace {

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

HandlerResult refusal(const RequestContext& context, int64_t msgId, const std::string& type,
                      const std::string& msg) {
    HandlerResult result;
    result.refused = true;
    result.replies.push_back(ReplyWriter(msgId, type, false, msg).finish());
    // Only known kinds are named: anything else came from the sender.
    std::string what = ParsedRequest::isKnownType(type) ? type : "a request";
    Log::line(context.peerName + " refused " + what + ": " + msg);
    return result;
}

} // namespace

MessageHandler::MessageHandler(Store& store, const WordList& words)
    : store(store), referee(words) {}

std::string MessageHandler::makeRefusal(std::string_view text, std::string_view msg) {
    return makeRefusal(*ParsedRequest::parse(text), msg);
}

std::string MessageHandler::makeRefusal(const ParsedRequest& request, std::string_view msg) {
    return ReplyWriter(request.getMsgId(), request.getType(), false, msg).finish();
}

HandlerResult MessageHandler::handle(const RequestContext& context, std::string_view text) {
    return handle(context, *ParsedRequest::parse(text));
}

HandlerResult MessageHandler::handle(const RequestContext& context, const ParsedRequest& request) {
    if (!request.getProblem().empty()) {
        return refusal(context, request.getMsgId(), request.getType(), request.getProblem());
    }
    HandlerResult result = dispatch(context, request);
    // A failed read may look like a missing record: whatever the request
    // concluded, a database failure voids it.
    if (store.getRequestFailed()) {
        return refusal(context, request.getMsgId(), request.getType(),
                       "The server could not read or store this; please try again");
    }
    return result;
}

HandlerResult MessageHandler::dispatch(const RequestContext& context,
                                       const ParsedRequest& request) {
    if (const rapidjson::Value* game = request.getMember("game")) {
        if (!game->IsString() || game->GetStringLength() > kMaxGameBytes) {
            return refusal(context, request.getMsgId(), request.getType(),
                           "\"game\" must be a short string");
        }
    }
    const std::string& type = request.getType();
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
                                               const ParsedRequest& request) {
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
                                                  const ParsedRequest& request) {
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

HandlerResult MessageHandler::login(const RequestContext& context, const ParsedRequest& request) {
    const rapidjson::Value* user = request.getMember("user");
    if (!user || !user->IsObject()) {
        return refusal(context, request.getMsgId(), request.getType(),
                       "\"user\" must be an object");
    }
    StoredUser sender;
    if (findMember(*user, "user_id")) {
        Expected<StoredUser> known = authorize(context, request);
        if (!known) {
            return refusal(context, request.getMsgId(), request.getType(), known.getError());
        }
        sender = *known;
    } else {
        Expected<std::string> nickname = readNickname(*user);
        if (!nickname) {
            return refusal(context, request.getMsgId(), request.getType(), nickname.getError());
        }
        sender = StoredUser{makeRandomId(), *nickname, context.keyHash};
        if (sender.id.empty()) {
            return refusal(context, request.getMsgId(), request.getType(),
                           "The server could not make a new player; please try again");
        }
        store.insertUser(sender);
    }

    ReplyWriter reply(request.getMsgId(), request.getType(), true, "Logged in");
    reply.getWriter().Key("user");
    writeUser(reply.getWriter(), sender);
    HandlerResult result;
    result.replies.push_back(reply.finish());
    result.boundUser = sender.id;
    // Whatever was not acknowledged before goes out again, after the reply.
    // Several pushes often tell of one match: it is written once for them.
    std::unordered_map<std::string, std::string> written;
    for (const StoredPush& push : store.pendingPushes(sender.id)) {
        auto json = written.find(push.matchId);
        if (json == written.end()) {
            std::optional<StoredMatch> match = store.findMatch(push.matchId);
            if (!match) {
                continue;
            }
            json = written.emplace(push.matchId, matchJson(*match, &sender)).first;
        }
        result.replies.push_back(pushText(push.id, push.kind, json->second));
    }
    return result;
}

HandlerResult MessageHandler::changeProfile(const RequestContext& context,
                                            const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.getMsgId(), request.getType(), sender.getError());
    }
    Expected<std::string> nickname = readNickname(*request.getMember("user"));
    if (!nickname) {
        return refusal(context, request.getMsgId(), request.getType(), nickname.getError());
    }
    store.setNickname(sender->id, *nickname);
    sender->nickname = *nickname;

    ReplyWriter reply(request.getMsgId(), request.getType(), true, "Nickname changed");
    reply.getWriter().Key("user");
    writeUser(reply.getWriter(), *sender);
    HandlerResult result;
    result.replies.push_back(reply.finish());
    return result;
}

HandlerResult MessageHandler::getMatches(const RequestContext& context,
                                         const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.getMsgId(), request.getType(), sender.getError());
    }
    ReplyWriter reply(request.getMsgId(), request.getType(), true, "");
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

HandlerResult MessageHandler::createMatch(const RequestContext& context,
                                          const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.getMsgId(), request.getType(), sender.getError());
    }
    auto method = readString(request.getRoot(), "create_method", kMaxTypeBytes, true);
    if (!method) {
        return refusal(context, request.getMsgId(), request.getType(), method.getError());
    }
    if (**method != "auto" && **method != "player") {
        return refusal(context, request.getMsgId(), request.getType(),
                       "\"create_method\" must be \"auto\" or \"player\"");
    }
    if (const rapidjson::Value* players = request.getMember("max_players")) {
        if (!players->IsInt() || players->GetInt() != 2) {
            return refusal(context, request.getMsgId(), request.getType(),
                           "Matches have exactly two players");
        }
    }
    std::vector<std::string> opponents;
    if (const rapidjson::Value* list = request.getMember("opponent_user_id")) {
        if (!list->IsArray() || list->Size() > 1) {
            return refusal(context, request.getMsgId(), request.getType(),
                           "\"opponent_user_id\" must be an array of at most one user id");
        }
        for (const rapidjson::Value& id : list->GetArray()) {
            if (!id.IsString() || id.GetStringLength() > kMaxIdBytes) {
                return refusal(context, request.getMsgId(), request.getType(),
                               "\"opponent_user_id\" must hold user ids");
            }
            opponents.emplace_back(id.GetString(), id.GetStringLength());
        }
    }

    const rapidjson::Value* match = request.getMember("match");
    const rapidjson::Value* data = match ? findMember(*match, "match_data") : nullptr;
    if (!data || !data->IsObject()) {
        return refusal(context, request.getMsgId(), request.getType(),
                       "\"match\" must carry \"match_data\" with the board's letters");
    }
    auto letters = readString(*data, "letters", kMaxIdBytes, true);
    if (!letters) {
        return refusal(context, request.getMsgId(), request.getType(), letters.getError());
    }
    if (!isBoardLetters(**letters)) {
        return refusal(context, request.getMsgId(), request.getType(),
                       "\"letters\" must be 25 capital letters A-Z");
    }
    if (const rapidjson::Value* stats = findMember(*data, "letter_stats")) {
        bool neutral = stats->IsArray() && stats->Size() == rules::kTileCount;
        for (rapidjson::SizeType i = 0; neutral && i < stats->Size(); ++i) {
            neutral = (*stats)[i].IsInt() && (*stats)[i].GetInt() == 0;
        }
        if (!neutral) {
            return refusal(context, request.getMsgId(), request.getType(),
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
            return refusal(context, request.getMsgId(), request.getType(),
                           "A match against a player needs that player's user id");
        }
        if (opponents[0] == sender->id) {
            return refusal(context, request.getMsgId(), request.getType(),
                           "You cannot play a match against yourself");
        }
        if (!store.findUser(opponents[0])) {
            return refusal(context, request.getMsgId(), request.getType(), "Unknown opponent");
        }
        created.players = {sender->id, opponents[0]};
    }
    if (created.id.empty()) {
        created.id = makeRandomId();
        if (created.id.empty()) {
            return refusal(context, request.getMsgId(), request.getType(),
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

    ReplyWriter reply(request.getMsgId(), request.getType(), true, msg);
    reply.getWriter().Key("match");
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

HandlerResult MessageHandler::submitMatch(const RequestContext& context,
                                          const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.getMsgId(), request.getType(), sender.getError());
    }
    const rapidjson::Value* sent = request.getMember("match");
    if (!sent) {
        return refusal(context, request.getMsgId(), request.getType(), "\"match\" is missing");
    }
    Expected<SubmittedMatch> submitted = readSubmittedMatch(*sent);
    if (!submitted) {
        return refusal(context, request.getMsgId(), request.getType(), submitted.getError());
    }
    Expected<StoredMatch> match = loadMatchOf(*sender, request);
    if (!match) {
        return refusal(context, request.getMsgId(), request.getType(), match.getError());
    }
    TurnVerdict verdict = referee.judge(*match, *submitted, sender->id);
    if (verdict.kind == TurnVerdict::Kind::kRefused) {
        return refusal(context, request.getMsgId(), request.getType(), verdict.reason);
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
    ReplyWriter reply(request.getMsgId(), request.getType(), true, msg);
    reply.getWriter().Key("match");
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

HandlerResult MessageHandler::leaveMatch(const RequestContext& context,
                                         const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.getMsgId(), request.getType(), sender.getError());
    }
    Expected<StoredMatch> match = loadMatchOf(*sender, request);
    if (!match) {
        return refusal(context, request.getMsgId(), request.getType(), match.getError());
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
    ReplyWriter reply(request.getMsgId(), request.getType(), true, "Match left");
    reply.getWriter().Key("match");
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

HandlerResult MessageHandler::pushResponse(const RequestContext& context,
                                           const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request.getMsgId(), request.getType(), sender.getError());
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
        return refusal(context, request.getMsgId(), request.getType(),
                       "\"push_id\" must be the id of a push");
    }
    // Acknowledging twice, or a push already gone, is fine.
    store.removePush(sender->id, id);
    HandlerResult result;
    result.replies.push_back(ReplyWriter(request.getMsgId(), request.getType(), true, "").finish());
    return result;
}
