/*
 * Types into a text field through the engine's input method and checks the stored text, the label
 * that shows it and the opening and closing of the keyboard. The field's string is what was typed,
 * while the label may show a placeholder or a shortened text in its place. Text reaches a field
 * only while it is attached, and at most one field is attached at a time. The fixture can act as
 * the field's delegate, but only the tests that set it get its answers.
 */
#include "EngineTestSupport.h"

#include "engine/InputMethod.h"
#include "engine/TextField.h"
#include "engine/TextFieldDelegate.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class TextFieldTest : public EngineTest, public TextFieldDelegate {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        // The first argument is the placeholder, not a text: the string starts empty and only the
        // label shows it. The colour set next is for typed text, and the placeholder keeps its
        // own.
        field =
            TextField::create("Ann", {420, 60}, TextHAlignment::Center, "Museo Sans Rounded", 40);
        field->setColor({0, 0, 0});
        scene->addChild(field);
        // Records each opening (true) and closing (false) in order, so a test can tell a keyboard
        // that stayed open from one that closed and opened again.
        ime()->setKeyboardHandler([this](bool open) { keyboard.push_back(open); });
    }
    static InputMethod* ime() { return director()->getInputMethod(); }

    bool onTextFieldShouldInsertText(TextField*, std::string_view text) override {
        // Judges each inserted piece as a whole, so only a piece that is exactly this word is
        // turned down.
        return text != "refused";
    }
    void onTextFieldReturn(TextField*) override { ++returns; }

    Scene* scene = nullptr;
    TextField* field = nullptr;
    std::vector<bool> keyboard;
    int returns = 0;
};

TEST_F(TextFieldTest, PlaceholderShowsUntilSomethingIsTypedAndIsNeverTheText) {
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getLabel()->getString(), "Ann");
    EXPECT_EQ(field->getLabel()->getColor(), TextField::kDefaultPlaceholderColor);
    EXPECT_EQ(field->getContentSize(), (Size{420, 60}));

    ASSERT_TRUE(field->attachWithIME());
    ime()->insertText("Bo");
    ime()->insertText("b");
    EXPECT_EQ(field->getString(), "Bob");
    EXPECT_EQ(field->getLabel()->getString(), "Bob");
    EXPECT_EQ(field->getLabel()->getColor(), (Color3B{0, 0, 0}));
    for (int i = 0; i < 3; ++i) {
        // Takes off one letter per call. With the last one gone the label must return to the
        // placeholder.
        ime()->deleteBackward();
    }
    ime()->deleteBackward(); // nothing left: harmless
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getLabel()->getString(), "Ann");
}

TEST_F(TextFieldTest, TypingHasNoFilterOrLimitAndDeletesWholeCharacters) {
    field->attachWithIME();
    std::string longName(500, 'x');
    ime()->insertText(longName);
    // The piece ends in a two-byte letter, a space and a four-byte character. The first delete
    // must take all four bytes and the third both bytes of the letter, or the string would end in
    // broken UTF-8.
    ime()->insertText("Zo\xc3\xab \xf0\x9f\x98\x80");
    ime()->deleteBackward();
    EXPECT_EQ(field->getString(), longName + "Zo\xc3\xab ");
    ime()->deleteBackward();
    ime()->deleteBackward();
    EXPECT_EQ(field->getString(), longName + "Zo");
}

TEST_F(TextFieldTest, AByteLimitStopsTypingBetweenCharacters) {
    field->setMaxBytes(8);
    field->attachWithIME();
    ime()->insertText("Zo\xc3\xab");
    // Four bytes are taken and abc makes seven. The two-byte letter would make nine, over the
    // limit of 8, so typing stops before it, and the "!" behind it is dropped too although one
    // byte was still free.
    ime()->insertText("abc\xc3\xab!");
    // The literal is split because a hex escape runs on through every hex digit: written together,
    // the letters abc would become part of the escape.
    EXPECT_EQ(field->getString(), "Zo\xc3\xab"
                                  "abc");
    ime()->insertText("d");
    ime()->insertText("e");
    EXPECT_EQ(field->getString(), "Zo\xc3\xab"
                                  "abcd");
    ime()->deleteBackward();
    // After the delete seven bytes are used, so a two-byte letter does not fit where a one-byte
    // letter did.
    ime()->insertText("\xc3\xab");
    EXPECT_EQ(field->getString(), "Zo\xc3\xab"
                                  "abc");
}

