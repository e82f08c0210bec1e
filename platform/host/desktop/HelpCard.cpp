/*
 * Builds the rules overlay from measurements: both labels are made first, their sizes give the
 * card its height, and the card is then created, placed and filled. The text and card pointers are
 * set during init, so the getters return null before it has run. Touch handling rests on the
 * card's final box, scale included.
 */
#include "host/desktop/HelpCard.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Touch.h"
#include "host/desktop/CardBackground.h"
#include "host/desktop/HostStyle.h"

namespace {

constexpr float kTitleSize = 25 * HostStyle::kTextSizeUnit;
constexpr float kTextSize = 18 * HostStyle::kTextSizeUnit;
constexpr float kTitleGap = 24;

} // namespace

const char* HelpCard::getRulesText() {
    return "Two players share a board of 25 letter tiles.\n\n"
           "On your turn, spell a word with any tiles of the board, in any order, each tile "
           "at most once, or pass.\n\n"
           "The word must be in the dictionary and must not be part of a word played before "
           "in the match.\n\n"
           "Its tiles become yours: neutral ones, and your opponent's unless they are "
           "protected. A tile is protected while the tiles above, below and beside it all "
           "belong to the same player.\n\n"
           "When no neutral tile is left, the player with more tiles wins.\n\n"
           "On the keyboard: type a letter to take a tile with it, Backspace to put the "
           "last one back, Return to play the word and Escape to clear it.";
}

HelpCard* HelpCard::create() {
    return createAutoreleased<HelpCard>();
}

bool HelpCard::init() {
    if (!Layer::init()) {
        return false;
    }
    // 600 less 36 on both sides leaves 528 units for the text. The zero height passed with it
    // leaves the label's height to its wrapped lines, which is read back below.
    float textWidth = HostStyle::kCardWidth - 2 * HostStyle::kCardPadding;
    Label* title = Label::create(kTitle, "androgynetb.ttf", kTitleSize);
    title->setColor({40, 40, 40});
    text = Label::create(getRulesText(), HostStyle::kDefaultFont, kTextSize, {textWidth, 0},
                         TextHAlignment::Left);
    text->setColor(HostStyle::kTextColor);
    Size titleBox = title->getContentSize();
    Size textBox = text->getContentSize();
    // Padding above and below (72), the title, a gap of 24 and the text.
    float height = 2 * HostStyle::kCardPadding + titleBox.height + kTitleGap + textBox.height;

    Size visible = Director::getInstance()->getVisibleSize();
    card = createCardBackground(HostStyle::kCardFrame, {HostStyle::kCardWidth, height},
                                HostStyle::kCardColor);
    card->setPosition(visible.width / 2, visible.height / 2);
    // Clear of the screen's header and back button at the top.
    float room = visible.height - 2 * 160;
    // A card that is too tall shrinks as a whole, labels included, since they are its children:
    // 1000 units in a room of 800 gives a scale of 0.8.
    if (height > room) {
        card->setScale(room / height);
    }
    addChild(card);
    // From here positions are in the card's own unscaled space, counted from its bottom edge, so
    // top moves down by subtraction.
    float top = height - HostStyle::kCardPadding;
    title->setPosition(HostStyle::kCardWidth / 2, top - titleBox.height / 2);
    card->addChild(title);
    top -= titleBox.height + kTitleGap;
    text->setPosition(HostStyle::kCardWidth / 2, top - textBox.height / 2);
    card->addChild(text);

    setTouchPriority(HostStyle::kCardTouchPriority + 1);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// The bounding box is in the parent's space, which is this layer, hence the conversion. Returning
// false outside the card leaves the touch to others despite swallowing.
bool HelpCard::onTouchBegan(Touch* touch) {
    return card->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch));
}
