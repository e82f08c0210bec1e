/*
 * Turns one parsed request into a HandlerResult: the replies for its sender and the pushes for
 * others. handle refuses malformed and unknown requests, dispatch finds the method in kRoutes, and
 * that method checks the sender, reads and changes the store, and writes the reply. Pushes are
 * stored before they are returned, so one that goes unacknowledged can be replayed later, a window
 * at a time, with the progress kept in the connection's context. The committer calls expireMoves
 * for matches whose clock is due. requestTime is kept between calls, so a handler must serve one
 * thread at a time.
 */
#include "MessageHandler.h"

#include "KeyHash.h"
#include "Log.h"
#include "ParsedRequest.h"
#include "WireFormat.h"
#include "process/RandomId.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"
#include "protocol/ProtocolLimits.h"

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
        writer.Key(members::kMsgId);
        writer.Int64(msgId);
        writer.Key(members::kType);
        writeString(writer, type);
        writer.Key(members::kStatus);
        writer.String(ok ? "ok" : "error");
        writer.Key(members::kMsg);
        writeString(writer, msg);
    }

    JsonWriter& getWriter() { return writer; }

    // Closes the object, so it comes last and once. The text is copied out because the buffer goes
    // away with the writer.
    std::string finish() {
        writer.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    }

private:
    // Must stay declared before writer, which is constructed on it: members are built in the order
    // of their declaration.
    rapidjson::StringBuffer buffer;
    JsonWriter writer;
};

// The one way a request is refused: an "error" reply that echoes its
// "msg_id" and "type", and a log line.
HandlerResult refusal(const RequestContext& context, const ParsedRequest& request,
                      const std::string& msg) {
    const std::string& type = request.getType();
    HandlerResult result;
    // Tells the committer to keep nothing this request wrote, so a refusal may also come after
    // changes to the store.
    result.refused = true;
    result.replies.push_back(ReplyWriter(request.getMsgId(), type, false, msg).finish());
    // Only known kinds are named: anything else came from the sender.
    std::string what = MessageHandler::isKnownKind(type) ? type : "a request";
    Log::line(context.peerName + " refused " + what + ": " + msg);
    return result;
}

} // namespace

// Waiting matches looked at when pairing, for one whose creator is online.
constexpr size_t kPairingCandidates = 32;
// Due clocks one sweep looks at; the next sweep takes the rest.
constexpr size_t kDueMatchesPerSweep = 64;

MessageHandler::MessageHandler(Store& store, const WordList& words, const QuotaSettings& quotas,
                               ServerClock clock, Presence isOnline, AccountLimiter* accounts)
    : store(store), referee(words), quotas(quotas), clock(std::move(clock)),
      isOnline(std::move(isOnline)), accounts(accounts) {}

// With the clock at 1000 and a lifetime of 300 the cutoff is 700: a waiting match created at 699
// has expired, one created at 700 has not.
int64_t MessageHandler::getWaitingCutoff() const {
    return clock() - static_cast<int64_t>(quotas.waitingMatchLifetime.count());
}

// The time is read on first use and then kept, so the deadline a request checks, the one it sets
// and the time its match text is written with agree. With usesDatabaseClock the servers on one
// database measure moves by the same clock; when that read gives nothing, this server's own clock
// stands in.
int64_t MessageHandler::getMoveTime() {
    if (!requestTime) {
        std::optional<int64_t> shared;
        if (usesDatabaseClock) {
            shared = store.readDatabaseTime();
        }
        requestTime = shared ? *shared : clock();
    }
    return *requestTime;
}

// Call this after a change to the match and before storing it. A match that still runs gets a full
// new move time, any other has its clock cleared, and 0 in both fields means that no clock runs.
void MessageHandler::startMoveClock(StoredMatch& match) {
    if (match.getState() != MatchState::kRunning) {
        match.moveDeadline = 0;
        match.alarmAt = 0;
        return;
    }
    // At least 1, so a setting of 0 or less cannot put the deadline at or before the present.
    int64_t moveTime = std::max<int64_t>(1, quotas.moveTime.count());
    match.moveDeadline = getMoveTime() + moveTime;
    // A time too short to remind of is only watched for its end.
    int64_t quarter = moveTime / 4;
    // The alarm is when a sweep next looks at the match. A move time of 100 starting at 1000 gives
    // a deadline of 1100 and an alarm at 1075. With a move time of 3 the quarter is 0, and the
    // alarm falls on the deadline.
    match.alarmAt = quarter > 0 ? match.moveDeadline - quarter : match.moveDeadline;
}

int64_t MessageHandler::getInvitationCutoff() const {
    return clock() - static_cast<int64_t>(quotas.invitationLifetime.count());
}

std::string MessageHandler::makeRefusal(std::string_view text, std::string_view msg) {
    return makeRefusal(*ParsedRequest::parse(text), msg);
}