// However much is typed, the field draws one line inside its width: the
// end of a typed text (where the typing goes on), the start of a placeholder.
TEST_F(TextFieldTest, ALongTextStaysOneLineInsideTheField) {
    const std::string wide(64, 'W');
    field->setPlaceholder(wide);
    struct Case {
        const char* name;
        std::function<void()> act;
        bool keepsEnd;
    };
    // The order matters: the placeholder can be seen only while nothing has been typed, and the
    // second case leaves its text in the field.
    const Case cases[] = {
        {"placeholder", [] {}, false},
        {"typed",
         [&] {
             field->attachWithIME();
             ime()->insertText("Zed" + wide + "Bo");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        Label* label = field->getLabel();
        ASSERT_EQ(label->getLineCount(), 1u);
        EXPECT_LE(label->getLayout().lines[0].width, 420);
        EXPECT_EQ(field->getContentSize(), (Size{420, 60}));
        const std::string& shown = label->getString();
        EXPECT_LT(shown.size(), wide.size());
        if (c.keepsEnd) {
            // The ellipsis takes three bytes in UTF-8, hence the 3 here and in the placeholder's
            // branch.
            EXPECT_EQ(shown.substr(0, 3), "\u2026");
            EXPECT_EQ(shown.substr(shown.size() - 4), "WWBo");
        } else {
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
            EXPECT_EQ(shown.substr(0, 2), "WW");
        }
    }
    // Shortening touches the label alone; the field still holds all 3 + 64 + 2 characters.
    EXPECT_EQ(field->getString(), "Zed" + wide + "Bo");
}

TEST_F(TextFieldTest, ReturnKeyClosesTheKeyboardWithoutTyping) {
    field->setDelegate(this);
    field->attachWithIME();
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    // The line break acts as the return key even in the middle of a piece: the text before it is
    // typed, the delegate is told once, the field lets go of the keyboard and the rest is dropped.
    ime()->insertText("Ann\nignored");
    EXPECT_EQ(field->getString(), "Ann");
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    ime()->insertText("more"); // the keyboard is closed: nothing arrives
    EXPECT_EQ(field->getString(), "Ann");
}

TEST_F(TextFieldTest, DelegateMayRefuseText) {
    field->setDelegate(this);
    field->attachWithIME();
    ime()->insertText("refused");
    ime()->insertText("taken");
    EXPECT_EQ(field->getString(), "taken");
}

TEST_F(TextFieldTest, OneFieldAtATimeAndNoneOffStage) {
    TextField* other = TextField::create("", "", 30);
    scene->addChild(other);
    field->attachWithIME();
    // Attaching the second field releases the first without a closing in between, so the record
    // still holds the single opening.
    other->attachWithIME();
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(ime()->getAttachedField(), other);
    EXPECT_EQ(keyboard, std::vector<bool>{true}) << "the keyboard stayed open";

    other->removeFromParent(); // its panel is closed
    EXPECT_FALSE(ime()->isKeyboardOpen());
    // Ends the frame in which the field was removed. The pointer other must not be used from here
    // on.
    director()->stepFrame(0); // the field is gone now
    ime()->insertText("nobody hears this");
    EXPECT_EQ(field->getString(), "");
}

TEST_F(TextFieldTest, FieldWithoutABoxGrowsWithItsText) {
    TextField* free = TextField::create("", "", 20);
    EXPECT_EQ(free->getContentSize(), (Size{0, 0}));
    // Inserted directly, with no keyboard or scene. Four letters at size 20 measure 10 each and
    // the line is 24 high, so the size becomes 40 by 24.
    free->insertText("abcd");
    EXPECT_EQ(free->getContentSize(), (Size{40, 24}));
}

} // namespace
