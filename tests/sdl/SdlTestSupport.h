#pragma once

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontAliases.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct SDL_Surface;

// SDL without a display or a sound card: the dummy drivers, chosen before
// SDL starts.
inline void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Clean engine singletons around every test, a test clock, the generated
// resources (fonts) on the search path and a folder of its own.
class SdlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void resetEngine();

    std::string file(const std::string& name) const { return folder + "/" + name; }

    TestClock clock;
    std::string folder;
};

inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a)
               << ")";
}

// Equal within `tolerance` on every channel (scaling and blending round).
::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance = 6);

// One pixel of any surface, in RGBA.
Color4B pixelAt(SDL_Surface* picture, int x, int y);

// A PNG of coloured blocks: `rows` of equal-width blocks, top row first.
void writeBlocksPng(const std::string& path, int width, int height,
                    const std::vector<std::vector<Color4B>>& rows);