// Builds the text alone, without a log line or a result. The committer uses it for requests that
// the handler had accepted but whose batch could not be stored.
std::string MessageHandler::makeRefusal(const ParsedRequest& request, std::string_view msg) {
    return ReplyWriter(request.getMsgId(), request.getType(), false, msg).finish();
}

HandlerResult MessageHandler::handle(const RequestContext& context, std::string_view text) {
    return handle(context, *ParsedRequest::parse(text));
}

// The one list of request kinds: dispatch, isKnownKind and the naming of kinds in the log all go
// by it, so a new kind needs an entry here. Kinds must be unique, because findRoute takes the
// first that fits.
const MessageHandler::Route MessageHandler::kRoutes[] = {
    {kinds::kUserLogin, &MessageHandler::login},
    {kinds::kChangeProfile, &MessageHandler::changeProfile},
    {kinds::kGetMatches, &MessageHandler::getMatches},
    {kinds::kCreateMatch, &MessageHandler::createMatch},
    {kinds::kSubmitMatch, &MessageHandler::submitMatch},
    {kinds::kLeaveMatch, &MessageHandler::leaveMatch},
    {kinds::kPushResponse, &MessageHandler::pushResponse},
};

const MessageHandler::Route* MessageHandler::findRoute(std::string_view kind) {
    for (const Route& route : kRoutes) {
        if (route.kind == kind) {
            return &route;
        }
    }
    return nullptr;
}

bool MessageHandler::isKnownKind(std::string_view kind) {
    return findRoute(kind) != nullptr;
}

bool MessageHandler::mayAnswerLarge(std::string_view kind) {
    // A list, and a login with the pushes it replays.
    return kind == kinds::kGetMatches || kind == kinds::kUserLogin;
}

HandlerResult MessageHandler::handle(const RequestContext& context, const ParsedRequest& request) {
    // Without this, deadlines would be set and judged by the time of an earlier request.
    requestTime.reset();
    if (!request.getProblem().empty()) {
        return refusal(context, request, request.getProblem());
    }
    if (!isKnownKind(request.getType())) {
        return refusal(context, request, "Unknown request type");
    }
    HandlerResult result = dispatch(context, request);
    // A failed read may look like a missing record: whatever the request
    // concluded, a database failure voids it.
    if (store.getRequestFailed()) {
        return refusal(context, request,
                       "The server could not read or store this; please try again");
    }
    return result;
}

HandlerResult MessageHandler::dispatch(const RequestContext& context,
                                       const ParsedRequest& request) {
    // The member may be absent; when it is there, its form is checked for every kind of request
    // alike.
    if (const rapidjson::Value* game = request.getMember(members::kGame)) {
        if (!game->IsString() || game->GetStringLength() > kMaxGameBytes) {
            return refusal(context, request, "\"game\" must be a short string");
        }
    }
    // findRoute cannot give null here, because handle has already refused unknown kinds.
    return (this->*findRoute(request.getType())->handler)(context, request);
}

