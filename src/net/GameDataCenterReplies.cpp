// Messages from the server: replies complete pending requests, pushes are
// announced and acknowledged; and the socket opening and closing.

#include "net/GameDataCenter.h"

#include "engine/Integer.h"
#include "engine/NotificationCenter.h"
#include "model/GameMatch.h"
#include "model/MoveTimeText.h"
#include "model/Utilities.h"
#include "net/JSONObject.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"

namespace {

void post(const char* name, Ref* object = nullptr) {
    NotificationCenter::getInstance()->postNotification(name, object);
}

// "msg_id" as a number; anything else (missing, or not an integer) is 0,
// which completes nothing and acknowledges nothing.
int32_t messageIDOf(Dictionary* message) {
    Integer* id = Utilities::asInteger(message->objectForKey(members::kMsgId));
    return id ? id->getValue() : 0;
}

GameMatch* matchOf(Dictionary* message) {
    Dictionary* info = Utilities::asDictionary(message->objectForKey(members::kMatch));
    return info ? GameMatch::matchWithMatchInfo(info) : nullptr;
}

} // namespace

void GameDataCenter::webSocketClientDidRecvData(JSONObject* json) {
    if (!json || !json->isDictionaryJsonObject()) {
        return;
    }
    // Keep the message alive whatever the observers do.
    RefPtr<Dictionary> message = json->getDictionaryObject();
    // A message without a type can still finish its request: the id alone finds it, and the
    // response is then null.
    String* type = Utilities::asString(message->objectForKey(members::kType));
    int32_t id = messageIDOf(message);
    if (!type) {
        completeRequest(message, id, nullptr);
        return;
    }
    const std::string& kind = type->getText();
    if (kind == kinds::kUserLogin) {
        GameUser* user = GameUser::userWithUserInfo(
            Utilities::asDictionary(message->objectForKey(members::kUser)));
        // The user is taken whatever the status: the screens decide.
        if (user) {
            // Without a user dictionary the earlier signed-in player stays, and the request still
            // completes, with a null response.
            setCurrentUser(user);
        }
        completeRequest(message, id, user);
    } else if (kind == kinds::kCreateMatch) {
        completeRequest(message, id, matchOf(message));
    } else if (kind == kinds::kSubmitMatch) {
        completeRequest(message, id, nullptr);
    } else if (kind == kinds::kGetMatches) {
        Array* list = Utilities::asArray(message->objectForKey(members::kMatches));
        Array* matches = nullptr;
        // An empty or missing list completes the request with a null response; entries that are
        // not dictionaries are skipped.
        if (list && !list->empty()) {
            matches = Array::create();
            for (Ref* entry : *list) {
                if (Dictionary* info = Utilities::asDictionary(entry)) {
                    matches->addObject(GameMatch::matchWithMatchInfo(info));
                }
            }
        }
        completeRequest(message, id, matches);
    } else if (kind == kinds::kLeaveMatch && id > 0) {
        completeRequest(message, id, matchOf(message));
    } else {
        // Everything else, a leave the server pushes among it (its id is not
        // positive), is a push.
        takePush(message, id, kind);
    }
}

// Finishes the first pending request whose id matches. An id that no pending request carries
// changes nothing, so a reply repeated after its request was finished is ignored.
void GameDataCenter::completeRequest(Dictionary* message, int32_t id, Ref* result) {
    if (id <= 0) {
        return;
    }
    for (Ref* entry : *pendingMessages) {
        auto* record = static_cast<GameMessage*>(entry);
        if (record->getMessageID() != static_cast<uint32_t>(id)) {
            continue;
        }
        // This reference keeps the record alive after removeObject, since its retry type is read
        // afterwards.
        RefPtr<GameMessage> done = record;
        done->setResponse(result);
        done->setStatus(Utilities::asString(message->objectForKey(members::kStatus)));
        done->setResponseMessage(Utilities::asString(message->objectForKey(members::kMsg)));
        // Response, status and message are set by now, so observers can read them, while the
        // record is still pending. The return below ends the loop, so a list changed by observers
        // or by removeObject is not walked further.
        post(kGameDataCenterDidFinishRequestNotification, done);
        pendingMessages->removeObject(done);
        // Stored after the removal, so that the finished request is not kept for a later start.
        if (done->getRetryType() == GameDataCenterMessageRetryTypeRestore) {
            storeRetainedRequests();
        }
        return;
    }
}

// A push without a match dictionary is neither announced nor acknowledged.
void GameDataCenter::takePush(Dictionary* message, int32_t id, const std::string& kind) {
    GameMatch* match = matchOf(message);
    if (!match) {
        return;
    }
    RefPtr<GameMatch> held = match;
    if (kind == kinds::kUpdateMatch) {
        post(kGameDataCenterDidRecvServerUpdateMatchNotification, match);
        String* last = match->getLastPlayerID();
        String* name = match->getOppName(getCurrentUserID());
        String* word = match->getOppPlayedWord(getCurrentUserID());
        // The host is told only of a move by the other player, and only when both a name and a
        // word exist; the screens get the update in either case.
        if (last && !checkIsSelf(last) && name && word) {
            showNotification(name->getText() + " played \"" + word->getText() + "\"");
        }
    } else if (kind == kinds::kJoinMatch) {
        post(kGameDataCenterDidRecvServerJoinMatchNotification, match);
    } else if (kind == kinds::kInvitedMatch) {
        post(kGameDataCenterDidRecvServerInvitedMatchNotification, match);
    } else if (kind == kinds::kLeaveMatch) {
        post(kGameDataCenterDidRecvServerLeaveMatchNotification, match);
    } else if (kind == kinds::kMoveReminder) {
        post(kGameDataCenterDidRecvMoveReminderNotification, match);
        if (!getIsInForground()) {
            showNotification(describeMoveReminder(match, getCurrentUserID()));
        }
    }
    // Any other kind is one this game does not know yet: acknowledged all
    // the same, so that it is not sent again.
    if (id < 0) {
        // The acknowledgement names the push id, not the message id, whose sign only decides
        // whether to send one: -7 leads to it, 0 (no id) or 7 does not.
        notificationProcessed(message->objectForKey(members::kPushId));
    }
}

void GameDataCenter::webSocketClientDidOpen() {
    post(kGameDataCenterDidOpenNotification);
    restoreRequests();
}

// Requests that are not retained are dropped here without a finish notification, so their senders
// learn of it only from the close. Retained ones wait for restoreRequests at the next opening.
void GameDataCenter::webSocketClientDidClose() {
    Array* kept = Array::create();
    for (Ref* entry : *pendingMessages) {
        if (static_cast<GameMessage*>(entry)->getRetryType() ==
            GameDataCenterMessageRetryTypeRestore) {
            kept->addObject(entry);
        }
    }
    // The list is replaced before observers hear of the close, but the user is cleared after it,
    // so during the notification getCurrentUser still gives the player.
    pendingMessages = kept;
    post(kGameDataCenterDidCloseNotification);
    setCurrentUser(nullptr);
}
