// What the game remembers between runs: the recent opponents and the
// signed-in user, as JSON text in the settings store.

#include "net/GameDataCenter.h"

#include "engine/UserDefault.h"
#include "model/Utilities.h"
#include "net/JSONParser.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"

// Text that holds no array, or an empty one, leaves the present list alone.
void GameDataCenter::loadLocalOpps() {
    std::string text = UserDefault::getInstance()->getStringForKey(kLocalOppsInfoKey);
    if (!text.empty()) {
        JSONObject* json = JSONParser::parserData(text);
        if (json->isArrayJsonObject() && json->getArrayObject()->count() > 0) {
            setOpps(json->getArrayObject());
        }
    }
    // There must be a list afterwards, even an empty one: saveOppIfNeeded does nothing without it,
    // and no opponent would be remembered.
    if (!opps) {
        setOpps(Array::create());
    }
}

void GameDataCenter::updateLocalOpps() {
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey(kLocalOppsInfoKey, JSONParser::textOfObject(opps));
    store->flush();
}

void GameDataCenter::saveOppIfNeeded(GameUser* opponent) {
    if (!opps || !opponent) {
        return;
    }
    // The entries are dictionaries, so each is turned into a user to compare ids. A match changes
    // places with the first entry: finding C in A, B, C gives C, B, A.
    for (size_t i = 0; i < opps->count(); ++i) {
        GameUser* known =
            GameUser::userWithUserInfo(Utilities::asDictionary(opps->objectAtIndex(i)));
        if (known && stringsEqual(known->getUserUUID(), opponent->getUserUUID())) {
            // In memory only: the store keeps its order until a newcomer.
            opps->exchangeObjectAtIndex(i, 0);
            return;
        }
    }
    // A newcomer pushes the rest back: D added to A, B gives D, A, B. The write that follows also
    // saves swaps made in memory since the last one.
    opps->insertObject(opponent->userInfo(), 0);
    updateLocalOpps();
}

// Null until a list has been loaded or set; after that a new array on each call, so changing it
// does not touch the stored opponents.
Array* GameDataCenter::getPlayedOpps() const {
    if (!opps) {
        return nullptr;
    }
    Array* users = Array::create();
    for (Ref* entry : *opps) {
        users->addObject(GameUser::userWithUserInfo(Utilities::asDictionary(entry)));
    }
    return users;
}

GameUser* GameDataCenter::getStoredUser() const {
    std::string text = UserDefault::getInstance()->getStringForKey(kLocalUserInfoKey);
    if (text.empty()) {
        return nullptr;
    }
    JSONObject* json = JSONParser::parserData(text);
    if (!json->isDictionaryJsonObject()) {
        return nullptr;
    }
    GameUser* user = GameUser::userWithUserInfo(json->getDictionaryObject());
    // A stored user without an id counts as none, so a non-null result can be relied on to have
    // one.
    return user && user->getUserUUID() ? user : nullptr;
}

// Rewrites the whole text from the pending list, in sending order. Nothing is deleted singly: a
// finished request leaves the store because it has left the list before this runs.
void GameDataCenter::storeRetainedRequests() const {
    Array* messages = Array::create();
    for (Ref* entry : *pendingMessages) {
        auto* record = static_cast<GameMessage*>(entry);
        if (record->getRetryType() == GameDataCenterMessageRetryTypeRestore &&
            record->getPostData()) {
            messages->addObject(record->getPostData());
        }
    }
    UserDefault* store = UserDefault::getInstance();
    // No retained requests are stored as empty text, which loadRetainedRequests takes as nothing
    // to load.
    store->setStringForKey(kLocalRetainedRequestsKey,
                           messages->empty() ? "" : JSONParser::textOfObject(messages));
    store->flush();
}

// Only queues the requests; restoreRequests sends them when the socket opens. pendingMessages must
// exist before this is called.
void GameDataCenter::loadRetainedRequests() {
    std::string text = UserDefault::getInstance()->getStringForKey(kLocalRetainedRequestsKey);
    if (text.empty()) {
        return;
    }
    JSONObject* json = JSONParser::parserData(text);
    if (!json->isArrayJsonObject()) {
        return;
    }
    for (Ref* entry : *json->getArrayObject()) {
        Dictionary* message = Utilities::asDictionary(entry);
        String* type =
            message ? Utilities::asString(message->objectForKey(members::kType)) : nullptr;
        if (!type) {
            continue;
        }
        // Submitting and leaving are the two requests sent as retained, so a stored message of
        // another type is skipped, and it disappears from the store at the next write.
        GameDataCenterMessageType kind =
            type->isEqualToText(kinds::kSubmitMatch)  ? GameDataCenterMessageTypeSubmitMatch
            : type->isEqualToText(kinds::kLeaveMatch) ? GameDataCenterMessageTypeLeaveMatch
                                                      : GameDataCenterMessageTypeNone;
        if (kind == GameDataCenterMessageTypeNone) {
            continue;
        }
        // No id yet: the numbers of the earlier run are used again by this
        // one, and a reply to another request must not complete this one.
        GameMessage* record = GameMessage::create();
        record->setMessageType(kind);
        record->setRetryType(GameDataCenterMessageRetryTypeRestore);
        record->setPostData(message);
        pendingMessages->addObject(record);
    }
}