// Finds out who is asking. The request names a user, and the key digest of the connection must
// equal the one stored for that user. The methods behind kRoutes call this for each request, so
// they do not depend on an earlier login on the same connection.
Expected<StoredUser> MessageHandler::authorize(const RequestContext& context,
                                               const ParsedRequest& request) {
    const rapidjson::Value* user = request.getMember(members::kUser);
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

// On success the sender has a seat in the match, so callers may use getSeatOf as an index without
// testing for a negative value.
Expected<StoredMatch> MessageHandler::loadMatchOf(const StoredUser& sender,
                                                  const ParsedRequest& request) {
    const rapidjson::Value* match = request.getMember(members::kMatch);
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

// Writes the match with its players in seat order. known is a user the caller has already loaded,
// which saves a lookup. A player whose record is not found still gets an entry with the id and
// empty texts, so the list keeps one entry per seat.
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
    writeMatch(writer, match, players, getMoveTime());
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string MessageHandler::pushText(int64_t pushId, const std::string& kind,
                                     const std::string& match) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key(members::kMsgId);
    // Push 7 gets the msg_id -7. Ids above INT32_MAX all become -2147483647, so the number fits 32
    // bits but no longer tells pushes apart; the exact id travels as text in the push_id member.
    writer.Int64(-std::min<int64_t>(pushId, INT32_MAX));
    writer.Key(members::kType);
    writeString(writer, kind);
    writer.Key(members::kPushId);
    writeString(writer, std::to_string(pushId));
    writer.Key(members::kMatch);
    // match must be one complete JSON object, since RawValue copies it in as it stands.
    writer.RawValue(match.data(), match.size(), rapidjson::kObjectType);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The store comes first because the push text contains the id it hands out. Without a positive id
// nothing is sent. The stored push stays until pushResponse removes it or the player leaves the
// match, so losing the connection does not lose the push.
void MessageHandler::addPush(HandlerResult& result, const std::string& userId,
                             const std::string& kind, const std::string& matchId,
                             const std::string& match) {
    int64_t id = store.addPush(userId, matchId, kind);
    if (id > 0) {
        result.pushes.push_back({userId, pushText(id, kind, match)});
    }
}

HandlerResult MessageHandler::login(const RequestContext& context, const ParsedRequest& request) {
    const rapidjson::Value* user = request.getMember(members::kUser);
    if (!user || !user->IsObject()) {
        return refusal(context, request, "\"user\" must be an object");
    }
    StoredUser sender;
    // The presence of a user_id decides between a known and a new player. A wrong id is therefore
    // refused and does not quietly create another account.
    if (findMember(*user, "user_id")) {
        Expected<StoredUser> known = authorize(context, request);
        if (!known) {
            return refusal(context, request, known.getError());
        }
        sender = *known;
    } else {
        Expected<std::string> nickname = readNickname(*user);
        if (!nickname) {
            return refusal(context, request, nickname.getError());
        }
        // Asked after the nickname was checked, so a bad nickname does not draw on the address's
        // allowance. Without a limiter the wait is 0 and new players are not limited.
        if (int64_t wait = accounts ? accounts->take(context.address) : 0; wait > 0) {
            // Rounded up, so that trying again after the stated time is not too early: 60 seconds
            // give 1 minute, 61 give 2.
            int64_t minutes = (wait + 59) / 60;
            return refusal(context, request,
                           "Too many new players were made from your address; try again in " +
                               std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes"));
        }
        sender = StoredUser{makeTimeOrderedId(), *nickname, context.keyHash};
        if (sender.id.empty()) {
            return refusal(context, request,
                           "The server could not make a new player; please try again");
        }
        store.insertUser(sender);
    }

    ReplyWriter reply(request.getMsgId(), request.getType(), true, "Logged in");
    reply.getWriter().Key(members::kUser);
    writeUser(reply.getWriter(), sender);
    HandlerResult result;
    result.replies.push_back(reply.finish());
    result.boundUser = sender.id;
    // Whatever was not acknowledged before goes out again, after the reply;
    // pushes made from now on go out as they happen.
    std::vector<StoredPush> pending = store.pendingPushes(sender.id);
    // endsAt is fixed at the newest push pending now, which bounds the replay even if more are
    // stored while it runs. With nothing pending both ends are 0, and continueReplay has nothing
    // to do.
    context.replay = PushReplay{sender.id, 0, pending.empty() ? 0 : pending.back().id, 0};
    continueReplay(context, sender, result);
    return result;
}

// Starts a new replay on a connection that is logged in, for the committer's jobs that carry no
// request. The result has pushes as replies but no answer, and it is empty when there is nothing
// to send.
HandlerResult MessageHandler::replayPushes(const RequestContext& context) {
    HandlerResult result;
    PushReplay& replay = context.replay;
    // An empty userId means that nobody has logged in here. With sentThrough below endsAt a replay
    // is still under way, and starting over would send its unacknowledged pushes again.
    if (replay.userId.empty() || replay.sentThrough < replay.endsAt) {
        return result;
    }
    std::optional<StoredUser> user = store.findUser(replay.userId);
    // The context may be much older than this call, so the user is read again and the key compared
    // as authorize does.
    if (!user || !sameDigest(user->keyHash, context.keyHash)) {
        return result;
    }
    std::vector<StoredPush> pending = store.pendingPushes(user->id);
    if (pending.empty()) {
        return result;
    }
    // What was replayed before is all pending again or acknowledged.
    replay = PushReplay{user->id, 0, pending.back().id, 0};
    continueReplay(context, *user, result);
    return result;
}

// Adds the next stretch of the replay to the result, keeping at most replayWindow pushes
// unacknowledged. With a window of 10 and 8 outstanding, at most 2 more are read. It stops when
// the window or the reply is full, and pushResponse calls it again as acknowledgements free
// places.
void MessageHandler::continueReplay(const RequestContext& context, const StoredUser& user,
                                    HandlerResult& result) {
    PushReplay& replay = context.replay;
    // A device may hold several players. A request of another one than the player whose login
    // began this replay must not move it on.
    if (replay.userId != user.id) {
        return;
    }
    // Several pushes often tell of one match: it is written once for them.
    std::unordered_map<std::string, std::string> written;
    size_t bytes = 0;
    while (replay.sentThrough < replay.endsAt && replay.outstanding < quotas.replayWindow) {
        std::vector<StoredPush> next = store.pendingPushes(
            user.id, replay.sentThrough, quotas.replayWindow - replay.outstanding);
        // Nothing is pending after sentThrough, so the rest has been acknowledged by other means
        // or removed. Jumping to the end marks the replay as complete.
        if (next.empty()) {
            replay.sentThrough = replay.endsAt;
            return;
        }
        for (const StoredPush& push : next) {
            // Stored after the replay was set up, so it is not part of it.
            if (push.id > replay.endsAt) {
                replay.sentThrough = replay.endsAt;
                return;
            }
            auto json = written.find(push.matchId);
            if (json == written.end()) {
                std::optional<StoredMatch> match = store.findMatch(push.matchId);
                // The match is gone, so there is nothing to show for this push. sentThrough still
                // moves past it, or the next read would return the same push again without end.
                if (!match) {
                    replay.sentThrough = push.id;
                    continue;
                }
                json = written.emplace(push.matchId, matchJson(*match, &user)).first;
            }
            std::string text = pushText(push.id, push.kind, json->second);
            // The size bound does not apply while nothing is outstanding: a single push larger
            // than maxReplyBytes would otherwise never go out, and no acknowledgement would come
            // to continue the replay. Returning here leaves sentThrough where it was, so this push
            // is the first of the next stretch.
            if (replay.outstanding > 0 && bytes + text.size() > quotas.maxReplyBytes) {
                return;
            }
            bytes += text.size();
            replay.sentThrough = push.id;
            ++replay.outstanding;
            result.replies.push_back(std::move(text));
        }
    }
}

HandlerResult MessageHandler::changeProfile(const RequestContext& context,
                                            const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request, sender.getError());
    }
    // getMember cannot give null here: authorize has already made sure that the user object is
    // there.
    Expected<std::string> nickname = readNickname(*request.getMember(members::kUser));
    if (!nickname) {
        return refusal(context, request, nickname.getError());
    }
    store.setNickname(sender->id, *nickname);
    // The local copy follows the store, so the reply shows the new name without a second read.
    sender->nickname = *nickname;

    ReplyWriter reply(request.getMsgId(), request.getType(), true, "Nickname changed");
    reply.getWriter().Key(members::kUser);
    writeUser(reply.getWriter(), *sender);
    HandlerResult result;
    result.replies.push_back(reply.finish());
    return result;
}

// Lists the sender's matches and, on the way, ends those that waited too long for an opponent or
// an answer. Such matches are changed when a list comes across them, so one that is not looked at
// here stays as it is in the store.
HandlerResult MessageHandler::getMatches(const RequestContext& context,
                                         const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request, sender.getError());
    }
    // The most recently changed matches that fit the reply bound, listed
    // oldest change first as always.
    std::vector<std::string> ids = store.listMatches(sender->id);
    std::vector<std::string> listed;
    size_t bytes = 0;
    // The sum below counts the matches alone, so part of the bound is held back for the rest of
    // the reply. A bound of 256 or less leaves a budget of 0, and then no match is listed.
    size_t budget = quotas.maxReplyBytes > 256 ? quotas.maxReplyBytes - 256 : 0;
    bool cut = false;
    int64_t cutoff = getWaitingCutoff();
    int64_t invitedSince = getInvitationCutoff();
    // Goes from the latest change backwards, so that a full reply leaves out the oldest matches.
    // The collected texts are turned round again when they are written.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        std::optional<StoredMatch> match = store.findMatch(*id);
        if (!match) {
            continue;
        }
        if (match->automatic && match->getState() == MatchState::kWaiting &&
            (match->created < cutoff || isPracticeBot(*sender))) {
            // Nobody came: the match ends and leaves its creator's list. Nobody
            // joins the practice bot's own, so it ends at once: the bot looks
            // for a player instead.
            match->leftBy = sender->id;
            match->hidden[0] = true;
            store.updateMatch(*match);
            continue;
        }
        if (match->isUnansweredInvitation() && match->created < invitedSince) {
            // Never answered: it ends as left by the one invited, and leaves
            // their list.
            match->leftBy = match->players[1];
            match->hidden[1] = true;
            startMoveClock(*match); // stops it
            store.updateMatch(*match);
            // The one who sent the invitation goes on to see the match in the list, now as ended;
            // for the one invited it is skipped.
            if (match->players[1] == sender->id) {
                continue;
            }
        }
        std::string json = matchJson(*match, &*sender);
        // The extra 1 is the comma after an entry. With a budget of 1000 and 990 used, a match of
        // 12 bytes makes 1003 and ends the list. The loop stops there and does not try smaller,
        // older matches, so the list has no gaps.
        if (bytes + json.size() + 1 > budget || listed.size() >= quotas.maxListedMatches) {
            cut = true;
            break;
        }
        bytes += json.size() + 1;
        listed.push_back(std::move(json));
    }
    ReplyWriter reply(request.getMsgId(), request.getType(), true,
                      cut ? "Only the most recent matches are listed" : "");
    JsonWriter& writer = reply.getWriter();
    writer.Key(members::kMatches);
    writer.StartArray();
    for (auto json = listed.rbegin(); json != listed.rend(); ++json) {
        writer.RawValue(json->data(), json->size(), rapidjson::kObjectType);
    }
    writer.EndArray();
    HandlerResult result;
    result.replies.push_back(reply.finish());
    return result;
}

