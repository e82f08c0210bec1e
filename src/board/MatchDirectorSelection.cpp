// Composing a word by touch: taps, drags into the word row, taking tiles
// back, the word-row layout and the word-input layout.

#include "board/MatchDirector.h"

#include "board/BoardMotion.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "rules/BoardRules.h"

#include <algorithm>
#include <cmath>

namespace {

// A touch shorter than this counts as a tap wherever the finger ended up.
constexpr double kTapSeconds = 0.2;
// A short word keeps the tiles at the width they have on the board.
constexpr size_t kWordRowMinSlots = rules::kBoardSide;

// The horizontal scale of a tile in a word row of `slots` slots, each
// `slotWidth` wide. Up to a board's width of slots a tile is drawn as on the
// board, its picture a little wider than its cell; past that the picture is
// no wider than its slot, so the whole of a long word stays on the screen.
float rowTileScale(size_t slots, float slotWidth, float cellWidth, const LetterSprite* tile) {
    const float drawn = std::max(cellWidth, tile->getContentSize().width);
    // With cells 128 wide and tiles 148 wide, a row within the minimum has 128-wide slots on a
    // screen that fits them and scales by 128 / 128 = 1. A longer row with 80-wide slots scales by
    // 80 / 148, about 0.54, so the picture is just 80 wide.
    return slots <= kWordRowMinSlots ? slotWidth / cellWidth : slotWidth / drawn;
}

Size visibleSize() {
    return Director::getInstance()->getVisibleSize();
}

double now() {
    return Director::getInstance()->getClock()->now();
}

void playPick() {
    Audio::getInstance()->playEffect("ball_up.wav");
}

} // namespace

void MatchDirector::countTileIn(const LetterSprite* tile) {
    addToPreview(rules::captureGain(tile->getLetterSpriteState()), 1);
}

// Undoes countTileIn exactly as long as the tile's state has not changed in between, so a state
// must not be updated while its tile is counted in the word.
void MatchDirector::countTileOut(const LetterSprite* tile) {
    addToPreview(rules::captureGain(tile->getLetterSpriteState()), -1);
}

// Moves the running totals and the word's own change together. The change is what the score panel
// shows after the turn. For example, a gain of 1 own and -1 opp with sign -1 lowers both own
// figures by 1 and raises both opp figures by 1.
void MatchDirector::addToPreview(rules::Score gain, int sign) {
    ownScore += sign * gain.own;
    ownScoreChange += sign * gain.own;
    oppScore += sign * gain.opp;
    oppScoreChange += sign * gain.opp;
}

bool MatchDirector::onTouchBegan(Touch* touch) {
    // While the word is eaten it is already on its way to the server; a
    // second finger waits for the tile the first one holds.
    if (!isVisible() || isEating || touchedLetterItem) {
        return false;
    }
    Point p = convertTouchToNodeSpace(touch);
    // Searched from the last tile to the first, so where two boxes overlap the later tile is
    // picked.
    for (int i = static_cast<int>(letterItems->count()) - 1; i >= 0; --i) {
        LetterSprite* tile = getLetterItem(static_cast<size_t>(i));
        if (tile->getBoundingBox().containsPoint(p)) {
            tile->cancelHightLightAction();
            tile->setLetterSpriteHighlight(true);
            touchedLetterItem = tile;
            // Raises the held tile above the others, which were added at order 0.
            reorderChild(tile, 1);
            break;
        }
    }
    if (touchedLetterItem) {
        touchBeganTime = now();
        // Taken out of the word while it is held; IsSelected tells where it
        // came from.
        selectedLetterItems->removeObject(touchedLetterItem);
    }
    // The touch is claimed even when no tile was hit. The later handlers then return at once,
    // because touchedLetterItem is still null.
    return true;
}

namespace {

// The first tile of the word at or right of `x`, or -1.
int firstTileAtOrRightOf(Array* word, float x) {
    for (size_t j = 0; j < word->count(); ++j) {
        if (static_cast<Node*>(word->objectAtIndex(j))->getPosition().x >= x) {
            return static_cast<int>(j);
        }
    }
    return -1;
}

} // namespace

void MatchDirector::onTouchMoved(Touch* touch) {
    if (!touchedLetterItem) {
        return;
    }
    Point p = convertTouchToNodeSpace(touch);
    touchedLetterItem->setPosition(p);
    float h = visibleSize().height;
    // The word row's band is centred 300 below the top and reaches half a cell either way. On a
    // screen 1000 high with cells 128 wide, it takes y between 636 and 764, both ends excluded.
    // onTouchEnded tests the same band, so the gap shown matches where a drop is accepted.
    if (std::abs(std::trunc(h - 300 - p.y)) < cellWidth / 2) {
        // A result of -1 keeps a free slot after the last tile, while -2 below closes the row with
        // no free slot.
        reLayoutSelectedLetterItemsWithIndex(firstTileAtOrRightOf(selectedLetterItems, p.x));
    } else {
        reLayoutSelectedLetterItemsWithIndex(-2);
    }
}

