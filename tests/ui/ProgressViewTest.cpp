/*
 * Checks the shared loading overlay on a running screen: it fits and centres itself in the layer
 * it is shown in, repeated shows neither duplicate it nor speed up its spin, and it can change
 * layers and be hidden twice. Each test runs a layer through the fixture, calls the static show
 * and hide functions and reads the outcome from the one shared overlay. Rotation is judged by its
 * change from a start angle, not by a fixed value.
 */
#include "ScreenFixture.h"

#include "engine/Layer.h"
#include "ui/ProgressView.h"

namespace {

using ProgressViewTest = ScreenFixture;

TEST_F(ProgressViewTest, CoversTheLayerAndTurnsAQuarterEveryStep) {
    Layer* screen = Layer::create();
    screen->setContentSize(Size{400, 300});
    runWith(screen);
    ProgressView::showInLayer(screen);
    ProgressView* overlay = ProgressView::getShared();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), screen);
    EXPECT_EQ(overlay->getZOrder(), 100);
    EXPECT_EQ(overlay->getContentSize().width, 400);
    EXPECT_EQ(overlay->getContentSize().height, 300);
    ASSERT_NE(overlay->getLoadingSprite(), nullptr);
    EXPECT_EQ(overlay->getLoadingSprite()->getPosition().x, 200);
    EXPECT_EQ(overlay->getLoadingSprite()->getPosition().y, 150);
    EXPECT_FALSE(overlay->isTouchEnabled());
    step(0);
    float start = overlay->getLoadingSprite()->getRotation();
    wait(1.2);
    // Two quarter turns in 1.2 seconds; the tolerance takes up floating-point error.
    EXPECT_NEAR(overlay->getLoadingSprite()->getRotation() - start, 180, 1e-3);
}

TEST_F(ProgressViewTest, ShowingTwiceKeepsOneOverlayAndOneChain) {
    Layer* screen = Layer::create();
    runWith(screen);
    ProgressView::showInLayer(screen);
    ProgressView::showInLayer(screen);
    ProgressView* overlay = ProgressView::getShared();
    size_t overlays = 0;
    for (const auto& child : screen->getChildren()) {
        overlays += child.get() == overlay;
    }
    EXPECT_EQ(overlays, 1u);
    step(0);
    float start = overlay->getLoadingSprite()->getRotation();
    wait(1.2);
    // A second chain running beside the first would turn the sprite further than these 180
    // degrees.
    EXPECT_NEAR(overlay->getLoadingSprite()->getRotation() - start, 180, 1e-3);
}

TEST_F(ProgressViewTest, MovesBetweenLayersAndHidesOnce) {
    Layer* screen = Layer::create();
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    screen->addChild(a);
    screen->addChild(b);
    runWith(screen);
    ProgressView::showInLayer(a);
    ProgressView::showInLayer(b);
    ProgressView* overlay = ProgressView::getShared();
    EXPECT_EQ(overlay->getParent(), b);
    ProgressView::hiden();
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_FALSE(overlay->getIsAnimating());
    float angle = overlay->getLoadingSprite()->getRotation();
    ProgressView::hiden();
    // Long enough for a chain that was still running to show up as a changed angle.
    wait(1);
    EXPECT_EQ(overlay->getLoadingSprite()->getRotation(), angle);
}

} // namespace
