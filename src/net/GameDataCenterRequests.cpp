// Requests to the server and the pending-request records.

#include "net/GameDataCenter.h"

#include "engine/Integer.h"
#include "engine/UserDefault.h"
#include "model/GameMatch.h"
#include "net/JSONParser.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"

namespace {

constexpr const char* kGameName = "quillstead";
constexpr uint32_t kNoOpponent = 2147483647;
constexpr uint32_t kNoPushID = static_cast<uint32_t>(-1);
// No reply carries 0: the answer of a request that could not be sent.
constexpr uint32_t kNotSent = 0;

Dictionary* messageOfType(const char* type) {
    Dictionary* message = Dictionary::create();
    message->setObject(String::create(type), members::kType);
    return message;
}

void setGame(Dictionary* message) {
    message->setObject(String::create(kGameName), members::kGame);
}

// The part both ways of creating a match share: the user, a fresh random match and two players.
// The callers add the opponents, the create method and the game, and must have checked that the
// user is not null.
Dictionary* createRequest(GameUser* user) {
    Dictionary* message = messageOfType(kinds::kCreateMatch);
    message->setObject(user->userInfo(), members::kUser);
    message->setObject(GameMatch::createRandomMatch()->getMatchInfo(), members::kMatch);
    message->setObject(Integer::create(2), members::kMaxPlayers);
    return message;
}

} // namespace

void GameDataCenter::hereWeGo() {
    if (!webSocketClient->getConnected()) {
        webSocketClient->start();
    }
}

bool GameDataCenter::checkGameDataCenterReady() const {
    return webSocketClient->getConnected();
}

// Sends first, because the id that ties the reply to its record comes from the socket client. The
// record then waits in pendingMessages until completeRequest finds that id or the socket closes.
uint32_t GameDataCenter::sendRequest(Dictionary* message, GameDataCenterMessageType type,
                                     bool retained) {
    uint32_t id = webSocketClient->sendDataWithDictionary(message);
    // Type None is for acknowledgements: no reply is awaited, so no record is made.
    if (type != GameDataCenterMessageTypeNone) {
        GameMessage* record = GameMessage::create();
        record->setMessageID(id);
        record->setMessageType(type);
        // Only retained requests keep their message; the others cannot be sent again and are
        // dropped when the socket closes.
        if (retained) {
            record->setRetryType(GameDataCenterMessageRetryTypeRestore);
            record->setPostData(message);
        }
        pendingMessages->addObject(record);
        // Must follow addObject, since the stored text is rebuilt from the pending list and would
        // otherwise lack this request.
        if (retained) {
            storeRetainedRequests();
        }
    }
    return id;
}

GameUser* GameDataCenter::requestUser(bool retained) const {
    return retained ? getLocalUser() : currentUser.get();
}

// Does not sign the user in by itself: currentUser changes only when the login reply arrives.
uint32_t GameDataCenter::loginWithUserInfo(GameUser* user) {
    if (!user) {
        return kNotSent;
    }
    Dictionary* message = messageOfType(kinds::kUserLogin);
    message->setObject(user->userInfo(), members::kUser);
    return sendRequest(message, GameDataCenterMessageTypeLogin, false);
}

uint32_t GameDataCenter::loginWithUserName(String* name) {
    GameUser* user = GameUser::create();
    user->setUserName(name);
    return loginWithUserInfo(user);
}

uint32_t GameDataCenter::modifyUserName(String* name) {
    if (!currentUser) {
        return kNotSent;
    }
    // The new name counts at once, whatever the server answers.
    currentUser->setUserName(name);
    // Taken after the name is set, so the message and the stored copy both carry the new name.
    Dictionary* info = currentUser->userInfo();
    Dictionary* message = messageOfType(kinds::kChangeProfile);
    message->setObject(info, members::kUser);
    // Not retained: if the socket closes before the reply, the request is dropped, while the new
    // name stays in the store.
    uint32_t id = sendRequest(message, GameDataCenterMessageTypeChangeProfile, false);
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey(kLocalUserInfoKey, JSONParser::textOfObject(info));
    store->flush();
    return id;
}

