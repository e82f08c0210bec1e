// The engine itself reads what the generators write: every listed frame comes
// out of the frame cache at its size, and the font names resolve through the
// alias table to the shipped files.

#include "AssetFiles.h"

#include "engine/FileUtils.h"
#include "engine/FontAliases.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

namespace {

// The search paths, the frame cache and the font aliases are shared by the whole process. They are
// reset before each test so that earlier state cannot help it pass, and again afterwards so that
// nothing leaks into the next one.
class EngineLoadTest : public testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({resourceDir().string() + "/"});
        SpriteFrameCache::removeSpriteFrames();
        FontAliases::reset();
    }
    void TearDown() override {
        SpriteFrameCache::removeSpriteFrames();
        FontAliases::reset();
        FileUtils::getInstance()->setSearchPaths({});
    }
};

TEST_F(EngineLoadTest, EveryListedFrameComesOutOfTheFrameCache) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // All sheets are added before the first lookup, because the listed frames are spread over
    // them.
    for (const std::string& sheet : gameSheets()) {
        ASSERT_TRUE(cache->addSpriteFramesWithFile(sheet + ".plist")) << cache->getLastError();
    }
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(listedFrames().empty());
    for (const FrameSpec& listing : listedFrames()) {
        SCOPED_TRACE(listing.name);
        SpriteFrame* frame = cache->getSpriteFrameByName(listing.name);
        ASSERT_NE(frame, nullptr);
        // A rotated frame would be stored with its sides swapped. The original size has to equal
        // the listed size as well, so a frame with trimmed borders fails here.
        EXPECT_FALSE(frame->isRotated());
        EXPECT_EQ(frame->getRect().size.width, listing.width);
        EXPECT_EQ(frame->getRect().size.height, listing.height);
        EXPECT_EQ(frame->getOriginalSize().width, listing.width);
        EXPECT_EQ(frame->getOriginalSize().height, listing.height);
    }
}

TEST_F(EngineLoadTest, FontNamesResolveToShippedFiles) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {{"androgynetb.ttf", "Comfortaa-Bold.ttf"},
                          {"Museo Sans Rounded", "Quicksand-Bold.ttf"},
                          {"", "DejaVuSans.ttf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = FontAliases::getInstance()->resolve(c.name);
        // Only the file name is compared, so the resource directory may lie anywhere; the next
        // check makes sure the resolved path really exists.
        EXPECT_EQ(std::filesystem::path(path).filename(), c.file);
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
}

} // namespace
