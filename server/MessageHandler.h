#pragma once

// The protocol: one JSON request in, its reply and pushes out. It knows
// nothing of sockets; the store's batch and request brackets are its
// caller's business, and a refused request is marked so the caller can undo
// whatever it touched.

#include "AccountLimiter.h"
#include "HandlerResult.h"
#include "ParsedRequest.h"
#include "QuotaSettings.h"
#include "RequestContext.h"
#include "ServerClock.h"
#include "Store.h"
#include "TurnReferee.h"
#include "protocol/WordList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class MessageHandler {
public:
    // Whether some connection is logged in as the user.
    using Presence = std::function<bool(const std::string& userId)>;

    // `accounts`, when given, limits the new accounts of each address.
    MessageHandler(Store& store, const WordList& words, const QuotaSettings& quotas = {},
                   ServerClock clock = readSystemClock, Presence isOnline = {},
                   AccountLimiter* accounts = nullptr);

    HandlerResult handle(const RequestContext& context, const ParsedRequest& request);
    HandlerResult handle(const RequestContext& context, std::string_view text);
    // The pushes still stored for the connection's user, sent again as after
    // a login, for when some may have gone out unnoticed; nothing before a
    // login or while a login's own replay is under way.
    HandlerResult replayPushes(const RequestContext& context);

    // Looks at the matches whose clock is due: the player to move is
    // reminded once when a quarter of the time is left, and leaves the match
    // when all of it is gone. Called like a request, between the store's
    // request brackets; its pushes go out once the batch commits.
    HandlerResult expireMoves();

    // On a store that several servers share, move clocks go by the
    // database's time (the default); off, by this handler's clock, for tests
    // that move it.
    void setUsesDatabaseClock(bool value) { usesDatabaseClock = value; }

    // An "error" reply that echoes the request's "msg_id" and "type" when it
    // has them; for refusals made outside the handler.
    static std::string makeRefusal(std::string_view text, std::string_view msg);
    static std::string makeRefusal(const ParsedRequest& request, std::string_view msg);

    // Whether the server answers requests of this kind.
    static bool isKnownKind(std::string_view kind);
    // Whether a request of this kind may be answered with up to the reply
    // bound: a connection has at most one of these answered and unsent.
    static bool mayAnswerLarge(std::string_view kind);

private:
    using Handler = HandlerResult (MessageHandler::*)(const RequestContext&, const ParsedRequest&);
    // A request kind and the member that answers it. The table of these is
    // the whole list of kinds: a kind is known exactly when it has a handler.
    struct Route {
        std::string_view kind;
        Handler handler;
    };
    static const Route kRoutes[];
    static const Route* findRoute(std::string_view kind);

    HandlerResult dispatch(const RequestContext& context, const ParsedRequest& request);
    HandlerResult login(const RequestContext& context, const ParsedRequest& request);
    HandlerResult changeProfile(const RequestContext& context, const ParsedRequest& request);
    HandlerResult getMatches(const RequestContext& context, const ParsedRequest& request);
    HandlerResult createMatch(const RequestContext& context, const ParsedRequest& request);
    HandlerResult submitMatch(const RequestContext& context, const ParsedRequest& request);
    HandlerResult leaveMatch(const RequestContext& context, const ParsedRequest& request);
    HandlerResult pushResponse(const RequestContext& context, const ParsedRequest& request);

    // The sender named by the request's "user", if it is theirs to name.
    Expected<StoredUser> authorize(const RequestContext& context, const ParsedRequest& request);
    Expected<StoredMatch> loadMatchOf(const StoredUser& sender, const ParsedRequest& request);
    // The match dictionary as JSON text, written once for the reply and the
    // pushes alike. `known` spares looking up a player already at hand.
    std::string matchJson(const StoredMatch& match, const StoredUser* known = nullptr);
    std::string pushText(int64_t pushId, const std::string& kind, const std::string& match);
    void addPush(HandlerResult& result, const std::string& userId, const std::string& kind,
                 const std::string& matchId, const std::string& match);
    // Sends the replay's next pushes, as many as its window and the reply
    // bound allow.
    void continueReplay(const RequestContext& context, const StoredUser& user,
                        HandlerResult& result);
    // A create request in three steps. Checking: what the request asks for,
    // read and checked on its own. Pairing: the match the sender joins (it
    // has an id) or the players of a new one, with the quotas checked.
    // Creating: a new match stored with its letters, all tiles neutral.
    struct MatchOrder;
    static Expected<MatchOrder> readMatchOrder(const ParsedRequest& request);
    Expected<StoredMatch> pairPlayers(const StoredUser& sender, const MatchOrder& order);
    Outcome insertNewMatch(StoredMatch& match, const std::string& letters);
    // Why `sender` may not open one more match against `opponent` (none for
    // an automatic one); empty when they may. Only the sender's own matches
    // count against them, never what others sent them.
    std::string checkOpenQuota(const StoredUser& sender, const std::string* opponent);
    // The waiting match an automatic create joins: one whose creator is
    // online if there is one, else the oldest.
    std::optional<StoredMatch> pickWaitingMatch(const StoredUser& sender);
    bool isPracticeBot(const StoredUser& user) const;
    int64_t getWaitingCutoff() const;
    // The time move clocks go by, read once per request: on a shared store,
    // the first read comes after the match it judges is locked.
    int64_t getMoveTime();
    // The player to move gets the whole time for the move, or, when the
    // match is not running, the clock stops.
    void startMoveClock(StoredMatch& match);
    // Ends a match whose player to move let the time run out, or sends the
    // reminder that is due; nothing for a match whose clock has moved on.
    void checkMoveClock(StoredMatch& match, HandlerResult& result);
    // Unanswered invitations made before this have expired.
    int64_t getInvitationCutoff() const;

    Store& store;
    TurnReferee referee;
    QuotaSettings quotas;
    ServerClock clock;
    Presence isOnline;
    bool usesDatabaseClock = true;
    std::optional<int64_t> requestTime;
    AccountLimiter* accounts;
};
