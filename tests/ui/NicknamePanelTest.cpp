/*
 * Opens the nickname panel on a bare layer and checks its layout, its typing and what closing it
 * returns. show() takes a tag, a prompt, a placeholder and a submit callback, and returns the text
 * field already attached to the keyboard. Tests then type through the director's input method or
 * tap the button. close() needs the same owner and tag together with that field, gives back the
 * typed text and takes the panel off the owner.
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

    auto* backdrop = dynamic_cast<ColorLayer*>(owner->getChildByTag(2012));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getZOrder(), 10);
    EXPECT_EQ(backdrop->getOpacity(), 100);
    EXPECT_EQ(backdrop->getContentSize().width, 720);
    // The backdrop dims the full width of the screen, and its first child is the card that holds
    // everything else.
    Node* card = backdrop->getChildren().front();
    EXPECT_EQ(card->getContentSize().width, 680);
    EXPECT_EQ(card->getContentSize().height, 640);
    EXPECT_EQ(card->getPosition().x, 360);
    EXPECT_NEAR(card->getPosition().y, 853.333, 1e-3);

    // Children in order: picture, icon, prompt, input frame, field, menu, caption.
    std::vector<Point> expected = {{340, 560}, {340, 450}, {340, 360}, {340, 280},
                                   {340, 280}, {340, 160}, {340, 160}};
    // Stops here on a wrong count, since the loop and the prompt lookup below index the children
    // directly.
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
    tap(ok);
    EXPECT_EQ(submitted, 1);
}

TEST_F(NicknamePanelTest, TypingReturnThenOkGivesTheTypedText) {
    Layer* owner = Layer::create();
    runWith(owner);
    // The callback may be null when nothing is to happen on submit.
    TextField* field = NicknamePanel::show(owner, {1000, "Write An New Nickname!", "Ann", nullptr});
    InputMethod* keyboard = Director::getInstance()->getInputMethod();
    keyboard->insertText("Bo");
    keyboard->insertText(std::string(300, 'x'));
    keyboard->deleteBackward();
    // Return closes the keyboard without closing the panel, and the line break does not become
    // part of the text.
    keyboard->insertText("\n");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_NE(owner->getChildByTag(1000), nullptr);
    // 2 + 300 letters less the deleted one leaves 301, so a name of this length is not cut.
    EXPECT_EQ(NicknamePanel::close(owner, 1000, field), "Bo" + std::string(299, 'x'));
    EXPECT_EQ(owner->getChildByTag(1000), nullptr);
}

TEST_F(NicknamePanelTest, UntouchedFieldIsEmptyNotThePlaceholder) {
    Layer* owner = Layer::create();
    runWith(owner);
    TextField* field = NicknamePanel::show(owner, {1000, "Write An New Nickname!", "Ann", nullptr});
    // "Ann" is only a placeholder, so a caller can tell an untouched field by its empty result.
    EXPECT_EQ(NicknamePanel::close(owner, 1000, field), "");
    // Closing with the keyboard still open must detach the field, or the input method would keep
    // pointing at one whose panel is gone.
    EXPECT_EQ(Director::getInstance()->getInputMethod()->getAttachedField(), nullptr);
}

} // namespace
