#include "ScreenFixture.h"

#include "engine/Layer.h"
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
    const Case cases[] = {
        {0, 100, 67}, {1, 100, 67},      {2, 100, 67},         {3, 105, 67},
        {8, 280, 67}, {9, 300, 103.75f}, {10, 300, 107.8333f}, {20, 300, 148.6667f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Size size = UFOView::bubbleSizeFor(c.bytes);
        EXPECT_FLOAT_EQ(size.width, c.width);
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
    EXPECT_EQ(view->getLabel()->getPosition().x, 150);
    EXPECT_EQ(view->getLabel()->getDimensions().width, 290);

    step(0);
    EXPECT_NEAR(view->getScale(), 0.1, 1e-6);
    wait(0.6);
    EXPECT_NEAR(view->getScale(), 1.1, 1e-4);
    wait(0.3 + 0.3 + 0.3 + 0.5);
    EXPECT_NEAR(view->getScale(), 1.0, 1e-4);
    EXPECT_EQ(view->getParent(), screen);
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
    wait(1.6);
    EXPECT_EQ(screen->getChildren().size(), 1u);
    wait(1.0);
    EXPECT_TRUE(screen->getChildren().empty());
}

TEST_F(FloatingMessageTest, LeavingTheScreenLeavesNoBubbleBehind) {
    Layer* first = Layer::create();
    runWith(first);
    showFloatingMessage(first, "Connect to server error");
    wait(0.5);
    RefPtr<Node> bubble = first->getChildren().front().get();
    Layer* second = Layer::create();
    Scene* next = Scene::create();
    next->addChild(second);
    Director::getInstance()->replaceScene(next);
    wait(3);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(second->getChildren().empty());
}

TEST_F(FloatingMessageTest, NoArtNoBubble) {
    SpriteFrameCache::removeSpriteFrames();
    EXPECT_EQ(UFOView::create(), nullptr);
    Layer* screen = Layer::create();
    runWith(screen);
    showFloatingMessage(screen, "hello");
    EXPECT_TRUE(screen->getChildren().empty());
}

} // namespace