// Expects the tile to be out of selectedLetterItems already, as onTouchBegan leaves it. IsSelected
// tells whether it was counted in the word; a tile just lifted from the board has no score to
// undo. That flag must be read before setLetterItemNormal clears it.
void MatchDirector::removeFromWord(LetterSprite* tile) {
    if (tile->getIsSelected()) {
        countTileOut(tile);
        if (selectedLetterItems->empty()) {
            showInputedWithAnimate(false);
        }
    }
    playPick();
    setLetterItemNormal(indexOf(tile));
    updateScoreViews();
    reLayoutSelectedLetterItems();
}

void MatchDirector::onTouchEnded(Touch* touch) {
    if (!touchedLetterItem) {
        return;
    }
    RefPtr<LetterSprite> tile = touchedLetterItem;
    touchedLetterItem = nullptr;
    tile->setLetterSpriteHighlight(false);
    if (now() - touchBeganTime < kTapSeconds) {
        // The held tile is out of the list but keeps its IsSelected flag, so the toggle still
        // sends a word tile back to the board and adds a board tile to the end of the word.
        selectedLetterItemWithIndex(indexOf(tile));
        return;
    }
    Point p = convertTouchToNodeSpace(touch);
    float h = visibleSize().height;
    bool inBand = std::abs(std::trunc(h - 300 - p.y)) < cellWidth / 2;
    if (p.y > boardPlaceOf(rules::kTileCount - 1).y + cellWidth / 2 && inBand) {
        int at = firstTileAtOrRightOf(selectedLetterItems, p.x);
        // Goes in before the first tile at or right of the finger, or at the end when there is
        // none.
        selectedLetterItems->insertObject(tile, at < 0 ? selectedLetterItems->count()
                                                       : static_cast<size_t>(at));
        // A tile dragged to another place within the word is already counted. Counting it again
        // would double its gain in the preview.
        if (!tile->getIsSelected()) {
            tile->setIsSelected(true);
            countTileIn(tile);
        }
        if (selectedLetterItems->count() == 1) {
            showInputedWithAnimate(true);
        }
        updateScoreViews();
        reLayoutSelectedLetterItems();
        playPick();
        return;
    }
    removeFromWord(tile);
}

void MatchDirector::onTouchCancelled(Touch*) {
    letGoHeldTile();
}

// The tile goes back to the board even if it was taken from the word. The field is cleared first,
// so nothing called from here still sees a held tile.
void MatchDirector::letGoHeldTile() {
    if (!touchedLetterItem) {
        return;
    }
    RefPtr<LetterSprite> tile = touchedLetterItem;
    touchedLetterItem = nullptr;
    tile->setLetterSpriteHighlight(false);
    removeFromWord(tile);
}

// Toggles the tile by its IsSelected flag alone: in the word it goes home, otherwise it joins at
// the end. The word-input layout changes only as the word becomes empty or gets its first tile.
void MatchDirector::selectedLetterItemWithIndex(int index) {
    LetterSprite* tile = getLetterItem(static_cast<size_t>(index));
    if (!tile) {
        return;
    }
    reorderChild(tile, 1);
    if (tile->getIsSelected()) {
        tile->setIsSelected(false);
        selectedLetterItems->removeObject(tile);
        countTileOut(tile);
        setLetterItemNormal(index);
        if (selectedLetterItems->empty()) {
            showInputedWithAnimate(false);
        }
    } else {
        tile->setIsSelected(true);
        selectedLetterItems->addObject(tile);
        countTileIn(tile);
        if (selectedLetterItems->count() == 1) {
            showInputedWithAnimate(true);
        }
    }
    updateScoreViews();
    reLayoutSelectedLetterItems();
    playPick();
}

void MatchDirector::tapTile(int index) {
    // The index is bounded here because getLetterItem does not do it.
    if (isEating || !touchEnabled || index < 0 ||
        static_cast<size_t>(index) >= letterItems->count()) {
        return;
    }
    // A held tile is missing from the word list, so it is settled before the list changes. If it
    // is the tapped tile itself, it first goes back to the board and is then added at the end of
    // the word.
    letGoHeldTile();
    getLetterItem(static_cast<size_t>(index))->cancelHightLightAction();
    selectedLetterItemWithIndex(index);
}

// Clears the flag and sends the tile home, but leaves selectedLetterItems and the scores alone;
// callers see to those.
void MatchDirector::setLetterItemNormal(int index) {
    LetterSprite* tile = getLetterItem(static_cast<size_t>(index));
    if (!tile) {
        return;
    }
    tile->setIsSelected(false);
    moveNode(tile, boardPlaceOf(index), 0.3f);
    scaleNode(tile, 1.0f, 1.0f, 0.3f);
}

// Does not take the tiles out of the score preview; updateWithGameMatch counts the scores afresh
// afterwards. The list is emptied after the loop, since removing items inside it would disturb the
// iteration.
void MatchDirector::setAllLetterItemNormal() {
    for (Ref* item : *selectedLetterItems) {
        auto* tile = static_cast<LetterSprite*>(item);
        tile->setIsSelected(false);
        setLetterItemNormal(indexOf(tile));
    }
    selectedLetterItems->removeAllObjects();
}

