/*
 * Checks the bubble that carries short messages: its size from the byte count, its timed pop-up
 * and removal, and its wrapping and placing on the screen. Most tests put a layer on with runWith,
 * show a message, let time pass with wait or step and then look at the layer's children. A bubble
 * is a child of that layer only while it lives, so the number of children tells which messages are
 * still up.
 */
#include "ScreenFixture.h"

#include "engine/Layer.h"
#include "engine/TextLayout.h"
#include "ui/UFOView.h"

#include <cmath>

namespace {

using FloatingMessageTest = ScreenFixture;

TEST(BubbleSizeTest, GrowsWithTheBytesOfTheText) {
    struct Case {
        size_t bytes;
        float width;
        float height;
    };
    // The rows fit 35 units of width per byte, held between 100 and 300: 2 bytes would give 70 and
    // get 100, 3 give 105, 9 would give 315 and get 300. Once the width is capped the height grows
    // from 67 by the uncapped width times 35/300: for 9 bytes 315 * 35 / 300 = 36.75, hence
    // 103.75.
    const Case cases[] = {
        {0, 100, 67}, {1, 100, 67},      {2, 100, 67},         {3, 105, 67},
        {8, 280, 67}, {9, 300, 103.75f}, {10, 300, 107.8333f}, {20, 300, 148.6667f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Size size = UFOView::bubbleSizeFor(c.bytes);
        EXPECT_FLOAT_EQ(size.width, c.width);
        // The expected heights are rounded to four decimals, so they are compared with a
        // tolerance.
        EXPECT_NEAR(size.height, c.height, 1e-3);
    }
}

TEST_F(FloatingMessageTest, PopsUpSettlesAndRemovesItselfAfterTwoAndAHalfSeconds) {
    Layer* screen = Layer::create();
    runWith(screen);
    UFOView* view = UFOView::create();
    ASSERT_NE(view, nullptr);
    // Accented letters count by their bytes: 5 letters, 10 bytes.
    view->showWithContentAndPostion(String::create("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"),
                                    Point{360, 640});
    screen->addChild(view);
    EXPECT_FLOAT_EQ(view->getContentSize().width, 300);
    EXPECT_NEAR(view->getContentSize().height, 107.8333, 1e-3);
    EXPECT_EQ(view->getPosition().x, 360);
    // Half of the 300 width, which centres the label; its 290 width leaves 5 units on either side.
    EXPECT_EQ(view->getLabel()->getPosition().x, 150);
    EXPECT_EQ(view->getLabel()->getDimensions().width, 290);

    // A frame of no length applies the start of the animation, where the bubble is at a tenth of
    // its size.
    step(0);
    EXPECT_NEAR(view->getScale(), 0.1, 1e-6);
    // The bubble overshoots to 1.1 before settling, and this peak is what the on-screen test
    // measures.
    wait(0.6);
    EXPECT_NEAR(view->getScale(), 1.1, 1e-4);
    // Brings the total to 2.0 seconds: settled at full size and still on the layer.
    wait(0.3 + 0.3 + 0.3 + 0.5);
    EXPECT_NEAR(view->getScale(), 1.0, 1e-4);
    EXPECT_EQ(view->getParent(), screen);
    // Reaches 2.5 seconds; the empty frame after it lets the removal due at that moment take
    // place.
    wait(0.5);
    step(0);
    EXPECT_TRUE(screen->getChildren().empty());
}

TEST_F(FloatingMessageTest, TwoMessagesEachRunTheirOwnCourse) {
    Layer* screen = Layer::create();
    runWith(screen);
    showFloatingMessage(screen, "first");
    wait(1.0);
    showFloatingMessage(screen, "second");
    EXPECT_EQ(screen->getChildren().size(), 2u);
    // Now at 2.6 seconds: the first message is past its 2.5, the second is only 1.6 old.
    wait(1.6);
    EXPECT_EQ(screen->getChildren().size(), 1u);
    // The second is now 2.6 seconds old and gone too, so its clock started when it was shown.
    wait(1.0);
    EXPECT_TRUE(screen->getChildren().empty());
}

TEST_F(FloatingMessageTest, LeavingTheScreenLeavesNoBubbleBehind) {
    Layer* first = Layer::create();
    runWith(first);
    showFloatingMessage(first, "Connect to server error");
    wait(0.5);
    // The extra reference keeps the bubble alive after its scene is replaced, so that it can still
    // be asked whether it is visible.
    RefPtr<Node> bubble = first->getChildren().front().get();
    Layer* second = Layer::create();
    Scene* next = Scene::create();
    next->addChild(second);
    Director::getInstance()->replaceScene(next);
    // Longer than a bubble's whole course, so one that carried on into the new scene would have
    // had time to show itself.
    wait(3);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(second->getChildren().empty());
}

// Where each laid-out line ends in the message: whole words only, so at a
// space or newline of the message, after a hyphen, or at its end.
::testing::AssertionResult breaksBetweenWords(const std::string& message, const Label* label) {
    const TextLayout& layout = label->getLayout();
    // Position in the message just after the last matched line. It advances only over text that
    // was found there, so it never passes the end.
    size_t at = 0;
    for (const TextLine& line : layout.lines) {
        // Spaces and newlines at a break belong to no line. For "Not a word" split after "Not a",
        // the position goes from 5 to 6 before "word" is compared.
        while (at < message.size() && (message[at] == ' ' || message[at] == '\n')) {
            ++at;
        }
        std::string_view text = layout.lineText(line);
        if (message.compare(at, text.size(), text) != 0) {
            return ::testing::AssertionFailure() << "line \"" << text << "\" is not in the message";
        }
        at += text.size();
        // After "Montgomery-" the last matched character is a hyphen, which passes; after "Mont"
        // the next one is "g", which fails.
        bool betweenWords = at == message.size() || message[at] == ' ' || message[at] == '\n' ||
                            message[at - 1] == '-';
        if (!text.empty() && !betweenWords) {
            return ::testing::AssertionFailure() << "line \"" << text << "\" ends inside a word";
        }
    }
    return ::testing::AssertionSuccess();
}

struct BubbleCase {
    const char* text;
    // From the top right corner of the screen, in design units.
    float fromRight;
    float fromTop;
};

TEST_F(FloatingMessageTest, LongWordsAndNamesWrapBetweenWordsAndStayOnTheScreen) {
    const BubbleCase cases[] = {
        {"You Played CHLOROFLUOROCARBONS", 540, 90},
        {"You Played MALNOURISHMENTS", 540, 90},
        {"Montgomery-Smythe joined this match\n", 360, 640},
        {"Waiting For Turn", 180, 90},
        {"create match error:the server could not find an opponent", 520, 1080},
        {"Your Turn", 10, 10},
    };
    // The cases give distances from the top right corner, so they are turned into points with the
    // actual visible size.
    Size screenSize = Director::getInstance()->getVisibleSize();
    for (const BubbleCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new layer for each case, so the single child found below is the bubble of this
        // message.
        Layer* screen = Layer::create();
        runWith(screen);
        showFloatingMessage(screen, c.text,
                            Point{screenSize.width - c.fromRight, screenSize.height - c.fromTop});
        ASSERT_EQ(screen->getChildren().size(), 1u);
        auto* view = static_cast<UFOView*>(screen->getChildren().front().get());
        EXPECT_TRUE(breaksBetweenWords(c.text, view->getLabel()));

        Size bubble = view->getContentSize();
        Size text = view->getLabel()->getContentSize();
        // Each line is measured by itself, because a word too long to wrap shows up in its line's
        // width.
        for (const TextLine& line : view->getLabel()->getLayout().lines) {
            EXPECT_LE(line.width, bubble.width);
        }
        EXPECT_LE(text.height, bubble.height);

        wait(0.6); // at its largest
        // The box includes the scale, so a 300-wide bubble counts as 330 here. A bubble that fits
        // at its peak fits at its smaller sizes around the same point. "Your Turn", asked for 10
        // units from both edges, must be moved inwards to pass.
        Rect box = view->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0);
        EXPECT_GE(box.getMinY(), 0);
        EXPECT_LE(box.getMaxX(), screenSize.width);
        EXPECT_LE(box.getMaxY(), screenSize.height);
    }
}

// A message that fits on one line keeps the height its bytes give; a
// longer one grows only as far as its lines need.
TEST_F(FloatingMessageTest, ABubbleGrowsOnlyWhenItsTextDoesNotFit) {
    const char* oneLine[] = {"Your Turn", "Waiting For Turn", "Not a word", "You Win"};
    for (const char* text : oneLine) {
        SCOPED_TRACE(text);
        Layer* screen = Layer::create();
        runWith(screen);
        showFloatingMessage(screen, text);
        auto* view = static_cast<UFOView*>(screen->getChildren().front().get());
        // The equality below holds only for a single line, so a text that wrapped stops the test
        // here.
        ASSERT_EQ(view->getLabel()->getLineCount(), 1u);
        EXPECT_FLOAT_EQ(view->getContentSize().height,
                        UFOView::bubbleSizeFor(std::string_view(text).size()).height);
        EXPECT_LE(view->getLabel()->getLayout().lineHeight, view->getContentSize().height);
    }
    Layer* screen = Layer::create();
    runWith(screen);
    // Seven bytes on four lines.
    const std::string many = "A\nB\nC\nD";
    showFloatingMessage(screen, many);
    auto* view = static_cast<UFOView*>(screen->getChildren().front().get());
    const Label* label = view->getLabel();
    // By bytes alone 7 give a height of 67, too little for four lines.
    EXPECT_GT(view->getContentSize().height, UFOView::bubbleSizeFor(many.size()).height);
    const float text = label->getLayout().lineHeight * static_cast<float>(label->getLineCount());
    // The height must lie between four and five line heights: room for the text plus a margin of
    // less than one line.
    EXPECT_GT(view->getContentSize().height, text);
    EXPECT_LT(view->getContentSize().height, text + label->getLayout().lineHeight);
}

TEST_F(FloatingMessageTest, NoArtNoBubble) {
    // Without the frames create() returns null, and showing a message must cope with that by
    // adding nothing.
    SpriteFrameCache::removeSpriteFrames();
    EXPECT_EQ(UFOView::create(), nullptr);
    Layer* screen = Layer::create();
    runWith(screen);
    showFloatingMessage(screen, "hello");
    EXPECT_TRUE(screen->getChildren().empty());
}

} // namespace
