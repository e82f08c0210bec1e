/*
 * Loads sprite sheets, property lists with a png beside them, into the frame cache and checks the
 * frames, the failures and the sprites that display them. Fixture bytes are used as they are or
 * altered in one spot, written to a temporary folder, and found again once the search paths point
 * there, so the paths must be set before the cache is asked. The cache and the file lookup are
 * singletons, and frames loaded in one step of a test are still there in the next.
 */
#include "EngineTestSupport.h"

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/headless/HeadlessTextureLoader.h"

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the png bytes intact. A file that cannot be opened gives an empty string and
// no failure here, so the mistake surfaces only in the caller.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
}

class SpriteFrameCacheTest : public EngineTest {
protected:
    static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, LoadsEveryFrameWithItsRectangleAndTexture) {
    ASSERT_TRUE(loadFixtureSheet()) << cache()->getLastError();
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
    SpriteFrame* tile = cache()->getSpriteFrameByName("tile.png");
    ASSERT_NE(tile, nullptr);
    // The sheet writes this rectangle as {{60,0},{30,40}}: the origin first, then width and
    // height.
    EXPECT_EQ(tile->getRect(), (Rect{{60, 0}, {30, 40}}));
    EXPECT_EQ(tile->getOriginalSize(), (Size{30, 40}));
    EXPECT_FALSE(tile->isRotated());
    EXPECT_EQ(tile->getTexture()->getPixelSize(), (Size{128, 64}));
    EXPECT_TRUE(cache()->getSpriteFrameByName("turned.png")->isRotated());
    // Compares pointers, not contents: frames of one sheet share a single texture object.
    EXPECT_EQ(cache()->getSpriteFrameByName("button.png")->getTexture(), tile->getTexture());
    EXPECT_EQ(cache()->getSpriteFrameByName("missing.png"), nullptr);

    EXPECT_TRUE(loadFixtureSheet()) << "loading again is harmless";
    // A second load must keep the existing frame objects. An equal frame at a new address would
    // fail here.
    EXPECT_EQ(cache()->getSpriteFrameByName("tile.png"), tile);
    SpriteFrameCache::removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameByName("tile.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadSheetsFailAndAddNothing) {
    TemporaryFolder folder;
    std::string sheet = fixture("sheet.plist");
    // Returns an altered copy and leaves the good sheet untouched for the next case. The searched
    // text must be present, because find would otherwise give npos and replace would throw
    // out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sheet;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string plist;
        std::string png;
    };
    // The frame outside the texture runs to 100 + 30 = 130 in a 128-wide image, where the good
    // sheet ends it at 60 + 30 = 90. The turned frame normally reaches down to 40 + 20 = 60 of 64,
    // and the altered one to 40 + 40 = 80.
    const Case cases[] = {
        {"not xml", "<plist><dict><key>frames", fixture("sheet.png")},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>",
         fixture("sheet.png")},
        {"bad rectangle", replaced("{{60,0},{30,40}}", "{{60,0},{30}}"), fixture("sheet.png")},
        {"text in a rectangle", replaced("{{60,0},{30,40}}", "{{60,0},{30,forty}}"),
         fixture("sheet.png")},
        {"frame outside the texture", replaced("{{60,0},{30,40}}", "{{100,0},{30,40}}"),
         fixture("sheet.png")},
        // Fits upright, but turned it stands 40 high from y 40 in a 64-high texture.
        {"turned frame outside the texture", replaced("{{0,40},{20,10}}", "{{0,40},{40,10}}"),
         fixture("sheet.png")},
        {"missing texture", replaced("<string>sheet.png</string>", "<string>gone.png</string>"),
         fixture("sheet.png")},
        {"texture escaping the resources",
         replaced("<string>sheet.png</string>", "<string>../sheet.png</string>"),
         fixture("sheet.png")},
        {"texture not a png", sheet, "GIF89a not a png at all"},
    };
    FileUtils::getInstance()->setSearchPaths({folder.path});
    // A readable png now lies exactly where ../sheet.png leads from sub, so that case has to fail
    // on the path itself and not for want of a file.
    folder.write("sheet.png", fixture("sheet.png")); // for the escape case, one level up
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string name = "bad" + std::to_string(number++) + ".plist";
        folder.write("sub/" + name, test.plist);
        // Rewritten for each case, which lets the last one supply bytes that are no png under the
        // very name its unaltered sheet asks for.
        folder.write("sub/sheet.png", test.png);
        FileUtils::getInstance()->setSearchPaths({folder.path + "/sub"});
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(name));
        EXPECT_NE(cache()->getLastError(), "");
        // Nothing clears the cache between cases, so a frame left behind by one would also upset
        // the counts after it.
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    }
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("no-such.plist"));
    // Popups are listed in the order of the failed lookups. Sheets rejected for their contents add
    // none, and neither does the texture that exists but is not a png.
    EXPECT_EQ(FileUtils::getInstance()->getMissingFilePopups(),
              (std::vector<std::string>{"gone.png", "../sheet.png", "no-such.plist"}));
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToTheSheetNameNextToTheSheet) {
    TemporaryFolder folder;
    std::string sheet = fixture("sheet.plist");
    size_t meta = sheet.find("<key>textureFileName</key>");
    // Removes the key together with its value. The 9 is the length of the closing string tag, so
    // the erased span runs from the start of the key to just past that tag.
    sheet.erase(meta, sheet.find("</string>", meta) + 9 - meta);
    folder.write("sheets/letters.plist", sheet);
    folder.write("sheets/letters.png", fixture("sheet.png"));
    FileUtils::getInstance()->setSearchPaths({folder.path});
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/letters.plist"))
        << cache()->getLastError();
    EXPECT_EQ(cache()->getSpriteFrameByName("tile.png")->getTexture()->getPath(),
              folder.file("sheets/letters.png"));
}

