// Signing in: the stored player logs in whenever the socket opens; a new
// player picks a nickname first.

#include "main/GameDirector.h"

#include "engine/UserDefault.h"
#include "net/GameDataCenter.h"
#include "net/JSONParser.h"
#include "rules/NicknameRule.h"
#include "ui/NicknamePanel.h"
#include "ui/ProgressView.h"
#include "ui/UFOView.h"

namespace {

// The tag is how isNicknamePanelUp recognises the panel, so no other child of the main screen may
// carry it.
constexpr int kNicknamePanelTag = 2012;

// The stored user, when the store holds one with an id.
GameUser* storedUser() {
    return GameDataCenter::sharedGameDataCenter()->getStoredUser();
}

// Looks only for the raw text. The text can be there and storedUser still give null, so callers
// check both.
bool hasStoredText() {
    return !UserDefault::getInstance()->getStringForKey(kLocalUserInfoKey).empty();
}

} // namespace

void GameDirector::didRecvOpenNotification(Ref*) {
    // Each successful opening allows one more connection message, which didRecvCloseNotificatin
    // uses up.
    reportConnectionError = true;
    if (hasStoredText()) {
        if (GameUser* user = storedUser()) {
            // The request id is not kept here as it is in login; login replies are recognised by
            // their type, so nothing waits for it.
            GameDataCenter::sharedGameDataCenter()->loginWithUserInfo(user);
        }
        return;
    }
    // With nobody to log in, no reply will come to end the waiting.
    stopWaiting();
}

void GameDirector::login() {
    if (hasStoredText()) {
        if (GameUser* user = storedUser()) {
            pendingMessageID = GameDataCenter::sharedGameDataCenter()->loginWithUserInfo(user);
        }
        return;
    }
    // Remembers across the nickname panel and the login request that the player wanted a game. An
    // empty or refused nickname leaves it set; handleLoginReply clears it once a login succeeds.
    createMatchAfterLogin = true;
    showNickNameInputView();
}

bool GameDirector::isNicknamePanelUp() const {
    return getChildByTag(kNicknamePanelTag) != nullptr;
}

void GameDirector::stopWaiting() {
    ProgressView::hiden();
    // The socket can open or close while the player is typing, so the mode view stays on as long
    // as the nickname panel is up.
    setShowModeView(isNicknamePanelUp());
}

void GameDirector::showNickNameInputView() {
    setShowModeView(true);
    // One panel at most: a "New Game" press may reach here with one up.
    if (isNicknamePanelUp()) {
        if (nickNameField) {
            // A second press brings the keyboard back to the field already shown, and the text
            // typed so far is kept.
            nickNameField->attachWithIME();
        }
        return;
    }
    nickNameField = NicknamePanel::show(this, {kNicknamePanelTag, "Please Write Your Nickname!", "",
                                               [this] { submitUserName(this); }});
}

void GameDirector::submitUserName(Ref*) {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    const std::string typed = NicknamePanel::typedText(nickNameField);
    // The server would refuse it too, and a closed socket would lose it: say
    // why here and keep the panel with the name for another try.
    std::string problem = typed.empty() ? "You should input a nickname to start game"
                                        : rules::findNicknameProblem(typed);
    if (problem.empty() && !center->checkGameDataCenterReady()) {
        problem = "Connect to server error";
    }
    if (!problem.empty()) {
        NicknamePanel::refuse(this, nickNameField, problem);
        return;
    }
    setShowModeView(false);
    const std::string name = NicknamePanel::close(this, kNicknamePanelTag, nickNameField);
    nickNameField = nullptr;
    pendingMessageID = center->loginWithUserName(String::create(name));
}

bool GameDirector::closeNicknamePanel() {
    if (!isNicknamePanelUp()) {
        return false;
    }
    NicknamePanel::close(this, kNicknamePanelTag, nickNameField);
    nickNameField = nullptr;
    createMatchAfterLogin = false;
    setShowModeView(false);
    return true;
}

void GameDirector::handleLoginReply(GameMessage* message) {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    UserDefault* store = UserDefault::getInstance();
    if (!message->isOk()) {
        stopWaiting();
        // A refused user is forgotten both in memory and in the store, so the next opening of the
        // socket does not log in with it again.
        center->setCurrentUser(nullptr);
        store->setStringForKey(kLocalUserInfoKey, "");
        store->flush();
        return;
    }
    if (auto* user = dynamic_cast<GameUser*>(message->getResponse())) {
        // What is stored is the user as the server returned it; didRecvOpenNotification logs in
        // with this on the next opening.
        store->setStringForKey(kLocalUserInfoKey, JSONParser::textOfObject(user->userInfo()));
        store->flush();
        // The id of the list request replaces that of the login, which makes this the one list
        // reply that processGameDataCenterResponse accepts.
        pendingMessageID = center->listMatches();
        center->restoreRequests();
    }
    if (createMatchAfterLogin) {
        // Cleared before the game is created, so a later login after a reconnection does not
        // create another one.
        createMatchAfterLogin = false;
        createNewGame();
    }
}
