#pragma once

#include "board/LetterSprite.h"
#include "engine/Array.h"
#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "model/GameMatch.h"
#include "rules/BoardRules.h"
#include "ui/GameAlertCenterDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

class GamePreviewViewCell;
class Layer;

// The board of one match, and the main screen's record of that match: the 25
// tiles, the players' icons and scores, the turn arrow, the back and the
// options/submit buttons; composing a word by touch, the end-of-turn
// animation, and the match's menus.
class MatchDirector : public ColorLayer, public GameAlertCenterDelegate {
public:
    // Outcome of the word checks of a turn.
    enum class WordCheck { Accepted, NotInDictionary, AlreadyUsed, NotSignedIn };

    static MatchDirector* create();
    bool init() override;
    ~MatchDirector() override;

    void keyBackClicked() override;
    virtual GameMatch* getGameMatch() const { return gameMatch.get(); }
    virtual void setGameMatch(GameMatch* match) { gameMatch = match; }
    virtual bool getIsEating() const { return isEating; }
    virtual void setIsEating(bool value) { isEating = value; }
    // The list row showing this match; not retained.
    virtual GamePreviewViewCell* getPreivewViewCell() const { return preivewViewCell; }
    virtual void setPreivewViewCell(GamePreviewViewCell* cell) { preivewViewCell = cell; }
    void alertViewDidDismiss(String* uid, int cancelIndex, int pressedIndex) override;

    // Construction and layout.
    //
    // A new scene holding this board alone.
    Scene* getScene();
    // Builds the tiles for `match` and takes its state in. Once, after create.
    void setupWithGameMatch(GameMatch* match);
    // The small board picture of a list row; null without a match.
    Layer* getPreviewLayer(Size size);
    void setTouchState(bool on);
    void updateScoreViews();
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Rules.
    void createAllLetterSprites();
    void checkAndSetOwnedLetterItem();
    int getOwnScore() const;
    int getOppScore() const;
    // The two values of the player type (whose turn it is) and of the
    // pointed side.
    static constexpr int kLocalPlayer = 0;
    static constexpr int kOpponent = 1;
    int getPlayerType() const;
    // The side the arrow and the highlighted avatar point at, 0 the local
    // player's and 1 the opponent's: whose turn it is, or once the match is
    // over its winner.
    int getPointedSide() const;
    // Turns the match's letter stats to the other player's view.
    void revertLetterSpriteStats();
    bool checkInputWordValid(const String* word) const;
    // Whether an earlier word of either side contains `word`.
    bool checkInputWordUsed(const String* word) const;

    // Composing a word by touch.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void selectedLetterItemWithIndex(int index);
    // What a tap on tile `index` does, wherever the tile is drawn on its way
    // between the board and the word row: for keys, which name tiles by
    // their place. A tile held by a finger is let go first; nothing changes
    // while the word is eaten or touches are off.
    void tapTile(int index);
    // The tile held by a finger goes back as if its touch were cancelled.
    void letGoHeldTile();
    // Whether a tile is held by a finger now.
    bool getIsHoldingTile() const { return touchedLetterItem != nullptr; }
    void setLetterItemNormal(int index);
    void setAllLetterItemNormal();
    void reLayoutSelectedLetterItems();
    // `gap` is the slot to keep free: -1 at the end, -2 none.
    void reLayoutSelectedLetterItemsWithIndex(int gap);
    void showInputedWithAnimate(bool show);

    // Playing a turn and following the match.
    void submitBtnPressed(Ref* sender);
    // Checks and records the local player's turn (a pass when `pass`), then
    // animates and sends it. Anything but Accepted changed nothing.
    WordCheck submitMatch(bool pass);
    void setAllLetterItemNormalWithAnimation();
    void update(float dt) override;
    void cleanChangedView();
    void updateMatch();
    void updateWithGameMatch(GameMatch* match, bool convert);
    // A change pushed by the server; `joined` for a join.
    void updateMatchDirector(GameMatch* match, bool joined);
    void showOwnPlayedWordWithAnimate(Ref* sender);
    void showOppPlayedWordWithAnimate(Ref* sender);

    // Menus and panels.
    void showMatchInfo();
    void showMatchOptionView();
    void showGameManagerInputView();
    // The summary that pops up when a match is found over: once per match,
    // across launches.
    void showFinishedSummaryOnce();
    void showModeMatchInfo();
    void showPlayedWords();
    void modeMatchInfoDidClose();
    void resignMethod();
    void removeMethod();
    void passMethod();
    void rematchMethod();
    void goBack();
    void backBtnPressed(Ref* sender);