// What a create request asks for, checked for form but not yet against the store. opponents holds
// at most one id, and pairPlayers reads it only when automatic is false.
struct MessageHandler::MatchOrder {
    bool automatic = false;
    std::vector<std::string> opponents;
    std::string letters;
};

// Looks at the request alone and never at the store, so a malformed order is refused before any
// match is searched for or counted.
Expected<MessageHandler::MatchOrder> MessageHandler::readMatchOrder(const ParsedRequest& request) {
    MatchOrder order;
    auto method = readString(request.getRoot(), members::kCreateMethod, kMaxTypeBytes, true);
    if (!method) {
        return Expected<MatchOrder>::failure(method.getError());
    }
    if (**method != "auto" && **method != "player") {
        return Expected<MatchOrder>::failure("\"create_method\" must be \"auto\" or \"player\"");
    }
    order.automatic = **method == "auto";
    // The number of players may be left out, but any value other than 2 is refused.
    if (const rapidjson::Value* players = request.getMember(members::kMaxPlayers)) {
        if (!players->IsInt() || players->GetInt() != 2) {
            return Expected<MatchOrder>::failure("Matches have exactly two players");
        }
    }
    if (const rapidjson::Value* list = request.getMember(members::kOpponentUserId)) {
        if (!list->IsArray() || list->Size() > 1) {
            return Expected<MatchOrder>::failure(
                "\"opponent_user_id\" must be an array of at most one user id");
        }
        for (const rapidjson::Value& id : list->GetArray()) {
            if (!id.IsString() || id.GetStringLength() > kMaxIdBytes) {
                return Expected<MatchOrder>::failure("\"opponent_user_id\" must hold user ids");
            }
            order.opponents.emplace_back(id.GetString(), id.GetStringLength());
        }
    }

    const rapidjson::Value* match = request.getMember(members::kMatch);
    const rapidjson::Value* data = match ? findMember(*match, "match_data") : nullptr;
    if (!data || !data->IsObject()) {
        return Expected<MatchOrder>::failure(
            "\"match\" must carry \"match_data\" with the board's letters");
    }
    auto letters = readString(*data, "letters", kMaxIdBytes, true);
    if (!letters) {
        return Expected<MatchOrder>::failure(letters.getError());
    }
    if (!isBoardLetters(**letters)) {
        return Expected<MatchOrder>::failure("\"letters\" must be 25 capital letters A-Z");
    }
    if (const rapidjson::Value* stats = findMember(*data, "letter_stats")) {
        // neutral is both the outcome and the loop's condition: a list of the wrong length is not
        // walked at all, and the first tile that is not 0 ends the walk. The values are not kept,
        // since insertNewMatch fills in the neutral states itself.
        bool neutral = stats->IsArray() && stats->Size() == rules::kTileCount;
        for (rapidjson::SizeType i = 0; neutral && i < stats->Size(); ++i) {
            neutral = (*stats)[i].IsInt() && (*stats)[i].GetInt() == 0;
        }
        if (!neutral) {
            return Expected<MatchOrder>::failure("A new match starts with 25 neutral tiles");
        }
    }
    order.letters = std::move(**letters);
    return order;
}

