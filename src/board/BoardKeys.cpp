#include "board/BoardKeys.h"

#include "board/MatchDirector.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

namespace {

// What taking a tile in this state wins: an unprotected opponent's tile
// changes hands, a neutral one is gained, one's own only joins the word.
int gainOf(int state) {
    switch (state) {
    case 3:
        return 3;
    case 0:
        return 2;
    case 1:
        return 1;
    default:
        return 0; // protected tiles do not change
    }
}

// A tap at the middle of a button as a finger would make it: down and up at
// once, well inside the board's tap time. Buttons stay where they are;
// tiles move, so they are tapped by their place instead (`tapTile`).
void tapOn(const Node* node) {
    Rect box = node->getBoundingBox();
    Point middle{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    Point at = node->getParent() ? node->getParent()->convertToWorldSpace(middle) : middle;
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan(BoardKeys::kTouchID, at);
    touches->touchesEnded(BoardKeys::kTouchID, at);
}

} // namespace

MatchDirector* BoardKeys::findBoard() const {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition() || (isCovered && isCovered())) {
        return nullptr;
    }
    for (const RefPtr<Node>& child : scene->getChildren()) {
        auto* board = dynamic_cast<MatchDirector*>(child.get());
        if (board && board->getIsOnStage() && board->getTouchEnabled() && !board->getIsEating()) {
            return board;
        }
    }
    return nullptr;
}

bool BoardKeys::typeLetter(char letter) const {
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    MatchDirector* board = letter >= 'A' && letter <= 'Z' ? findBoard() : nullptr;
    if (!board) {
        return false;
    }
    // A tile held by the mouse goes back first, so it counts as free.
    board->letGoHeldTile();
    LetterSprite* best = nullptr;
    for (size_t i = 0; i < board->getLetterItems()->count(); ++i) {
        LetterSprite* tile = board->getLetterItem(i);
        const char* text = tile ? tile->getLetter() : nullptr;
        if (!text || text[0] != letter || tile->getIsSelected()) {
            continue;
        }
        if (!best || gainOf(tile->getLetterSpriteState()) > gainOf(best->getLetterSpriteState())) {
            best = tile;
        }
    }
    if (best) {
        board->tapTile(board->indexOf(best));
    }
    // A letter the board lacks is still the board's key: nothing else wants it.
    return true;
}

bool BoardKeys::takeBack() const {
    MatchDirector* board = findBoard();
    if (!board) {
        return false;
    }
    const bool held = board->getIsHoldingTile();
    board->letGoHeldTile();
    Array* word = board->getSelectedLetterItems();
    if (word->count() == 0) {
        return held;
    }
    auto* last = dynamic_cast<LetterSprite*>(word->objectAtIndex(word->count() - 1));
    if (!last) {
        return false;
    }
    board->tapTile(board->indexOf(last));
    return true;
}

bool BoardKeys::submit() const {
    MatchDirector* board = findBoard();
    // Without a word, or off turn, the button opens the menu: not Return's job.
    if (!board || board->getSelectedLetterItems()->count() == 0 || !board->isLocalTurnShown()) {
        return false;
    }
    board->letGoHeldTile();
    tapOn(board->getSubmitButton());
    return true;
}

bool BoardKeys::clear() const {
    MatchDirector* board = findBoard();
    if (!board || board->getSelectedLetterItems()->count() == 0) {
        return false;
    }
    board->letGoHeldTile();
    tapOn(board->getBackButton()); // the clear button while a word is spelled
    return true;
}
