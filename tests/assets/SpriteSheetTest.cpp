// The generated sheets are well formed: each index matches its texture, frames
// are unrotated, untrimmed, inside the texture and apart, and each sheet holds
// exactly the listed frames at their listed sizes.

#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Each test runs once per sheet. The parameter is the sheet's name without an extension; the
// texture's file name is the same with ".png" added.
class SpriteSheetTest : public testing::TestWithParam<std::string> {
protected:
    const LoadedSheet& sheet() const { return sheetNamed(GetParam()); }
};

TEST_P(SpriteSheetTest, IndexMatchesTexture) {
    const LoadedSheet& s = sheet();
    // The index and the texture are only looked at once the sheet has loaded, so this has to stop
    // the test and not just record a failure.
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    EXPECT_EQ(s.getIndex().format, 2);
    EXPECT_EQ(s.getIndex().textureFileName, GetParam() + ".png");
    EXPECT_EQ(s.getIndex().width, s.getTextureWidth());
    EXPECT_EQ(s.getIndex().height, s.getTextureHeight());
    EXPECT_LE(std::max(s.getTextureWidth(), s.getTextureHeight()), 4096)
        << "larger textures do not load on every phone";
}

TEST_P(SpriteSheetTest, FramesAreWholeUprightAndInside) {
    const LoadedSheet& s = sheet();
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    for (const SheetFrame& f : s.getIndex().frames) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.rotated);
        // A trimmed frame would give itself away by an offset or by a source size larger than the
        // stored one.
        EXPECT_EQ(f.offsetX, 0);
        EXPECT_EQ(f.offsetY, 0);
        EXPECT_EQ(f.sourceWidth, f.width);
        EXPECT_EQ(f.sourceHeight, f.height);
        // One pixel stays free along every edge of the texture: a frame 10 wide at x = 1 needs a
        // texture at least 12 wide. The ring test below reads the pixels just outside each frame
        // and relies on this border.
        EXPECT_GE(f.x, 1);
        EXPECT_GE(f.y, 1);
        EXPECT_LE(f.x + f.width, s.getTextureWidth() - 1);
        EXPECT_LE(f.y + f.height, s.getTextureHeight() - 1);
    }
}

// A transparent ring round every frame: frames never overlap, and a scaled
// frame never picks up its neighbour's edge.
TEST_P(SpriteSheetTest, FramesStandApartOnTransparentGround) {
    const LoadedSheet& s = sheet();
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    const auto& frames = s.getIndex().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        const SheetFrame& a = frames[i];
        // Starting at i + 1 visits each pair once and never compares a frame with itself.
        for (size_t j = i + 1; j < frames.size(); ++j) {
            const SheetFrame& b = frames[j];
            // Being apart on one axis is enough. The strict comparison demands a free pixel
            // between the two: a frame at x = 1 with width 10 covers 1 to 10, so a neighbour at 11
            // fails and one at 12 passes.
            const bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y ||
                               b.y + b.height < a.y;
            EXPECT_TRUE(apart) << a.name << " touches " << b.name;
        }
        // Counts ring pixels with any alpha at all. The rows above and below include the four
        // corners, so the side columns start and end with the frame itself and count no pixel
        // twice.
        int opaque = 0;
        for (int x = a.x - 1; x <= a.x + a.width; ++x) {
            opaque += s.pixelAt(x, a.y - 1).a != 0;
            opaque += s.pixelAt(x, a.y + a.height).a != 0;
        }
        for (int y = a.y; y < a.y + a.height; ++y) {
            opaque += s.pixelAt(a.x - 1, y).a != 0;
            opaque += s.pixelAt(a.x + a.width, y).a != 0;
        }
        EXPECT_EQ(opaque, 0) << "pixels drawn around " << a.name;
    }
}

TEST_P(SpriteSheetTest, HoldsExactlyTheListedFrames) {
    const LoadedSheet& s = sheet();
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    // The map keeps pointers into the list, so listedFrames() has to hand out a list that outlives
    // this loop.
    std::map<std::string, const FrameSpec*> listed;
    for (const FrameSpec& listing : listedFrames()) {
        if (listing.sheet == GetParam()) {
            listed[listing.name] = &listing;
        }
    }
    // Without this, a sheet that is empty and has no listing would pass.
    EXPECT_FALSE(listed.empty());
    std::set<std::string> inSheet;
    for (const SheetFrame& f : s.getIndex().frames) {
        SCOPED_TRACE(f.name);
        // insert() reports false for a name already present, which is how a duplicate shows.
        EXPECT_TRUE(inSheet.insert(f.name).second) << "frame appears twice";
        const auto listing = listed.find(f.name);
        if (listing == listed.end()) {
            ADD_FAILURE() << "frame is not in the frame list";
            // There is no listed size to compare with, but the remaining frames are still checked.
            continue;
        }
        EXPECT_EQ(f.width, listing->second->width);
        EXPECT_EQ(f.height, listing->second->height);
    }
    // The loop above finds frames that are not listed; this one finds the opposite, names listed
    // but absent from the sheet.
    for (const auto& [name, listing] : listed) {
        EXPECT_TRUE(inSheet.count(name)) << name << " is listed but missing";
    }
}

// Catches a drawing that silently drew nothing (a blank frame).
TEST_P(SpriteSheetTest, EveryFrameShowsAPicture) {
    const LoadedSheet& s = sheet();
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    for (const SheetFrame& f : s.getIndex().frames) {
        SCOPED_TRACE(f.name);
        size_t visible = 0;
        const std::vector<Pixel> pixels = s.framePixels(f);
        for (const Pixel& p : pixels) {
            // Nearly transparent pixels do not count as drawn; the comparison adds 0 or 1.
            visible += p.a > 16;
        }
        // This one frame is blank on purpose, so not a single visible pixel is allowed.
        if (f.name == "transparent.png") {
            EXPECT_EQ(visible, 0u);
        } else {
            // A tenth of the area must be visible: 90 pixels for a frame of 30 by 30.
            EXPECT_GE(visible, pixels.size() / 10);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SpriteSheetTest, testing::ValuesIn(gameSheets()));

// Equality works both ways: it fails for a listed sheet the game does not have and for a game
// sheet with no listed frames.
TEST(SpriteSheetSetTest, FrameListNamesTheGameSheetsOnly) {
    EXPECT_EQ(sheetNames(listedFrames()), gameSheets());
}

// All sheets share one frame cache, so a name may live in one sheet only.
TEST(SpriteSheetSetTest, FrameNamesAreUniqueAcrossSheets) {
    std::map<std::string, std::string> owner;
    for (const std::string& name : gameSheets()) {
        const LoadedSheet& s = sheetNamed(name);
        ASSERT_TRUE(s.isLoaded()) << s.getError();
        for (const SheetFrame& f : s.getIndex().frames) {
            // emplace() leaves an existing entry alone, so on a repeat the iterator still points
            // to the first owner and the message can name both sheets.
            const auto [it, fresh] = owner.emplace(f.name, name);
            EXPECT_TRUE(fresh) << f.name << " is in " << it->second << " and " << name;
        }
    }
}

} // namespace