// Decides who plays whom and writes nothing. The result is either a stored waiting match with the
// sender added, which has an id, or a new one without an id that still lacks letters and times.
// createMatch tells the two apart by that id.
Expected<StoredMatch> MessageHandler::pairPlayers(const StoredUser& sender,
                                                  const MatchOrder& order) {
    StoredMatch paired;
    if (order.automatic) {
        if (std::string full = checkOpenQuota(sender, nullptr); !full.empty()) {
            return Expected<StoredMatch>::failure(full);
        }
        // Tried before the check for a waiting match of the sender's own, so a player who is
        // already waiting can still join someone else's match.
        if (std::optional<StoredMatch> waiting = pickWaitingMatch(sender)) {
            paired = std::move(*waiting);
            // The creator keeps seat 0 and the joining player gets seat 1. The match has changed
            // in memory alone until createMatch stores it.
            paired.players.push_back(sender.id);
            return paired;
        }
        if (isPracticeBot(sender)) {
            // The bot opens no match of its own: it comes back for a player.
            return Expected<StoredMatch>::failure("Nobody has waited long enough for an opponent");
        }
        if (store.findOwnWaitingMatch(sender.id, getWaitingCutoff())) {
            return Expected<StoredMatch>::failure(
                "You already have a match waiting for an opponent");
        }
        paired.automatic = true;
        paired.players = {sender.id};
        return paired;
    }
    if (order.opponents.size() != 1) {
        return Expected<StoredMatch>::failure(
            "A match against a player needs that player's user id");
    }
    const std::string& opponent = order.opponents[0];
    if (opponent == sender.id) {
        return Expected<StoredMatch>::failure("You cannot play a match against yourself");
    }
    // Checked before the quotas, because those count matches of a player who must exist.
    if (!store.findUser(opponent)) {
        return Expected<StoredMatch>::failure("Unknown opponent");
    }
    if (std::string full = checkOpenQuota(sender, &opponent); !full.empty()) {
        return Expected<StoredMatch>::failure(full);
    }
    paired.players = {sender.id, opponent};
    return paired;
}

