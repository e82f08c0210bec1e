/*
 * Opens the About page on top of another scene and checks its layout at several screen widths,
 * then its input. The layout tests set the design width before the view is created, so that
 * positions are worked out for that width. The input test shows that touches have no effect and
 * that the back key is the way out.
 */
#include "SecondaryScreenFixture.h"

#include "engine/Label.h"
#include "screens/AboutView.h"

namespace {

class AboutViewTest : public SecondaryScreenFixture, public testing::WithParamInterface<float> {};

TEST_P(AboutViewTest, LinesStayCentredAsWideAsTheScreen) {
    const float w = GetParam();
    Director::getInstance()->setDesignResolutionSize(w, 1280);
    AboutView* view = AboutView::create();
    push(view->getScene());
    EXPECT_EQ(view->getColor4B(), (Color4B{224, 224, 224, 255}));

    const auto& children = view->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->getPosition(), (Point{w / 2, 850}));
    EXPECT_EQ(children[0]->getContentSize(), (Size{300, 300}));

    struct Line {
        const char* text;
        float size;
        float y;
    };
    const Line lines[] = {{"Version: 1.1", 30, 400},
                          {"https://glyphmoor.invalid/", 30, 300},
                          {"MIT License", 20, 200}};
    // Child 0 is the picture checked above, so line i is child i + 1.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(lines[i].text);
        auto* label = dynamic_cast<Label*>(children[i + 1].get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), lines[i].text);
        EXPECT_EQ(label->getFontSize(), lines[i].size);
        EXPECT_EQ(label->getFontName(), "");
        EXPECT_EQ(label->getColor(), (Color3B{0, 0, 0}));
        EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);
        EXPECT_EQ(label->getDimensions().width, w);
        EXPECT_EQ(label->getContentSize(), (Size{w, 40}));
        EXPECT_EQ(label->getPosition(), (Point{w / 2, lines[i].y}));
        // A label as wide as the screen and centred on it must start at the left edge: at width
        // 600, 300 - 600 / 2 = 0.
        EXPECT_EQ(label->getBoundingBox().getMinX(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, AboutViewTest, testing::Values(720.0f, 600.0f, 900.0f));

using AboutViewInputTest = SecondaryScreenFixture;

TEST_F(AboutViewInputTest, TouchesDoNothingAndTheBackKeySlidesBack) {
    AboutView* view = AboutView::create();
    // Holds a reference because the view is still read after the back key has removed its scene.
    RefPtr<AboutView> keep(view);
    push(view->getScene());
    for (Point at : {Point{360, 850}, Point{360, 400}, Point{40, 1200}, Point{360, 640}}) {
        tap(at);
    }
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    // The calls were not cleared after the push, so opening the page must not have called the host
    // either.
    EXPECT_TRUE(host.getCalls().empty());

    pressBackKey();
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_FALSE(view->isKeypadEnabled() && view->isRunning());
    EXPECT_TRUE(backAtBottom());
    // False means that no handler took the key, so the page has given it up.
    EXPECT_FALSE(Director::getInstance()->getKeypadDispatcher()->keyBack());
}

} // namespace
