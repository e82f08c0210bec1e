#pragma once

#include "board/MatchDirector.h"
#include "engine/Array.h"
#include "engine/ColorLayer.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/TextField.h"
#include "main/GameSettingViewCell.h"
#include "main/GameViewCellDelegate.h"
#include "net/GameMessage.h"
#include "ui/GameAlertCenterDelegate.h"

#include <cstdint>

// The main screen: the bottom scene for the whole run. It lists the
// player's matches (newest change on top) over the "New Game" and "More"
// rows, signs the player in, follows every server event and owns one
// MatchDirector per match.
class GameDirector : public ColorLayer,
                     public GameViewCellDelegate,
                     public GameAlertCenterDelegate {
public:
    static Scene* scene();
    static GameDirector* create();
    bool init() override;
    ~GameDirector() override;

    void didPressWithIndex(uint32_t index) override;
    void didLongPressWithIndex(uint32_t index) override;
    void alertViewDidDismiss(String* uid, int cancelIndex, int pressedIndex) override;
    virtual bool getShowModeView() const { return showModeView; }
    virtual void setShowModeView(bool value) { showModeView = value; }
    virtual bool getIsShowing() const { return isShowing; }
    virtual void setIsShowing(bool value) { isShowing = value; }
    void keyBackClicked() override;

    // The list.
    void updateScrollView(bool relayout, float duration, bool refreshViews);
    void insertMatchDirector(MatchDirector* matchDirector);
    void removeMatchDirector(uint32_t position);
    // Moves an entry's row to the top.
    void updateMatchDirector(MatchDirector* matchDirector);
    void createNewGame();
    void applicationDidEnterForground(Ref* sender);
    void onEnter() override;
    void onExit() override;

    // Signing in.
    void login();
    void didRecvOpenNotification(Ref* sender);
    void showNickNameInputView();
    void submitUserName(Ref* sender);

    // Server events.
    void didRecvCloseNotificatin(Ref* sender);
    void didRecvInvitedMatchNotification(Ref* match);
    void didRecvJoinMatchNotification(Ref* match);
    void didRecvLeaveMatchNotification(Ref* match);
    void didRecvUpdateMatchNotification(Ref* match);
    void didRecvMoveReminderNotification(Ref* match);
    void processGameDataCenterResponse(Ref* message);

    // Options from the list.
    void showMatchOptionView(MatchDirector* matchDirector);
    void showGameManagerInputView(MatchDirector* matchDirector);
    void viewGameMethod();
    void removeMethod();
    void rematchMethod();

    Array* getMatchDirectors() const { return matchDirectors; }
    ScrollView* getScrollView() const { return scrollView; }
    GameSettingViewCell* getMoreCell() const { return moreCell; }
    GameSettingViewCell* getNewGameCell() const { return newGameCell; }
    // The entry holding the match with this id, or -1.
    long positionOfMatch(const String* matchID) const;

    // The five letter sheets, loaded once.
    static void loadLetterSheets();

private:
    MatchDirector* entryAt(size_t position) const;
    // List moves and scrolls are shown only to a player looking at the list.
    bool canAnimate() const;
    void handleLoginReply(GameMessage* message);
    void handleCreateReply(GameMessage* message);
    void handleLeaveReply(GameMessage* message);
    void handleListReply(GameMessage* message);
    MatchDirector* makeEntry(GameMatch* match);
    bool isNicknamePanelUp() const;
    // Closes the nickname panel if it is up (the back key), the rows working
    // again; whether it was.
    bool closeNicknamePanel();
    // The server has answered: the wait overlay goes, and rows react again
    // unless the nickname panel still covers them.
    void stopWaiting();

    RefPtr<Array> matchDirectors;
    // Held, not only pointed at: the entry may leave the list (a leave reply)
    // while its menu is open.
    RefPtr<MatchDirector> selectedMatchDirector;
    TextField* nickNameField = nullptr;
    uint32_t pendingMessageID = 0;
    RefPtr<ScrollView> scrollView;
    RefPtr<GameSettingViewCell> moreCell;
    RefPtr<GameSettingViewCell> newGameCell;
    bool createMatchAfterLogin = false;
    bool showModeView = false;
    bool isShowing = false;
    bool reportConnectionError = true;
    bool letterSheetsLoaded = false;
};