// Completes a match whose players are already set and stores it. Without an id nothing has been
// written yet, so the caller can simply refuse.
Outcome MessageHandler::insertNewMatch(StoredMatch& match, const std::string& letters) {
    match.id = makeTimeOrderedId();
    if (match.id.empty()) {
        return Outcome::failure("The server could not make a new match; please try again");
    }
    match.letters = letters;
    match.states.fill(rules::kNeutral);
    match.created = clock();
    // Comes after letters, states and creation time are set, because it asks the match for its
    // state, and before the insert, so that the clock is stored with the match.
    startMoveClock(match);
    store.insertMatch(match);
    return succeeded();
}

HandlerResult MessageHandler::createMatch(const RequestContext& context,
                                          const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request, sender.getError());
    }
    Expected<MatchOrder> order = readMatchOrder(request);
    if (!order) {
        return refusal(context, request, order.getError());
    }
    Expected<StoredMatch> match = pairPlayers(*sender, *order);
    if (!match) {
        return refusal(context, request, match.getError());
    }

    HandlerResult result;
    std::string json;
    const char* msg = "Match created";
    // An id means that the match was in the store before. The letters sent with the order are then
    // not used: the board is the one its creator chose.
    if (!match->id.empty()) {
        // A waiting match, joined.
        startMoveClock(*match);
        store.updateMatch(*match);
        json = matchJson(*match, &*sender);
        addPush(result, match->players[0], kinds::kJoinMatch, match->id, json);
        msg = "Joined a match";
    } else {
        if (Outcome inserted = insertNewMatch(*match, order->letters); !inserted) {
            return refusal(context, request, inserted.getError());
        }
        json = matchJson(*match, &*sender);
        // A second player in a new match is one who was invited by id. An automatic match has its
        // creator alone, so there is nobody to tell.
        if (match->players.size() > 1) {
            addPush(result, match->players[1], kinds::kInvitedMatch, match->id, json);
        }
    }

    ReplyWriter reply(request.getMsgId(), request.getType(), true, msg);
    reply.getWriter().Key(members::kMatch);
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    // Put in front, because the first text must be the answer to the request.
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

// Gives the reason for a refusal, or an empty text when there is room for one more match. Without
// an opponent, for automatic pairing, the sender's own count is the only one that matters.
// Invitations older than the cutoff are meant to stop counting, which is why the same time goes to
// each count.
std::string MessageHandler::checkOpenQuota(const StoredUser& sender, const std::string* opponent) {
    int64_t invitedSince = getInvitationCutoff();
    std::string limit = std::to_string(quotas.maxOpenMatches);
    // Counted before the new match exists, hence >=: with a limit of 20 a player who has 19 may
    // start another, and one who has 20 may not.
    if (store.countOwnMatches(sender.id, invitedSince) >= quotas.maxOpenMatches) {
        return "You already have " + limit +
               " unfinished matches; finish or leave one before starting another";
    }
    if (!opponent) {
        return {};
    }
    if (store.countOwnMatches(*opponent, invitedSince) >= quotas.maxOpenMatches) {
        return "That player already has " + limit + " unfinished matches; try again later";
    }
    if (store.countWaitingInvitations(sender.id, *opponent, invitedSince) >=
        quotas.maxWaitingInvitations) {
        return "That player has not answered your last " +
               std::to_string(quotas.maxWaitingInvitations) +
               " invitations yet; wait for them to play";
    }
    // With a limit of 5, anyone may invite while 0 to 4 invitations are unanswered. From 5 to 9
    // the sender must be someone the opponent has played against, and from 10 on nobody gets
    // through. The cheap comparison stands first, so the lookup of past matches is skipped when it
    // cannot help.
    size_t unanswered = store.countUnansweredInvitations(*opponent, invitedSince);
    if (unanswered >= quotas.maxUnansweredInvitations) {
        // Room is kept for players the invited one has played against.
        bool known = unanswered < 2 * quotas.maxUnansweredInvitations &&
                     store.hasPlayedAgainst(*opponent, sender.id);
        if (!known) {
            return "That player has too many invitations waiting; try again later";
        }
    }
    return {};
}

// When no practice user is set, nobody is the bot and the special cases for it stay out of play.
bool MessageHandler::isPracticeBot(const StoredUser& user) const {
    return !quotas.practiceUserId.empty() && user.id == quotas.practiceUserId;
}

