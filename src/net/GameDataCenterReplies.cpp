// Messages from the server: replies complete pending requests, pushes are
// announced and acknowledged; and the socket opening and closing.

#include "net/GameDataCenter.h"

#include "engine/Integer.h"
#include "engine/NotificationCenter.h"
#include "model/GameMatch.h"
#include "model/Utilities.h"
#include "net/JSONObject.h"

namespace {

void post(const char* name, Ref* object = nullptr) {
    NotificationCenter::getInstance()->postNotification(name, object);
}

// "msg_id" as a number; anything else (missing, or not an integer) is 0,
// which completes nothing and acknowledges nothing.
int32_t messageIDOf(Dictionary* message) {
    Integer* id = Utilities::asInteger(message->objectForKey("msg_id"));
    return id ? id->getValue() : 0;
}

GameMatch* matchOf(Dictionary* message) {
    Dictionary* info = Utilities::asDictionary(message->objectForKey("match"));
    return info ? GameMatch::matchWithMatchInfo(info) : nullptr;
}

} // namespace

void GameDataCenter::webSocketClientDidRecvData(JSONObject* json) {
    if (!json || !json->isDictionaryJsonObject()) {
        return;
    }
    // Keep the message alive whatever the observers do.
    RefPtr<Dictionary> message = json->getDictionaryObject();
    String* type = Utilities::asString(message->objectForKey("type"));
    int32_t id = messageIDOf(message);
    if (!type) {
        completeRequest(message, id, nullptr);
        return;
    }
    const std::string& kind = type->getText();
    if (kind == "user_login") {
        GameUser* user =
            GameUser::userWithUserInfo(Utilities::asDictionary(message->objectForKey("user")));
        // The user is taken whatever the status: the screens decide.
        if (user) {
            setCurrentUser(user);
        }
        completeRequest(message, id, user);
    } else if (kind == "create_match") {
        completeRequest(message, id, matchOf(message));
    } else if (kind == "submit_match") {
        completeRequest(message, id, nullptr);
    } else if (kind == "get_matches") {
        Array* list = Utilities::asArray(message->objectForKey("matches"));
        Array* matches = nullptr;
        if (list && !list->empty()) {
            matches = Array::create();
            for (Ref* entry : *list) {
                if (Dictionary* info = Utilities::asDictionary(entry)) {
                    matches->addObject(GameMatch::matchWithMatchInfo(info));
                }
            }
        }
        completeRequest(message, id, matches);
    } else if (kind == "leave_match" && id > 0) {
        completeRequest(message, id, matchOf(message));
    } else {
        // Everything else, a leave the server pushes among it (its id is not
        // positive), is a push.
        takePush(message, id, kind);
    }
}

void GameDataCenter::completeRequest(Dictionary* message, int32_t id, Ref* result) {
    if (id <= 0) {
        return;
    }
    for (Ref* entry : *pendingMessages) {
        auto* record = static_cast<GameMessage*>(entry);
        if (record->getMessageID() != static_cast<uint32_t>(id)) {
            continue;
        }
        RefPtr<GameMessage> done = record;
        done->setResponse(result);
        done->setStatus(Utilities::asString(message->objectForKey("status")));
        done->setResponseMessage(Utilities::asString(message->objectForKey("msg")));
        post(kGameDataCenterDidFinishRequestNotification, done);
        pendingMessages->removeObject(done);
        if (done->getRetryType() == GameDataCenterMessageRetryTypeRestore) {
            storeRetainedRequests();
        }
        return;
    }
}

void GameDataCenter::takePush(Dictionary* message, int32_t id, const std::string& kind) {
    GameMatch* match = matchOf(message);
    if (!match) {
        return;
    }
    RefPtr<GameMatch> held = match;
    if (kind == "update_match") {
        post(kGameDataCenterDidRecvServerUpdateMatchNotification, match);
        String* last = match->getLastPlayerID();
        String* name = match->getOppName(getCurrentUserID());
        String* word = match->getOppPlayedWord(getCurrentUserID());
        if (last && !checkIsSelf(last) && name && word) {
            showNotification(name->getText() + " played \"" + word->getText() + "\"");
        }
    } else if (kind == "join_match") {
        post(kGameDataCenterDidRecvServerJoinMatchNotification, match);
    } else if (kind == "invited_match") {
        post(kGameDataCenterDidRecvServerInvitedMatchNotification, match);
    } else if (kind == "leave_match") {
        post(kGameDataCenterDidRecvServerLeaveMatchNotification, match);
    }
    if (id < 0) {
        notificationProcessed(message->objectForKey("push_id"));
    }
}

void GameDataCenter::webSocketClientDidOpen() {
    post(kGameDataCenterDidOpenNotification);
    restoreRequests();
}

void GameDataCenter::webSocketClientDidClose() {
    Array* kept = Array::create();
    for (Ref* entry : *pendingMessages) {
        if (static_cast<GameMessage*>(entry)->getRetryType() ==
            GameDataCenterMessageRetryTypeRestore) {
            kept->addObject(entry);
        }
    }
    pendingMessages = kept;
    post(kGameDataCenterDidCloseNotification);
    setCurrentUser(nullptr);
}