TEST_F(SpriteFrameCacheTest, PngSizeComesFromTheHeaderAlone) {
    TemporaryFolder folder;
    std::string png = fixture("sheet.png");
    folder.write("whole.png", png);
    // A png opens with 8 signature bytes, 4 of chunk length and 4 of chunk type, followed by 4
    // each for width and height. The size is therefore complete at byte 24, while a cut at 20
    // keeps the width and loses the height.
    folder.write("header-only.png", png.substr(0, 24));
    folder.write("truncated.png", png.substr(0, 20));
    std::string wrongChunk = png;
    // Byte 12 is the first letter of the IHDR chunk type, so the signature stays good and only the
    // chunk is wrong.
    wrongChunk[12] = 'X';
    folder.write("wrong-chunk.png", wrongChunk);
    std::string zeroWidth = png;
    // Bytes 16 to 19 hold the width. With all four cleared it reads as 0, which must be refused.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    folder.write("zero-width.png", zeroWidth);
    const std::pair<const char*, bool> cases[] = {
        {"whole.png", true},        {"header-only.png", true}, {"truncated.png", false},
        {"wrong-chunk.png", false}, {"zero-width.png", false}, {"missing.png", false}};
    for (const auto& [name, readable] : cases) {
        SCOPED_TRACE(name);
        Size size;
        EXPECT_EQ(HeadlessTextureLoader::readPngSize(folder.file(name), size), readable);
        if (readable) {
            EXPECT_EQ(size, (Size{128, 64}));
        }
    }
}

TEST_F(SpriteFrameCacheTest, SpriteContentFollowsItsFrame) {
    ASSERT_TRUE(loadFixtureSheet());
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    Sprite* sprite = Sprite::createWithSpriteFrameName("button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), (Point{0.5f, 0.5f}));
    EXPECT_EQ(sprite->getContentSize(), (Size{60, 30}));
    // An explicit size replaces the 60 by 30 taken from the frame, but only until another frame is
    // set: the tile below brings its own 30 by 40.
    sprite->setContentSize({62, 62});
    sprite->setPosition(100, 100);
    // The anchor is the middle, so the box starts at 100 - 0.5 * 62 = 69 on both axes.
    EXPECT_EQ(sprite->getBoundingBox(), (Rect{{69, 69}, {62, 62}}));

    SpriteFrame* tile = cache()->getSpriteFrameByName("tile.png");
    sprite->setDisplayFrame(tile);
    EXPECT_EQ(sprite->getContentSize(), (Size{30, 40}));
    EXPECT_TRUE(sprite->isFrameDisplayed(tile));
    EXPECT_FALSE(sprite->isFrameDisplayed(cache()->getSpriteFrameByName("tile_pressed.png")));
    // An equal frame made elsewhere counts as displayed.
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrame::create(tile->getTexture(), tile->getRect())));
    // A name that is not found returns false and leaves the displayed frame as it was.
    EXPECT_FALSE(sprite->setDisplayFrameWithName("missing.png"));
    EXPECT_EQ(sprite->getDisplayFrame(), tile);
}

} // namespace
