// A stretched nine-slice picture drawn off screen must show no seam along
// its slice edges: the picture is a gentle gradient packed in a sheet among
// white neighbours, so any sample from outside its frame, a gap or a doubled
// edge stands out as a line.

#include "SdlTestSupport.h"

#include "engine/ColorLayer.h"
#include "engine/NineSliceSprite.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The frame inside the sheet, and how much its colour changes per texel.
constexpr int kSheetSize = 128;
constexpr int kFrameX = 33;
constexpr int kFrameY = 17;
constexpr int kFrameWidth = 61;
constexpr int kFrameHeight = 31;
constexpr int kStep = 4;

Color4B gradientAt(int x, int y) {
    return {static_cast<uint8_t>(10 + kStep * x), static_cast<uint8_t>(250 - kStep * y), 90, 255};
}

void writeSheet(const std::string& path) {
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kSheetSize, kSheetSize, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(sheet, nullptr);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 255, 255, 255, 255));
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            Color4B c = gradientAt(x, y);
            auto* row = static_cast<uint8_t*>(sheet->pixels) + (kFrameY + y) * sheet->pitch;
            uint8_t* p = row + (kFrameX + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    ASSERT_EQ(IMG_SavePNG(sheet, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(sheet);
}

int channelDistance(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct SeamCase {
    const char* name;
    float scale; // picture pixels per design unit
    Size preferred;
    Point position;
};

const SeamCase kSeamCases[] = {
    {"phone size, wide button", 1.0f, {407, 115}, {360, 480}},
    {"phone size, square icon", 1.0f, {114, 114}, {180.5f, 1190.25f}},
    {"small window, wide button", 405.0f / 720, {407, 115}, {360, 480}},
    {"small window, alert button", 405.0f / 720, {520, 66}, {360.3f, 700.7f}},
    {"small window, natural size", 405.0f / 720, {61, 31}, {200, 200}},
};

class SdlNineSliceTest : public SdlTest {};

TEST_F(SdlNineSliceTest, StretchedPicturesShowNoSeams) {
    for (const SeamCase& c : kSeamCases) {
        SCOPED_TRACE(c.name);
        auto made = SdlOffscreen::create(c.scale, false);
        ASSERT_TRUE(made) << made.getError();
        std::unique_ptr<SdlOffscreen> offscreen = std::move(*made);
        writeSheet(file("sheet.png"));
        Texture* sheet =
            Director::getInstance()->getTextureLoader()->loadTexture(file("sheet.png"));
        ASSERT_NE(sheet, nullptr);
        NineSliceSprite* sprite = NineSliceSprite::createWithSpriteFrame(
            SpriteFrame::create(sheet, {{kFrameX, kFrameY}, {kFrameWidth, kFrameHeight}}));
        ASSERT_NE(sprite, nullptr);
        sprite->setPreferredSize(c.preferred);
        sprite->setPosition(c.position);
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create({0, 0, 0, 255}));
        scene->addChild(sprite);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->stepFrame(1.0 / 60);

        // The picture's pixels, two in from its edges (an edge pixel may be
        // partly covered).
        Rect box = sprite->getBoundingBox();
        int left = static_cast<int>(std::ceil(box.getMinX() * c.scale)) + 2;
        int right = static_cast<int>(std::floor(box.getMaxX() * c.scale)) - 2;
        float pictureHeight = static_cast<float>(offscreen->getHeight());
        int top = static_cast<int>(std::ceil(pictureHeight - box.getMaxY() * c.scale)) + 2;
        int bottom = static_cast<int>(std::floor(pictureHeight - box.getMinY() * c.scale)) - 2;
        ASSERT_LT(left + 4, right);
        ASSERT_LT(top + 4, bottom);
        // Neighbouring pixels can be at most a texel or two apart (two when
        // the picture is drawn smaller than its frame), never more.
        int allowed = 2 * kStep + 2;
        int worst = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                Color4B here = offscreen->readPixelAt(x, y);
                worst = std::max(worst, channelDistance(here, offscreen->readPixelAt(x + 1, y)));
                worst = std::max(worst, channelDistance(here, offscreen->readPixelAt(x, y + 1)));
            }
        }
        EXPECT_LE(worst, allowed);
        offscreen.reset();
        Director::reset();
        Director::getInstance()->setClock(&clock);
    }
}

} // namespace
