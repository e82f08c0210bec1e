#pragma once

// The protocol: one JSON request in, its reply and pushes out. It knows
// nothing of sockets; the store's batch and request brackets are its
// caller's business, and a refused request is marked so the caller can undo
// whatever it touched.

#include "HandlerResult.h"
#include "RequestContext.h"
#include "Store.h"
#include "TurnReferee.h"
#include "WordList.h"

#include <string>
#include <string_view>

class MessageHandler {
public:
    MessageHandler(Store& store, const WordList& words);

    HandlerResult handle(const RequestContext& context, std::string_view text);

    // An "error" reply to `text` that echoes its "msg_id" and "type" when it
    // has them; for refusals made before the handler sees a request.
    static std::string makeRefusal(std::string_view text, std::string_view msg);

private:
    struct Request;

    HandlerResult dispatch(const RequestContext& context, Request& request);
    HandlerResult login(const RequestContext& context, Request& request);
    HandlerResult changeProfile(const RequestContext& context, Request& request);
    HandlerResult getMatches(const RequestContext& context, Request& request);
    HandlerResult createMatch(const RequestContext& context, Request& request);
    HandlerResult submitMatch(const RequestContext& context, Request& request);
    HandlerResult leaveMatch(const RequestContext& context, Request& request);
    HandlerResult pushResponse(const RequestContext& context, Request& request);

    // The sender named by the request's "user", if it is theirs to name.
    Expected<StoredUser> authorize(const RequestContext& context, const Request& request);
    Expected<StoredMatch> loadMatchOf(const StoredUser& sender, const Request& request);
    // The match dictionary as JSON text, written once for the reply and the
    // pushes alike. `known` spares looking up a player already at hand.
    std::string matchJson(const StoredMatch& match, const StoredUser* known = nullptr);
    std::string pushText(int64_t pushId, const std::string& kind, const std::string& match);
    void addPush(HandlerResult& result, const std::string& userId, const std::string& kind,
                 const std::string& matchId, const std::string& match);

    Store& store;
    TurnReferee referee;
};
