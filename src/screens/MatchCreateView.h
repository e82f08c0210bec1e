#pragma once

#include "engine/Array.h"
#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "screens/PlayersViewCell.h"

// The new match screen: "play now" asks the server for any opponent, a row
// of the recent players asks for a match against that player. The main
// screen takes the reply and, on success, replaces this screen with the new
// board. Once a request has started here the screen stays busy until it is
// left.
class MatchCreateView : public ColorLayer,
                        public TableViewDataSource,
                        public TableViewDelegate,
                        public PlayersViewCellDelegate {
public:
    static MatchCreateView* create();
    bool init() override;
    ~MatchCreateView() override;
    // A new scene holding this screen.
    Scene* getScene();

    void onEnter() override;
    void onExit() override;
    // Same as the back button.
    void keyBackClicked() override;

    // The recent opponents (GameUser), newest first; never null.
    virtual Array* getPlayers() const { return players; }
    virtual void setPlayers(Array* value) { players = value; }
    // A match request was started from this screen.
    virtual bool getIsProcessing() const { return isProcessing; }
    virtual void setIsProcessing(bool value) { isProcessing = value; }

    // One row per recent opponent, "0. name" at the top.
    size_t numberOfCellsInTableView(TableView* table) override;
    Size tableCellSizeForIndex(TableView* table, size_t idx) override;
    TableViewCell* tableCellAtIndex(TableView* table, size_t idx) override;
    // The row's buttons do the work; a touch on the row itself does nothing.
    void tableCellTouched(TableView* table, TableViewCell* cell) override;
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override;

    // A recent opponent was pressed: ask for a match against them.
    void playersViewCellDidPressed(PlayersViewCell* cell) override;
    // The play-now button: ask for a match against anyone.
    void autoMatch(Ref* sender);
    // Back to the screen below, sliding in from the left.
    void back(Ref* sender);

    Sprite* getAvatarSprite() const { return avatarSprite; }
    ControlButton* getPlayNowButton() const { return playNowButton; }
    TableView* getPlayersTable() const { return playersTable; }

    // The tag of the avatar's searching animation.
    static constexpr int kSearchAnimationTag = 51;

private:
    void startSearchAnimation();

    RefPtr<Array> players;
    bool isProcessing = false;
    // Children of this screen (the avatar of the header).
    Sprite* avatarSprite = nullptr;
    ControlButton* playNowButton = nullptr;
    TableView* playersTable = nullptr;
};
