/*
 * Puts the engine's singletons and SDL into a known state around a test, and makes and judges its
 * pictures. SetUp chooses the drivers, resets the engine, then sets up the fresh Director and
 * FileUtils and creates a temporary folder; TearDown resets the engine before it closes SDL, then
 * deletes the folder. A test writes its source pictures with writeBlocksPng, lets the engine draw
 * them, and compares the pixels through colorNear, with pixelAt reading those of a plain surface.
 */
#include "SdlTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

// Runs on both sides of a test, so state left by other code in the process does not reach it and
// its own does not stay behind.
void SdlTest::resetEngine() {
    Director::setStartupDesignSize(Size{720, 1280});
    Director::reset();
    NotificationCenter::reset();
    FileUtils::reset();
    SpriteFrameCache::removeSpriteFrames();
    FontAliases::reset();
    Audio::reset();
}

void SdlTest::SetUp() {
    useDummyDrivers();
    resetEngine();
    Director::getInstance()->setClock(&clock);
    FileUtils::getInstance()->setSearchPaths({GLYPHMOOR_RESOURCE_DIR});
    std::string pattern =
        (std::filesystem::temp_directory_path() / "glyphmoor-sdl-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer. On
    // failure the folder stays empty and the check below stops the test.
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    ASSERT_FALSE(folder.empty());
}

void SdlTest::TearDown() {
    resetEngine();
    // Whatever a test started of SDL (audio, events) ends with it.
    SDL_Quit();
    // With an error code, a folder that cannot be deleted does not throw out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance) {
    auto near = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

Color4B pixelAt(SDL_Surface* picture, int x, int y) {
    // RGBA32 means the bytes r, g, b, a in memory on any byte order, which is what the indexing
    // below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are pitch bytes apart, which may be more than 4 * width. The caller must keep x and y
    // inside the picture.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Color4B color{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return color;
}

void writeBlocksPng(const std::string& path, int width, int height,
                    const std::vector<std::vector<Color4B>>& rows) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // Whole division: 32 pixels in 2 rows make 16 each. Sizes should divide evenly, as leftover
    // pixels stay unfilled, and neither the list nor a row may be empty.
    int rowHeight = height / static_cast<int>(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        int blockWidth = width / static_cast<int>(rows[r].size());
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Color4B& color = rows[r][c];
            SDL_Rect block{static_cast<int>(c) * blockWidth, static_cast<int>(r) * rowHeight,
                           blockWidth, rowHeight};
            SDL_FillRect(surface, &block,
                         SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        }
    }
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}
