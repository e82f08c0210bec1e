/*
 * Checks the nickname card from opening to closing. NicknamePanel::show puts a tagged backdrop
 * with the card on the owner and returns the text field with the keyboard attached; the tests then
 * type through the Director's InputMethod. NicknamePanel::close takes the same owner, tag and
 * field, gives back the typed text and removes the backdrop.
 */
#include "ScreenFixture.h"

#include "engine/ColorLayer.h"
#include "engine/InputMethod.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "ui/NicknamePanel.h"

namespace {

using NicknamePanelTest = ScreenFixture;

TEST_F(NicknamePanelTest, BuildsTheCardWithTheKeyboardOpen) {
    Layer* owner = Layer::create();
    runWith(owner);
    int submitted = 0;
    TextField* field =
        NicknamePanel::show(owner, {2012, "Please Write Your Nickname!", "", [&] { ++submitted; }});
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isAttachedWithIME());

    // The tag passed to show() ends up on the backdrop, which is how the owner finds it again; the
    // card is the backdrop's first child.
    auto* backdrop = dynamic_cast<ColorLayer*>(owner->getChildByTag(2012));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getZOrder(), 10);
    EXPECT_EQ(backdrop->getOpacity(), 100);
    EXPECT_EQ(backdrop->getContentSize().width, 720);
    Node* card = backdrop->getChildren().front();
    EXPECT_EQ(card->getContentSize().width, 680);
    EXPECT_EQ(card->getContentSize().height, 640);
    EXPECT_EQ(card->getPosition().x, 360);
    EXPECT_NEAR(card->getPosition().y, 853.333, 1e-3);

    // Children in order: picture, icon, prompt, input frame, field, menu, caption.
    std::vector<Point> expected = {{340, 560}, {340, 450}, {340, 360}, {340, 280},
                                   {340, 280}, {340, 160}, {340, 160}};
    // Must stop the test on a mismatch, since the loop indexes the children by this table.
    ASSERT_EQ(card->getChildren().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(card->getChildren()[i]->getPosition().x, expected[i].x);
        EXPECT_EQ(card->getChildren()[i]->getPosition().y, expected[i].y);
    }
    auto* prompt = dynamic_cast<Label*>(card->getChildren()[2].get());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getString(), "Please Write Your Nickname!");
    EXPECT_EQ(prompt->getFontName(), "androgynetb.ttf");

    // "Ok" is pressed on the card: at (340, 160) in card space.
    Point ok = card->convertToWorldSpace(Point{340, 160});
    // The tap needs the point in world space, hence the conversion from the card's own
    // coordinates.
    tap(ok);
    EXPECT_EQ(submitted, 1);
}

TEST_F(NicknamePanelTest, TypingReturnThenOkGivesTheTypedText) {
    Layer* owner = Layer::create();
    runWith(owner);
    TextField* field = NicknamePanel::show(owner, {1000, "Write An New Nickname!", "Ann", nullptr});
    InputMethod* keyboard = Director::getInstance()->getInputMethod();
    keyboard->insertText("Bo");
    // Only 62 of the 300 fit after "Bo" to make 64 bytes. The deletion then takes one, leaving 61;
    // had the surplus been kept, 299 would remain.
    keyboard->insertText(std::string(300, 'x'));
    keyboard->deleteBackward();
    keyboard->insertText("\n");
    // Return only lets go of the keyboard: it adds nothing to the text, and the card stays until
    // close() is called.
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_NE(owner->getChildByTag(1000), nullptr);
    // At most 64 bytes are taken.
    EXPECT_EQ(NicknamePanel::close(owner, 1000, field), "Bo" + std::string(61, 'x'));
    EXPECT_EQ(owner->getChildByTag(1000), nullptr);
}

// However long the name, the field stays on one line inside its frame,
// clear of the prompt above and the button below.
TEST_F(NicknamePanelTest, ALongNameStaysInsideTheFieldsFrame) {
    Layer* owner = Layer::create();
    runWith(owner);
    TextField* field = NicknamePanel::show(owner, {1000, "Write An New Nickname!", "", nullptr});
    // The most bytes the field takes, in a wide letter, to get a very long line.
    Director::getInstance()->getInputMethod()->insertText(std::string(64, 'W'));
    Node* card = owner->getChildByTag(1000)->getChildren().front();
    // The indexes follow the order checked in the first test. All these nodes and the field are
    // children of the card, so their boxes share one coordinate space.
    const Rect prompt = card->getChildren()[2]->getBoundingBox();
    const Rect frame = card->getChildren()[3]->getBoundingBox();
    const Rect button = card->getChildren()[6]->getBoundingBox(); // the caption on the button
    Label* shown = field->getLabel();
    // Has to hold before lines[0] is read below.
    ASSERT_EQ(shown->getLineCount(), 1u);
    const Rect text = field->getBoundingBox();
    const float lineWidth = shown->getLayout().lines[0].width;
    EXPECT_LE(lineWidth, frame.size.width);
    EXPECT_GE(text.getMinY(), frame.getMinY());
    EXPECT_LE(text.getMaxY(), frame.getMaxY());
    EXPECT_GE(text.getMinX(), frame.getMinX());
    EXPECT_LE(text.getMaxX(), frame.getMaxX());
    // Y grows upwards: the prompt sits above the field and the button below it.
    EXPECT_LT(text.getMaxY(), prompt.getMinY());
    EXPECT_GT(text.getMinY(), button.getMaxY());
}

TEST_F(NicknamePanelTest, UntouchedFieldIsEmptyNotThePlaceholder) {
    Layer* owner = Layer::create();
    runWith(owner);
    TextField* field = NicknamePanel::show(owner, {1000, "Write An New Nickname!", "Ann", nullptr});
    // "Ann" is only displayed as a hint, so closing without typing must return an empty name.
    EXPECT_EQ(NicknamePanel::close(owner, 1000, field), "");
    // No return was typed here, so close() itself has to detach the field from the keyboard.
    EXPECT_EQ(Director::getInstance()->getInputMethod()->getAttachedField(), nullptr);
}

} // namespace
