/*
 * Sets up the one shared object that ties the signed-in user, the socket client and the app's
 * background and foreground notices together, and answers who the local player is.
 */
#include "net/GameDataCenter.h"

#include "engine/NotificationCenter.h"
#include "host/NativeEntryPoints.h"

GameDataCenter* GameDataCenter::sharedGameDataCenter() {
    // Lives for the process; never released, so nothing runs at exit.
    static GameDataCenter* instance = [] {
        // Nothing that init runs may ask for the shared center, since the static is still being
        // initialised at that point.
        auto* center = new GameDataCenter();
        center->init();
        return center;
    }();
    return instance;
}

bool GameDataCenter::init() {
    isInForground = true;
    opps = nullptr;
    loadLocalOpps();

    NotificationCenter* notifications = NotificationCenter::getInstance();
    // The handlers capture `this`, so the destructor has to remove them before the object goes.
    notifications->addObserver(this, kGameDataCenterDidEnterBackgroundNotification,
                               [this](Ref* object) { applicationDidEnterBackground(object); });
    notifications->addObserver(this, kGameDataCenterDidEnterForgourndNotification,
                               [this](Ref* object) { applicationDidEnterForground(object); });

    webSocketClient = WebSocketClient::create();
    webSocketClient->setDelegate(this);

    pendingMessages = Array::create();
    currentUser = nullptr;
    loadRetainedRequests();
    return true;
}

GameDataCenter::~GameDataCenter() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    if (webSocketClient) {
        // The client may be held elsewhere and outlive the center, so it must not keep a delegate
        // that is gone.
        webSocketClient->setDelegate(nullptr);
    }
}

String* GameDataCenter::getCurrentUserID() const {
    return currentUser ? currentUser->getUserUUID() : nullptr;
}

bool GameDataCenter::checkIsSelf(const String* userID) const {
    // With nobody signed in this is false, even for a null id.
    return currentUser && stringsEqual(currentUser->getUserUUID(), userID);
}

GameUser* GameDataCenter::getLocalUser() const {
    // Falls back to the stored user, unlike getCurrentUserID, which gives null until someone is
    // signed in.
    return currentUser ? currentUser.get() : getStoredUser();
}