void MatchDirector::reLayoutSelectedLetterItems() {
    // The picture follows what submitBtnPressed does: it submits with a word on the local turn,
    // and otherwise opens the options.
    bool submitting = !selectedLetterItems->empty() && isLocalTurnShown();
    setButtonPicture(submitButton, submitting ? "submit_match_btn.png" : "option_list.png");
    Size visible = visibleSize();
    size_t n = selectedLetterItems->count();
    size_t slots = std::max(n, kWordRowMinSlots);
    float s = visible.width / static_cast<float>(slots);
    for (size_t j = n; j-- > 0;) {
        auto* tile = static_cast<LetterSprite*>(selectedLetterItems->objectAtIndex(j));
        // Each tile sits at the middle of its slot: 640 wide with 8 slots gives slots of 80 and
        // centres at 40, 120, 200 and so on. A short word fills the slots from the left.
        moveNode(tile, Point{s / 2 + static_cast<float>(j) * s, visible.height - 300}, 0.3f);
        scaleNode(tile, rowTileScale(slots, s, cellWidth, tile), 1.0f, 0.3f);
    }
}

// A gap of 0 or more opens a slot before that tile, -1 leaves one free at the end, and -2 leaves
// none. With three tiles and a gap of 1, the tiles take slots 0, 2 and 3.
void MatchDirector::reLayoutSelectedLetterItemsWithIndex(int gap) {
    Size visible = visibleSize();
    size_t n = selectedLetterItems->count();
    // The extra slot gives the row the size it will have once the held tile is dropped in, so the
    // other tiles need not shift or change scale then.
    size_t slots = gap == -2 ? std::max(n, kWordRowMinSlots) : std::max(n + 1, kWordRowMinSlots);
    float s = visible.width / static_cast<float>(slots);
    for (size_t j = 0; j < n; ++j) {
        size_t slot = (gap >= 0 && j >= static_cast<size_t>(gap)) ? j + 1 : j;
        auto* tile = static_cast<LetterSprite*>(selectedLetterItems->objectAtIndex(j));
        moveNode(tile, Point{s / 2 + static_cast<float>(slot) * s, visible.height - 300}, 0.1f);
        scaleNode(tile, rowTileScale(slots, s, cellWidth, tile), 1.0f, 0.1f);
    }
}

// Vertical targets are worked out from the screen height, not from where the nodes are, so calling
// this again or midway through a move ends in the same layout. The score buttons can be pressed
// only while a word is being composed.
void MatchDirector::showInputedWithAnimate(bool show) {
    Size visible = visibleSize();
    const float h = visible.height;
    if (show) {
        for (ControlButton* icon : {ownIconButton.get(), oppIconButton.get()}) {
            moveNode(icon, Point{icon->getPosition().x, h + icon->getContentSize().height}, 0.3f);
        }
        for (ControlButton* score : {ownScoreButton.get(), oppScoreButton.get()}) {
            moveNode(score,
                     Point{score->getPosition().x, h - score->getContentSize().height / 2 - 10},
                     0.3f);
            scaleNode(score, 1.3f, 1.3f, 0.3f);
            score->setEnabled(true);
        }
        // The arrow may still be on its way to the turn's side: its target
        // is that side, not where it is now.
        moveNode(arrowSprite, Point{arrowX(), h - oppScoreButton->getContentSize().height - 50},
                 0.3f);
        setButtonPicture(backButton, "clear_btn.png");
    } else {
        for (ControlButton* icon : {ownIconButton.get(), oppIconButton.get()}) {
            moveNode(icon, Point{icon->getPosition().x, h - 90}, 0.3f);
        }
        for (ControlButton* score : {ownScoreButton.get(), oppScoreButton.get()}) {
            moveNode(score, Point{score->getPosition().x, h - 170}, 0.3f);
            scaleNode(score, 1.0f, 1.0f, 0.3f);
            score->setEnabled(false);
        }
        moveNode(arrowSprite, Point{arrowX(), h - 210}, 0.3f);
        setButtonPicture(backButton, "back_btn.png");
    }
}

// Leaves the tiles alone during the crossing, when update still finds the word's tiles by their
// positions.
void MatchDirector::settleTiles() {
    if (isEating) {
        return;
    }
    for (size_t i = 0; i < letterItems->count(); ++i) {
        LetterSprite* tile = getLetterItem(i);
        int index = static_cast<int>(i);
        // Exact comparison is enough: a tile still on its way counts as not at rest and is simply
        // sent to the same place again.
        bool atRest = tile->getPosition() == boardPlaceOf(index) && tile->getScaleX() == 1.0f &&
                      tile->getScaleY() == 1.0f;
        // Selected tiles belong in the word row, so they are left to the layout below.
        if (!tile->getIsSelected() && !atRest) {
            setLetterItemNormal(index);
        }
    }
    if (!selectedLetterItems->empty()) {
        reLayoutSelectedLetterItems();
    }
}