uint32_t GameDataCenter::createMatch() {
    if (!currentUser) {
        return kNotSent;
    }
    Dictionary* message = createRequest(currentUser);
    // An empty opponent list goes with "auto"; createMatchWithUser sends a list of one id with
    // "player".
    message->setObject(Array::create(), members::kOpponentUserId);
    message->setObject(String::create("auto"), members::kCreateMethod);
    setGame(message);
    return sendRequest(message, GameDataCenterMessageTypeCreateMatch, false);
}

uint32_t GameDataCenter::createMatchWithUser(GameUser* opponent) {
    // Checked before the sign-in, so a null opponent gives 2147483647 even while nobody is signed
    // in, and 0 is left to mean a missing user.
    if (!opponent) {
        return kNoOpponent;
    }
    if (!currentUser) {
        return kNotSent;
    }
    Dictionary* message = createRequest(currentUser);
    Array* opponents = Array::create();
    opponents->addObject(opponent->getUserUUID());
    message->setObject(opponents, members::kOpponentUserId);
    message->setObject(String::create("player"), members::kCreateMethod);
    setGame(message);
    return sendRequest(message, GameDataCenterMessageTypeCreateMatch, false);
}

// Works while the socket is down as well: the stored user stands in for the signed-in one, and the
// retained message goes out again when the socket opens.
uint32_t GameDataCenter::submitMatch(GameMatch* match) {
    GameUser* user = requestUser(true);
    if (!user || !match) {
        return kNotSent;
    }
    Dictionary* message = messageOfType(kinds::kSubmitMatch);
    setGame(message);
    message->setObject(user->userInfo(), members::kUser);
    message->setObject(match->getMatchInfo(), members::kMatch);
    return sendRequest(message, GameDataCenterMessageTypeSubmitMatch, true);
}

// Retained like a submitted turn. Its reply shares the type with the leave the server pushes and
// is told apart by its positive id.
uint32_t GameDataCenter::leavematch(GameMatch* match) {
    GameUser* user = requestUser(true);
    if (!user || !match) {
        return kNotSent;
    }
    Dictionary* message = messageOfType(kinds::kLeaveMatch);
    setGame(message);
    message->setObject(user->userInfo(), members::kUser);
    message->setObject(match->getMatchInfo(), members::kMatch);
    return sendRequest(message, GameDataCenterMessageTypeLeaveMatch, true);
}

// Needs a signed-in user and is not retained, so it has to be asked for again after a reconnect.
uint32_t GameDataCenter::listMatches() {
    if (!currentUser) {
        return kNotSent;
    }
    Dictionary* message = messageOfType(kinds::kGetMatches);
    setGame(message);
    message->setObject(currentUser->userInfo(), members::kUser);
    return sendRequest(message, GameDataCenterMessageTypeListMatches, false);
}

uint32_t GameDataCenter::notificationProcessed(Ref* pushID) {
    if (!pushID) {
        return kNoPushID;
    }
    // The acknowledgement names the signed-in user and has no stored fallback, so after a sign-out
    // nothing is sent.
    if (!currentUser) {
        return kNotSent;
    }
    Dictionary* message = Dictionary::create();
    message->setObject(pushID, members::kPushId);
    message->setObject(String::create(kinds::kPushResponse), members::kType);
    message->setObject(currentUser->userInfo(), members::kUser);
    return sendRequest(message, GameDataCenterMessageTypeNone, false);
}

void GameDataCenter::restoreRequests() {
    // Hold the records: a send reaches the host, which may call back in.
    RefPtr<Array> records = pendingMessages;
    // Walks by index and reads the count anew on each pass, as a callback may append records. If
    // the socket closes meanwhile, pendingMessages becomes another array and this loop goes on
    // over the held one.
    for (size_t i = 0; i < records->count(); ++i) {
        RefPtr<GameMessage> record = static_cast<GameMessage*>(records->objectAtIndex(i));
        if (record->getRetryType() == GameDataCenterMessageRetryTypeRestore &&
            record->getPostData()) {
            // The fresh id replaces the old one: a record loaded with 0 and sent as 12 is finished
            // by reply 12. A late reply to an earlier id no longer matches.
            record->setMessageID(webSocketClient->sendDataWithDictionary(record->getPostData()));
        }
    }
    // Written once after the loop, so the stored messages are those last sent.
    storeRetainedRequests();
}
