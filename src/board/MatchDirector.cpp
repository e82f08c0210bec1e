#include "board/MatchDirector.h"

#include "engine/Director.h"

MatchDirector* MatchDirector::create() {
    return createAutoreleased<MatchDirector>();
}

bool MatchDirector::init() {
    if (!ColorLayer::initWithColor(Color4B{224, 224, 224, 255})) {
        return false;
    }
    ownScore = oppScore = ownScoreChange = oppScoreChange = 0;
    playerType = 0;
    Size visible = Director::getInstance()->getVisibleSize();
    cellWidth = visible.width / 5;
    cellHeight = cellWidth / 0.8654970760233918f;
    letterItems = Array::create();
    selectedLetterItems = Array::create();
    return true;
}

MatchDirector::~MatchDirector() {
    // Empty the arrays first: tiles go before the rest of the board.
    if (selectedLetterItems) {
        selectedLetterItems->removeAllObjects();
    }
    if (letterItems) {
        letterItems->removeAllObjects();
    }
}