// Goes through the candidates in the store's order and returns the first whose creator is online.
// If none is, the first acceptable candidate is the fallback, and an empty result means that
// nobody suitable is waiting.
std::optional<StoredMatch> MessageHandler::pickWaitingMatch(const StoredUser& sender) {
    const bool bot = isPracticeBot(sender);
    // With the clock at 1000 and a wait of 30, the bot may take matches created at 970 or before;
    // newer ones are left for people.
    const int64_t waitedSince = clock() - static_cast<int64_t>(quotas.practiceWait.count());
    std::optional<StoredMatch> oldest;
    for (const std::string& id :
         store.findWaitingMatches(sender.id, getWaitingCutoff(), kPairingCandidates)) {
        std::optional<StoredMatch> match = store.findMatch(id);
        if (!match) {
            continue;
        }
        // People meet people; the bot takes only who has waited in vain.
        if (bot ? match->created > waitedSince : match->players[0] == quotas.practiceUserId) {
            continue;
        }
        // isOnline may be unset, and then no creator counts as online and the fallback decides.
        if (isOnline && isOnline(match->players[0])) {
            return match;
        }
        if (!oldest) {
            oldest = std::move(match);
        }
    }
    return oldest;
}

// Judges a submitted turn and, if it is new and valid, stores it and tells the opponent. The turn
// was already read by ParsedRequest, so missing or malformed data is refused before the match is
// loaded.
HandlerResult MessageHandler::submitMatch(const RequestContext& context,
                                          const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request, sender.getError());
    }
    if (!request.getSubmittedMatch()) {
        return refusal(context, request, "\"match\" is missing");
    }
    const Expected<SubmittedMatch>& submitted = *request.getSubmittedMatch();
    if (!submitted) {
        return refusal(context, request, submitted.getError());
    }
    Expected<StoredMatch> match = loadMatchOf(*sender, request);
    if (!match) {
        return refusal(context, request, match.getError());
    }
    // A refusal ends here and kApply means a turn to store. What remains is a turn that the match
    // already holds, as when a client sends it again: the reply is "ok" with the match as it
    // stands, but nothing is stored and no push goes out.
    TurnVerdict verdict = referee.judge(*match, *submitted, sender->id);
    if (verdict.kind == TurnVerdict::Kind::kRefused) {
        return refusal(context, request, verdict.reason);
    }

    // Judged with the match locked, so a turn and the end of its time never
    // both happen: whichever comes first, the other sees it.
    if (verdict.kind == TurnVerdict::Kind::kApply && match->moveDeadline > 0 &&
        getMoveTime() >= match->moveDeadline) {
        // The deadline itself is already too late: with a deadline of 1100, a turn at 1100 is
        // refused, just as checkMoveClock ends the match from 1100 on. A turn sent again is not
        // held to this, so one recorded in time is still confirmed later.
        return refusal(context, request, "The time for this move has run out");
    }

    HandlerResult result;
    const char* msg = "Turn already accepted";
    if (verdict.kind == TurnVerdict::Kind::kApply) {
        // Copied before the next line moves the turn away. Both must be in place before
        // startMoveClock, because this turn may have ended the match, and then the clock has to
        // stop instead of starting anew.
        match->states = verdict.turn.statesAfter;
        match->turns.push_back(std::move(verdict.turn));
        startMoveClock(*match);
        store.appendTurn(*match);
        msg = "Turn accepted";
    }
    std::string json = matchJson(*match, &*sender);
    // While a match waits for its second player, there is nobody to tell of a turn.
    if (verdict.kind == TurnVerdict::Kind::kApply && match->players.size() > 1) {
        int seat = match->getSeatOf(sender->id);
        addPush(result, match->players[1 - seat], kinds::kUpdateMatch, match->id, json);
    }
    ReplyWriter reply(request.getMsgId(), request.getType(), true, msg);
    reply.getWriter().Key(members::kMatch);
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

// Takes the match off the sender's list and, if nobody had left it yet, records the sender as the
// one who did. A repeated request changes nothing but still gets the same kind of reply.
HandlerResult MessageHandler::leaveMatch(const RequestContext& context,
                                         const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request, sender.getError());
    }
    Expected<StoredMatch> match = loadMatchOf(*sender, request);
    if (!match) {
        return refusal(context, request, match.getError());
    }
    HandlerResult result;
    int seat = match->getSeatOf(sender->id);
    bool changed = !match->hidden[seat];
    // Leaving twice (a re-sent request) is the same as leaving once.
    if (changed) {
        match->hidden[seat] = true;
        // The first to leave stays on record. When the other player leaves as well, that only
        // hides the match for them and does not alter who gave it up.
        if (match->leftBy.empty()) {
            match->leftBy = sender->id;
        }
        startMoveClock(*match);
        store.updateMatch(*match);
        // Drops what is still pending for the leaver about this match, so a later login does not
        // replay it. Pushes to the other player stay.
        store.removePushes(sender->id, match->id);
    }
    std::string json = matchJson(*match, &*sender);
    int other = 1 - seat;
    // The size is tested first, because a waiting match has no second seat. A player who has
    // already left is not told either.
    if (changed && static_cast<size_t>(other) < match->players.size() && !match->hidden[other]) {
        addPush(result, match->players[other], kinds::kLeaveMatch, match->id, json);
    }
    ReplyWriter reply(request.getMsgId(), request.getType(), true, "Match left");
    reply.getWriter().Key(members::kMatch);
    reply.getWriter().RawValue(json.data(), json.size(), rapidjson::kObjectType);
    result.replies.insert(result.replies.begin(), reply.finish());
    return result;
}