    // What the screen shows, for the list and for tests.
    Array* getLetterItems() const { return letterItems; }
    Array* getSelectedLetterItems() const { return selectedLetterItems; }
    LetterSprite* getLetterItem(size_t index) const;
    // The word spelled by the selected tiles, in order.
    std::string getSelectedWord() const;
    int getOwnScoreShown() const { return ownScore; }
    int getOppScoreShown() const { return oppScore; }
    int getOwnScoreChange() const { return ownScoreChange; }
    int getOppScoreChange() const { return oppScoreChange; }
    int getPlayerTypeShown() const { return playerType; }
    // Whether the board shows the local player's turn.
    bool isLocalTurnShown() const { return playerType == kLocalPlayer; }
    uint32_t getSubmitMessageID() const { return submitMessageID; }
    // Whether the board's turn went out and its reply has not come yet: only
    // then does the board hold a turn the server's record lacks.
    bool getIsSubmitting() const { return isSubmitting; }
    bool getIsOnStage() const { return isOnStage; }
    bool getTouchEnabled() const { return touchEnabled; }
    float getCellWidth() const { return cellWidth; }
    float getCellHeight() const { return cellHeight; }
    ControlButton* getOwnIconButton() const { return ownIconButton; }
    ControlButton* getOppIconButton() const { return oppIconButton; }
    ControlButton* getOwnScoreButton() const { return ownScoreButton; }
    ControlButton* getOppScoreButton() const { return oppScoreButton; }
    ControlButton* getSubmitButton() const { return submitButton; }
    ControlButton* getBackButton() const { return backButton; }
    Sprite* getArrowSprite() const { return arrowSprite; }
    // The time left for the player's move, beside the turn arrow (its
    // child, so it goes where the arrow goes); hidden while it is not the
    // player's move or no clock runs.
    Label* getMoveTimeLabel() const { return moveTimeLabel; }
    void showMoveTimeLeft();
    Sprite* getEatSprite() const { return eatSprite; }
    // Where tile `index` rests on the board.
    Point boardPlaceOf(int index) const;

private:
    WordCheck checkSelectedWord(const std::string& word) const;
    // The player of this device, whose side the match is seen from: the one
    // a turn is recorded for, also between a reconnection and its login.
    static String* localUserID();
    // Letter stats in the other player's view; entries that are not numbers
    // are kept as they are.
    static Array* otherSideStats(Array* stats);
    // The player's turn as the match records it: entry, last player, whose turn.
    bool recordTurn(const std::string& word, const std::vector<int>& indexes);
    // Whether the player of this device made the match. Asked of the stored
    // player too, so a closed socket cannot turn the board to the other side.
    bool localPlayerIsCreator() const;
    void storeTileStates(const std::vector<int>& states);
    std::vector<int> tileStates() const;

public:
    // The board place of one of this board's tiles.
    int indexOf(const LetterSprite* tile) const;

private:
    // Score preview of one tile joining or leaving the word.
    void countTileIn(const LetterSprite* tile);
    void countTileOut(const LetterSprite* tile);
    void addToPreview(rules::Score gain, int sign);
    void removeFromWord(LetterSprite* tile);
    // Captures one tile of the word (board view).
    void eatTile(LetterSprite* tile);
    // The creature leaves: the rest of the word is captured, protection
    // recomputed and the states kept.
    void endCrossing();
    void showScorePanel();
    // Takes in the last change that came while the word was eaten.
    void takeDeferredMatch();
    // Replies to the board's turn and to its asking for the server's record.
    void didFinishRequest(Ref* object);
    // The server refused the turn: the board goes back to the record from
    // before it and asks for the server's own.
    void turnWasRefused(const String* reason);
    // Takes `match` in as the record the server holds (`convert`: in the
    // stored view), keeping the word being spelled; at the end of the
    // crossing if one runs.
    void takeServerRecord(GameMatch* match, bool convert);
    // Scores from the tiles, with the preview of the word in the row.
    void recountScores();
    // The word's tiles back on the board, its preview gone.
    void clearWord();
    // Tiles left off their place while the board was away (their moves end
    // with the stage) go back to it, and the word to its row.
    void settleTiles();
    // Where the arrow rests for the side pointed at.
    float arrowX() const;
    void showTurnDisplay();
    void highlightTiles(Array* indexes);

    bool isOnStage = false;
    RefPtr<GameMatch> gameMatch;
    bool isEating = false;
    GamePreviewViewCell* preivewViewCell = nullptr;
    RefPtr<Array> letterItems;
    RefPtr<Array> selectedLetterItems;
    RefPtr<ControlButton> ownIconButton;
    RefPtr<ControlButton> oppIconButton;
    RefPtr<Sprite> eatSprite;
    RefPtr<ControlButton> ownScoreButton;
    RefPtr<ControlButton> oppScoreButton;
    RefPtr<ControlButton> submitButton;
    RefPtr<ControlButton> backButton;
    RefPtr<Sprite> arrowSprite;
    RefPtr<Label> moveTimeLabel;
    RefPtr<LetterSprite> touchedLetterItem;
    bool touchEnabled = false;
    int ownScore = 0;
    int oppScore = 0;
    int ownScoreChange = 0;
    int oppScoreChange = 0;
    float cellWidth = 0;
    float cellHeight = 0;
    double touchBeganTime = 0;
    int playerType = kLocalPlayer;
    uint32_t submitMessageID = 0;
    bool isSubmitting = false;
    // The record from before the turn in flight, in the board's view.
    RefPtr<GameMatch> beforeTurn;
    // The list asked for after a refusal, for the server's record.
    uint32_t recordRequestID = 0;
    // The record to take in once the crossing ends, after a refusal.
    RefPtr<GameMatch> refusedRecord;
    bool refusedRecordConverts = false;
    // The latest change pushed while the word is eaten; taken in at the end.
    RefPtr<GameMatch> deferredMatch;
    bool deferredJoined = false;
};
