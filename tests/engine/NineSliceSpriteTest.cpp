/*
 * Checks how a nine-slice sprite sizes itself, cuts its frame into pieces and hands them to the
 * renderer. The layout cases call computePieces directly and reduce the destinations to their
 * distinct edges. The last test draws through a running scene instead and reads source and world
 * rectangles from a RecordingRenderer. Sprites are created by frame name, so the fixture sheet has
 * to be loaded first.
 */
#include "EngineTestSupport.h"
#include "RecordingRenderer.h"

#include "engine/NineSliceSprite.h"
#include "engine/SpriteFrame.h"

namespace {

class NineSliceSpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(loadFixtureSheet());
    }
};

TEST_F(NineSliceSpriteTest, DefaultsToTheFrameSizeAndThirdsAsInsets) {
    EXPECT_EQ(NineSliceSprite::create("missing.png"), nullptr);
    NineSliceSprite* sprite = NineSliceSprite::create("button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), (Size{60, 30}));
    EXPECT_EQ(sprite->getCapInsets(), (Rect{{20, 10}, {20, 10}}));
    EXPECT_EQ(sprite->getAnchorPoint(), (Point{0.5f, 0.5f}));

    // With the anchor in the middle the box starts half a size before the position: 180 - 57 = 123
    // and 1190 - 57 = 1133.
    sprite->setPreferredSize({114, 114});
    sprite->setPosition(180, 1190);
    EXPECT_EQ(sprite->getBoundingBox(), (Rect{{123, 1133}, {114, 114}}));
    sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("tile.png"));
    EXPECT_EQ(sprite->getPreferredSize(), (Size{114, 114})) << "a new picture keeps the size";
}

struct SliceCase {
    const char* name;
    Size preferred;
    // The centre cell in frame units; an empty rectangle gives the default thirds.
    Rect insets;
    // Destination edges across and up, and how many pieces are drawn.
    std::vector<float> columns;
    std::vector<float> rows;
    size_t pieces;
};

class NineSliceLayoutTest : public NineSliceSpriteTest,
                            public ::testing::WithParamInterface<SliceCase> {};

TEST_P(NineSliceLayoutTest, CornersKeepTheirSizeAndTheRestStretches) {
    const SliceCase& test = GetParam();
    NineSliceSprite* sprite = NineSliceSprite::create("button.png", test.insets);
    sprite->setPreferredSize(test.preferred);
    std::array<SpriteQuad, 9> pieces;
    size_t count = sprite->computePieces(pieces);
    ASSERT_EQ(count, test.pieces);
    std::vector<float> columns, rows;
    for (size_t i = 0; i < count; ++i) {
        const Rect& to = pieces[i].destination;
        for (float x : {to.getMinX(), to.getMaxX()}) {
            // Neighbouring pieces share an edge, so repeats are dropped by exact comparison. A gap
            // or overlap between two pieces would leave an extra edge and fail the case.
            if (std::find(columns.begin(), columns.end(), x) == columns.end()) {
                columns.push_back(x);
            }
        }
        for (float y : {to.getMinY(), to.getMaxY()}) {
            if (std::find(rows.begin(), rows.end(), y) == rows.end()) {
                rows.push_back(y);
            }
        }
    }
    std::sort(columns.begin(), columns.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(columns, test.columns);
    EXPECT_EQ(rows, test.rows);
}

// With default insets a 114 wide sprite keeps 20 at both ends, so its edges are 0, 20, 94 and 114.
// At 30 wide two corners of 20 do not fit: they become 15 and 15 with no middle column, and 2 by 2
// pieces remain.
INSTANTIATE_TEST_SUITE_P(
    Sizes, NineSliceLayoutTest,
    ::testing::Values(
        SliceCase{"icon", {114, 114}, {}, {0, 20, 94, 114}, {0, 10, 104, 114}, 9},
        SliceCase{"own insets", {100, 50}, {{5, 4}, {50, 22}}, {0, 5, 95, 100}, {0, 4, 46, 50}, 9},
        SliceCase{"natural size", {60, 30}, {}, {0, 20, 40, 60}, {0, 10, 20, 30}, 9},
        // Too small for two corners: they shrink and the middle row goes.
        SliceCase{"smaller than the corners", {30, 10}, {}, {0, 15, 30}, {0, 5, 10}, 4}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(NineSliceSpriteTest, PiecesTakeTheMatchingPartsOfTheFrame) {
    NineSliceSprite* sprite = NineSliceSprite::create("tile.png"); // {{60,0},{30,40}}
    sprite->setPreferredSize({90, 120});
    sprite->setAnchorPoint({0, 0});
    Scene* scene = runScene();
    scene->addChild(sprite);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    step(0);
    // Pieces run from the bottom left to the top right, so index 4 of the nine is the centre. Its
    // corners are 10 by 40/3, which leaves it 90 - 20 = 70 wide and 120 - 80/3 high.
    ASSERT_EQ(renderer.quads.size(), 9u);
    // Bottom left on screen is the texture's bottom left: rows run downwards there.
    EXPECT_TRUE(rectNear(renderer.quads.front().quad.source, {{60, 80.0f / 3}, {10, 40.0f / 3}}));
    EXPECT_TRUE(rectNear(renderer.quads.front().world, {{0, 0}, {10, 40.0f / 3}}));
    EXPECT_TRUE(rectNear(renderer.quads.back().quad.source, {{80, 0}, {10, 40.0f / 3}}));
    EXPECT_TRUE(rectNear(renderer.quads.back().world, {{80, 120 - 40.0f / 3}, {10, 40.0f / 3}}));
    EXPECT_TRUE(rectNear(renderer.quads[4].world, {{10, 40.0f / 3}, {70, 120 - 80.0f / 3}}))
        << "the middle stretches both ways";
}

} // namespace
