// The generator's own pieces where a fault would not show in today's sheets:
// frame-list errors, packing limits and names that need escaping.

#include "FrameList.h"
#include "SheetIndex.h"
#include "SheetPacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// A file of the given text, removed again when the test is done with it.
class TempFile {
public:
    // The process id keeps test programs that run at the same time apart, and the counter keeps
    // files within one program apart.
    explicit TempFile(const std::string& text) {
        static int count = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("artkit_test_" + std::to_string(getpid()) + "_" + std::to_string(count++));
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test reads it.
        std::ofstream(path_) << text;
    }
    ~TempFile() {
        // The overload with an error code does not throw for a file that cannot be removed, which
        // matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// One plain line and one pattern line give 1 + 26 = 27 frames in list order: index 0 is the arrow,
// 1 is letter A and 26 is letter Z. The heading, the blank line and the trailing remark must add
// nothing.
TEST(FrameListTest, ExpandsAlphabetsAndSkipsComments) {
    const TempFile file("# heading\n\n"
                        "main arrow.png 62 62 # trailing\n"
                        "tiles sky_n_%s.png 148 171\n");
    std::vector<FrameSpec> frames;
    std::string error;
    ASSERT_TRUE(readFrameList(file.path(), frames, error)) << error;
    ASSERT_EQ(frames.size(), 27u);
    EXPECT_EQ(frames[0].name, "arrow.png");
    EXPECT_EQ(frames[0].letter, "");
    EXPECT_EQ(frames[1].name, "sky_n_A.png");
    EXPECT_EQ(frames[1].letter, "A");
    EXPECT_EQ(frames[26].name, "sky_n_Z.png");
    EXPECT_EQ(frames[26].pattern, "sky_n_%s.png");
    EXPECT_EQ(frames[26].width, 148);
    // Each sheet is named once, in order of first use, although 26 frames share the second one.
    EXPECT_EQ(sheetNames(frames), (std::vector<std::string>{"main", "tiles"}));
}

TEST(FrameListTest, RejectsBadLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // In order: a missing height, a field too many, a zero width on the second line, a negative
    // width, a height over the limit, and a width that is no number. In the last case the pattern
    // expands to a_Q.png, so the plain a_Q.png collides with it even though it is on another
    // sheet.
    const Case cases[] = {
        {"main arrow.png 62\n", ":1:"},
        {"main arrow.png 62 62 9\n", ":1:"},
        {"main ok.png 1 1\nmain arrow.png 0 62\n", ":2:"},
        {"main arrow.png -4 62\n", ":1:"},
        {"main arrow.png 62 99999\n", ":1:"},
        {"main arrow.png wide 62\n", ":1:"},
        {"main a_%s.png 2 2\nother a_Q.png 2 2\n", "a_Q.png is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TempFile file(c.text);
        std::vector<FrameSpec> frames;
        std::string error;
        EXPECT_FALSE(readFrameList(file.path(), frames, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::vector<FrameSpec> frames;
    std::string error;
    // A list that cannot be opened has to fail with a message too, not pass as an empty list.
    EXPECT_FALSE(readFrameList("/nonexistent/frames.txt", frames, error));
    EXPECT_FALSE(error.empty());
}

TEST(SheetPackerTest, PacksApartWithinBoundsOrRefuses) {
    struct Case {
        std::vector<int> widths;
        std::vector<int> heights;
        int maxSide;
        bool fits;
    };
    // With a gap of 2, two frames of 60 need 2 + 60 + 2 + 60 + 2 = 126 units, so a side of 128
    // holds two by two. Three frames therefore fit and five do not. An empty list counts as
    // fitting.
    const Case cases[] = {
        {{148, 148, 30, 407, 62}, {171, 171, 30, 115, 62}, 1024, true},
        {{100}, {100}, 64, false}, // wider than the largest texture
        {{60, 60, 60}, {60, 60, 60}, 128, true},
        {{60, 60, 60, 60, 60}, {60, 60, 60, 60, 60}, 128, false}, // too many
        {{}, {}, 256, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.widths));
        PackedSheet packed;
        // The assertion ends the test on a wrong answer, so the positions below are read only
        // after a successful packing.
        ASSERT_EQ(packFrames(c.widths, c.heights, 2, c.maxSide, packed), c.fits);
        if (!c.fits) {
            continue;
        }
        EXPECT_LE(packed.width, c.maxSide);
        EXPECT_LE(packed.height, c.maxSide);
        for (size_t i = 0; i < c.widths.size(); ++i) {
            // The gap of 2 is also kept towards all four edges of the sheet, not just between
            // frames.
            EXPECT_GE(packed.x[i], 2);
            EXPECT_GE(packed.y[i], 2);
            EXPECT_LE(packed.x[i] + c.widths[i] + 2, packed.width);
            EXPECT_LE(packed.y[i] + c.heights[i] + 2, packed.height);
            for (size_t j = i + 1; j < c.widths.size(); ++j) {
                // Two frames are apart when one ends at least 2 units before the other begins on
                // either axis. The four terms are left, right, above and below, and one of them is
                // enough.
                const bool apart = packed.x[i] + c.widths[i] + 2 <= packed.x[j] ||
                                   packed.x[j] + c.widths[j] + 2 <= packed.x[i] ||
                                   packed.y[i] + c.heights[i] + 2 <= packed.y[j] ||
                                   packed.y[j] + c.heights[j] + 2 <= packed.y[i];
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
    }
}

// Writes an index, reads it back and compares. The names hold the characters that XML reserves, so
// a missing escape on writing or a missing unescape on reading changes them or breaks the parse.
TEST(SheetIndexTest, RoundTripsNamesThatNeedEscaping) {
    SheetIndex sheet;
    sheet.textureFileName = "a&b.png";
    sheet.width = 64;
    sheet.height = 32;
    sheet.frames.push_back({"x<y>&\"z\".png", 2, 3, 10, 11, false, 0, 0, 10, 11});
    sheet.frames.push_back({"plain.png", 14, 3, 5, 6, false, 0, 0, 5, 6});
    const TempFile file(writeSheetPlist(sheet));
    SheetIndex read;
    std::string error;
    ASSERT_TRUE(readSheetPlist(file.path(), read, error)) << error;
    EXPECT_EQ(read.textureFileName, "a&b.png");
    EXPECT_EQ(read.width, 64);
    EXPECT_EQ(read.height, 32);
    // The test never sets the format, so this value has to come from the index code itself.
    EXPECT_EQ(read.format, 2);
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_EQ(read.frames[0].name, "x<y>&\"z\".png");
    EXPECT_EQ(read.frames[0].x, 2);
    EXPECT_EQ(read.frames[0].height, 11);
    EXPECT_EQ(read.findFrame("plain.png")->x, 14);
    EXPECT_EQ(read.findFrame("missing.png"), nullptr);
}

TEST(SheetIndexTest, RejectsDamagedIndexes) {
    // The second text is well-formed XML, but its frame rectangle has a size of one number, {3},
    // where two are needed. The first lacks the metadata block and the third does not parse.
    const char* const texts[] = {
        "<plist><dict><key>frames</key><dict/></dict></plist>", // no metadata
        "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
        "<string>{{1,2},{3}}</string></dict></dict><key>metadata</key><dict><key>size</key>"
        "<string>{4,4}</string></dict></dict></plist>",
        "not xml at all <",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const TempFile file(text);
        SheetIndex read;
        std::string error;
        EXPECT_FALSE(readSheetPlist(file.path(), read, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
