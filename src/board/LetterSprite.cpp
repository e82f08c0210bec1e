/*
 * Keeps a tile's picture in step with its state, letter and pressed look. Changes of letter, state
 * or highlight build a frame name with frameNameFor and show it through setBackgroundFile.
 * Protection is only computed from the neighbours here; the caller applies it with
 * updateLetterSpriteState. The wobble pairs the pressed picture with a tagged action, so it can be
 * found and ended early.
 */
#include "board/LetterSprite.h"

#include "engine/CallFunc.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/SpriteFrameCache.h"
#include "rules/BoardRules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Indexed by tile state, so the order must follow the state numbers: 0 is gray, 3 is orange.
const char* const kColours[] = {"gray", "sky", "blue", "orange", "red"};
constexpr int kHighlightTag = 73;

} // namespace

LetterSprite* LetterSprite::create() {
    return createAutoreleased<LetterSprite>();
}

LetterSprite* LetterSprite::letterSpriteWithLetterNum(String* letter) {
    LetterSprite* tile = create();
    if (tile) {
        tile->setLetter(letter);
    }
    return tile;
}

bool LetterSprite::init() {
    SpriteFrame* neutral = SpriteFrameCache::getInstance()->getSpriteFrameByName(
        frameNameFor(LetterSpriteStateNone, false, "A"));
    if (!neutral || !Sprite::init()) {
        return false;
    }
    // Set directly, not through setBackgroundFile, because the first frame has to give the tile
    // its size; later pictures keep that size.
    setDisplayFrame(neutral);
    setLetterSpriteState(LetterSpriteStateNone);
    setIsSelected(false);
    neighbors.clear();
    return true;
}

void LetterSprite::setLetter(String* value) {
    if (value) {
        letter = value;
    }
    updateLetterSpriteState(getLetterSpriteState());
}

const char* LetterSprite::getLetter() const {
    return letter ? letter->getCString() : nullptr;
}

bool LetterSprite::checkLetterSpriteStatsEqual(int a, int b) {
    return rules::sameOwnerClass(a, b);
}

// Links one way only: the other tile needs its own call. Repeats are ignored, so no neighbour
// counts twice towards protection.
void LetterSprite::addNeighbor(LetterSprite* tile) {
    if (!isNeighbor(tile)) {
        neighbors.push_back(tile);
    }
}

bool LetterSprite::isNeighbor(const LetterSprite* tile) const {
    return std::find(neighbors.begin(), neighbors.end(), tile) != neighbors.end();
}

// Reads the neighbours' states as they are now, so applying one tile's result before computing the
// next can change what the next one sees.
int LetterSprite::countLetterSpriteStateWithNeighbors() const {
    std::vector<int> around;
    around.reserve(neighbors.size());
    for (const LetterSprite* tile : neighbors) {
        around.push_back(tile->getLetterSpriteState());
    }
    return rules::protectionFor(getLetterSpriteState(), around);
}

// State 3, not pressed, with "Q" gives "orange_n_Q.png".
std::string LetterSprite::frameNameFor(int state, bool pressed, const std::string& letter) {
    // A state outside the known ones shows the neutral picture.
    const char* colour =
        state >= rules::kNeutral && state <= rules::kOppProtected ? kColours[state] : kColours[0];
    return std::string(colour) + (pressed ? "_p_" : "_n_") + letter + ".png";
}

void LetterSprite::updateLetterSpriteState(int state) {
    setLetterSpriteState(state);
    // Without a letter the tile shows "A", while getLetter still returns null.
    setBackgroundFile(frameNameFor(state, false, letter ? letter->getText() : "A"));
}

void LetterSprite::setLetterSpriteHighlight(bool on) {
    if (on) {
        setBackgroundFile(
            frameNameFor(getLetterSpriteState(), true, letter ? letter->getText() : "A"));
    } else {
        updateLetterSpriteState(getLetterSpriteState());
    }
}

void LetterSprite::setBackgroundFile(const std::string& frameName) {
    // A missing frame keeps the picture shown so far. A new picture keeps
    // the tile's size, which is also its touch area.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        Size size = getContentSize();
        setDisplayFrame(frame);
        setContentSize(size);
    }
}

void LetterSprite::runHightLightAction() {
    float r = static_cast<float>(lrand48());
    // Only whether k is odd matters. A draw of 1500000000 gives about 6.98, so k is 6 and the tile
    // shrinks first, then grows.
    int k = static_cast<int>(r / 2147483648.0f * 10.0f);
    setLetterSpriteHighlight(true);
    float first = k % 2 == 1 ? 1.2f : 0.8f;
    float second = k % 2 == 1 ? 0.8f : 1.2f;
    Action* wobble = Sequence::create(ScaleTo::create(0.3f, first), ScaleTo::create(0.3f, second),
                                      ScaleTo::create(0.4f, 1.0f),
                                      CallFunc::create([this] { stopRunHightLightAction(); }));
    wobble->setTag(kHighlightTag);
    runAction(wobble);
}

// Stopping the action skips its final callback, so the normal picture is restored here. With no
// wobble running, a highlight set by other means stays on.
void LetterSprite::cancelHightLightAction() {
    if (getActionByTag(kHighlightTag)) {
        stopActionByTag(kHighlightTag);
        stopRunHightLightAction();
    }
}

void LetterSprite::stopRunHightLightAction() {
    setLetterSpriteHighlight(false);
}