// Acknowledges one push: removes it from the store and, if it was part of the running replay, lets
// the next ones go out with this reply.
HandlerResult MessageHandler::pushResponse(const RequestContext& context,
                                           const ParsedRequest& request) {
    Expected<StoredUser> sender = authorize(context, request);
    if (!sender) {
        return refusal(context, request, sender.getError());
    }
    const rapidjson::Value* pushId = request.getMember(members::kPushId);
    int64_t id = 0;
    bool valid = false;
    // Taken as a number or as text, since pushText writes the id as text. 20 characters are enough
    // for any 64-bit integer with its sign.
    if (pushId && pushId->IsInt64()) {
        id = pushId->GetInt64();
        valid = true;
    } else if (pushId && pushId->IsString() && pushId->GetStringLength() <= 20) {
        const char* begin = pushId->GetString();
        const char* end = begin + pushId->GetStringLength();
        auto [next, error] = std::from_chars(begin, end, id);
        // from_chars stops at the first character that does not fit: "12a" gives 12 with next
        // before the "a", and the comparison with end refuses it. A number too large for 64 bits
        // comes back as an error.
        valid = error == std::errc() && next == end;
    }
    if (!valid) {
        return refusal(context, request, "\"push_id\" must be the id of a push");
    }
    // Acknowledging twice, or a push already gone, is fine.
    store.removePush(sender->id, id);
    HandlerResult result;
    result.replies.push_back(ReplyWriter(request.getMsgId(), request.getType(), true, "").finish());
    PushReplay& replay = context.replay;
    // A place in the window is freed only for a push that this replay can have sent, that is with
    // an id up to sentThrough. The test for outstanding keeps repeated acknowledgements from
    // taking the count below 0.
    if (replay.userId == sender->id && id > 0 && id <= replay.sentThrough &&
        replay.outstanding > 0) {
        --replay.outstanding;
    }
    continueReplay(context, *sender, result);
    return result;
}

// One sweep over the matches whose alarm has come, run by the committer inside a batch. It has no
// sender, so everything it has to say goes into pushes. The time is read anew, because no call to
// handle precedes it for this sweep.
HandlerResult MessageHandler::expireMoves() {
    requestTime.reset();
    HandlerResult result;
    for (const std::string& id : store.findDueMatches(getMoveTime(), kDueMatchesPerSweep)) {
        if (std::optional<StoredMatch> match = store.findMatch(id)) {
            checkMoveClock(*match, result);
        }
    }
    // One failed store call voids the whole sweep: the committer then keeps none of its changes
    // and sends none of its pushes. The alarms stay as they were, so the next sweep finds the same
    // matches due.
    result.refused = store.getRequestFailed();
    return result;
}

// Reminds the player to move, or ends the match when the time is up. With an alarm at 1075 and a
// deadline of 1100, a sweep at 1080 sends the reminder and moves the alarm to 1100, and a sweep at
// 1100 ends the match. If the first sweep comes as late as 1105, the match ends without a
// reminder.
void MessageHandler::checkMoveClock(StoredMatch& match, HandlerResult& result) {
    int64_t now = getMoveTime();
    // Read again under the match's lock: another server, or a turn, may
    // have got to it first.
    if (match.alarmAt == 0 || match.alarmAt > now) {
        return;
    }
    if (match.getState() != MatchState::kRunning) {
        // Clears the alarm of a match that no longer runs, so that later sweeps do not find it due
        // again.
        startMoveClock(match);
        store.updateMatch(match);
        return;
    }
    // A reference into match.players, so the players must not change while toMove is in use below.
    const std::string& toMove = match.players[static_cast<size_t>(match.getSeatToMove())];
    if (now >= match.moveDeadline) {
        // As if the player to move had left it: the other one wins.
        match.leftBy = toMove;
        startMoveClock(match);
        store.updateMatch(match);
        // Written after leftBy and the clock are set, so both players are shown the match as
        // ended. Both get a push, since neither has a request that a reply could answer.
        std::string json = matchJson(match);
        for (const std::string& player : match.players) {
            addPush(result, player, kinds::kLeaveMatch, match.id, json);
        }
        Log::line("match " + match.id + " ended: the time for a move ran out");
        return;
    }
    // Moved on before storing, so the reminder goes out once per move. Left in the past, the alarm
    // would bring the match up again in the next sweep.
    match.alarmAt = match.moveDeadline;
    store.updateMatch(match);
    addPush(result, toMove, kinds::kMoveReminder, match.id, matchJson(match));
}
