// What the pictures must show for the game to read right: a tile per letter
// in the colour of its state, a pressed picture that looks pressed, animation
// frames that actually change, and stretchable frames that stretch cleanly.

#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string_view>

namespace {

// Hue and saturation are ratios and do not depend on the scale of the channels. Luminance keeps
// that scale, so the limits used with it below are on 0-255.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;

    // The strongest channel picks the 120 degree sector and the other two shift the angle within
    // it. For (255, 0, 51) red leads, (0 - 51) / 255 is -0.2, times 60 is -12, and the result is
    // 348.
    double hue() const { // degrees, 0 for grey
        const double hi = std::max({r, g, b});
        const double lo = std::min({r, g, b});
        // Equal channels have no hue, and the divisions below would be by zero.
        if (hi - lo < 1e-9) {
            return 0;
        }
        double h = hi == r   ? 60 * std::fmod((g - b) / (hi - lo), 6.0)
                   : hi == g ? 60 * ((b - r) / (hi - lo) + 2)
                             : 60 * ((r - g) / (hi - lo) + 4);
        // fmod keeps the sign of its first argument, so a red that leans towards blue comes out
        // negative and is moved up by a full turn.
        return h < 0 ? h + 360 : h;
    }
    // The spread of the channels relative to the strongest: (200, 100, 50) gives 150 / 200 = 0.75.
    // Black returns 0 because it would divide by zero.
    double saturation() const {
        const double hi = std::max({r, g, b});
        return hi <= 0 ? 0 : (hi - std::min({r, g, b})) / hi;
    }
    // The weights add up to 1, so a grey of 200 has a luminance of 200.
    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

const SheetFrame& frameIn(const LoadedSheet& sheet, const std::string& name) {
    // A missing frame records a failure but does not stop the test, so the caller still needs
    // something to refer to. The object is static because a reference to a local one would dangle.
    static const SheetFrame none;
    const SheetFrame* f = sheet.getIndex().findFrame(name);
    EXPECT_NE(f, nullptr) << name;
    return f != nullptr ? *f : none;
}

// Mean colour of the solid pixels, on a 0-255 scale.
Color meanColor(const LoadedSheet& sheet, const SheetFrame& frame) {
    Color sum;
    int count = 0;
    for (const Pixel& p : sheet.framePixels(frame)) {
        // Leaves out soft edges and shadows, which would pull the mean away from the picture's own
        // colour.
        if (p.a > 200) {
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            ++count;
        }
    }
    // A frame with no solid pixels gives black, whose hue and saturation are both 0.
    return count == 0 ? Color{} : Color{sum.r / count, sum.g / count, sum.b / count};
}

// Equal pixels give equal values, and a change in any channel, alpha included, changes the bytes
// that are hashed. The frame's width and height are not part of it. std::hash only promises the
// same result within one run, so the value must not be stored.
size_t fingerprint(const LoadedSheet& sheet, const SheetFrame& frame) {
    std::string bytes;
    for (const Pixel& p : sheet.framePixels(frame)) {
        bytes.append({static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b),
                      static_cast<char>(p.a)});
    }
    return std::hash<std::string>{}(bytes);
}

// Mean absolute difference per channel, 0-255.
double difference(const LoadedSheet& sa, const SheetFrame& a, const LoadedSheet& sb,
                  const SheetFrame& b) {
    // Frames of different size count as wholly different. The loop below also needs equal sizes,
    // because it indexes both pixel lists with the length of the first.
    if (a.width != b.width || a.height != b.height) {
        return 255;
    }
    const std::vector<Pixel> pa = sa.framePixels(a);
    const std::vector<Pixel> pb = sb.framePixels(b);
    double sum = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        sum += std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) +
               std::abs(pa[i].b - pb[i].b) + std::abs(pa[i].a - pb[i].a);
    }
    // The sum covers four channels per pixel: if only alpha differs, by 8 everywhere, the result
    // is 2. The max turns two empty frames into 0 instead of a division of zero by zero.
    return sum / (4.0 * std::max<size_t>(pa.size(), 1));
}

// A range whose start is larger than its end runs through 0, as 345 to 5 does for red. The prefix
// is kept apart from the sheet because frame names do not carry the sheet's "letter_" part.
struct TileState {
    const char* sheet;
    const char* prefix;
    double hueFrom; // the tile colour's hue range, or a grey tile when both are 0
    double hueTo;
};

// GoogleTest prints parameters through this operator; without it the struct would show up as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const TileState& s) {
    return out << s.sheet;
}

class TilePictureTest : public testing::TestWithParam<TileState> {
protected:
    const LoadedSheet& sheet() const { return sheetNamed(GetParam().sheet); }
    // With the prefix "sky", variant 'p' and letter 'B' this gives "sky_p_B.png". The variant is
    // 'n' for the normal picture and 'p' for the pressed one.
    std::string frameName(char variant, char letter) const {
        return std::string(GetParam().prefix) + "_" + variant + "_" + letter + ".png";
    }
};

TEST_P(TilePictureTest, EveryLetterHasItsOwnPicture) {
    ASSERT_TRUE(sheet().isLoaded()) << sheet().getError();
    for (char variant : {'n', 'p'}) {
        // The set starts empty for each variant, so only letters of the same variant are compared
        // here. Normal against pressed is left to the next test.
        std::set<size_t> seen;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            SCOPED_TRACE(frameName(variant, letter));
            EXPECT_TRUE(
                seen.insert(fingerprint(sheet(), frameIn(sheet(), frameName(variant, letter))))
                    .second)
                << "same picture as an earlier letter";
        }
    }
}

TEST_P(TilePictureTest, PressedPictureIsVisiblyPressed) {
    ASSERT_TRUE(sheet().isLoaded()) << sheet().getError();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        SCOPED_TRACE(frameName('p', letter));
        const SheetFrame& normal = frameIn(sheet(), frameName('n', letter));
        const SheetFrame& pressed = frameIn(sheet(), frameName('p', letter));
        // Two conditions, because a change alone is not enough: the pressed picture must also be
        // darker. If the normal one has a mean luminance of 210, the pressed one must stay below
        // 205.
        EXPECT_GT(difference(sheet(), normal, sheet(), pressed), 6.0);
        EXPECT_LT(meanColor(sheet(), pressed).luminance(),
                  meanColor(sheet(), normal).luminance() - 5);
    }
}

TEST_P(TilePictureTest, TileIsInTheColourOfItsState) {
    ASSERT_TRUE(sheet().isLoaded()) << sheet().getError();
    for (char letter : {'A', 'M', 'W'}) {
        SCOPED_TRACE(frameName('n', letter));
        // The mean takes in the letter as well as the tile, so the limits below apply to the whole
        // picture.
        const Color c = meanColor(sheet(), frameIn(sheet(), frameName('n', letter)));
        // The hue of a grey says nothing, so a neutral tile is judged by low saturation and high
        // luminance instead.
        if (GetParam().hueFrom == 0 && GetParam().hueTo == 0) {
            EXPECT_LT(c.saturation(), 0.08) << "a neutral tile should be grey";
            EXPECT_GT(c.luminance(), 200) << "a neutral tile should be light";
        } else {
            // Hue only means something for a colour that is strong enough, so that is checked
            // along with it.
            EXPECT_GT(c.saturation(), 0.35);
            const double hue = c.hue();
            // For 345 to 5 either side of the wrap will do: 350 passes the first comparison, 3 the
            // second, and 180 neither.
            const bool inRange = GetParam().hueFrom <= GetParam().hueTo
                                     ? hue >= GetParam().hueFrom && hue <= GetParam().hueTo
                                     : hue >= GetParam().hueFrom || hue <= GetParam().hueTo;
            EXPECT_TRUE(inRange) << "hue " << hue;
        }
    }
}

// Sky and blue share one hue range, so this suite cannot tell them apart; the test below does that
// by lightness.
INSTANTIATE_TEST_SUITE_P(States, TilePictureTest,
                         testing::Values(TileState{"letter_gray", "gray", 0, 0},
                                         TileState{"letter_sky", "sky", 190, 215},
                                         TileState{"letter_blue", "blue", 190, 215},
                                         TileState{"letter_orange", "orange", 20, 40},
                                         TileState{"letter_red", "red", 345, 5}));

// Own tiles: sky while open, blue once protected; the eye tells them apart by
// lightness. The list previews use the protected colours.
TEST(TileColourTest, ProtectedAndPreviewColoursAgree) {
    struct Case {
        const char* sheetA;
        const char* frameA;
        const char* sheetB;
        const char* frameB;
        // A negative value lets A be the darker one: with -30 it may be darker by anything less
        // than 30.
        double minLighter; // how much lighter A must be than B
        double maxHueGap;
    };
    const Case cases[] = {
        {"letter_sky", "sky_n_A.png", "letter_blue", "blue_n_A.png", 25, 20},
        {"letter_orange", "orange_n_A.png", "letter_red", "red_n_A.png", 25, 40},
        {"glyphmoorsprites", "preview_blue.png", "letter_blue", "blue_n_A.png", -30, 8},
        {"glyphmoorsprites", "preview_red.png", "letter_red", "red_n_A.png", -30, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frameA) + " against " + c.frameB);
        const LoadedSheet& a = sheetNamed(c.sheetA);
        const LoadedSheet& b = sheetNamed(c.sheetB);
        ASSERT_TRUE(a.isLoaded() && b.isLoaded());
        const Color ca = meanColor(a, frameIn(a, c.frameA));
        const Color cb = meanColor(b, frameIn(b, c.frameB));
        EXPECT_GT(ca.luminance() - cb.luminance(), c.minLighter);
        // Hues lie on a circle, so the shorter way round counts: 358 and 4 differ by 354 one way
        // and by 6 the other, and 6 is used.
        const double gap = std::fabs(ca.hue() - cb.hue());
        EXPECT_LE(std::min(gap, 360 - gap), c.maxHueGap);
    }
}

// Pictures that stand for different things, or follow each other in an
// animation, must not be the same picture.
TEST(MainSheetPictureTest, FramesThatMustDiffer) {
    const LoadedSheet& s = sheetNamed("glyphmoorsprites");
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    // Frames are compared within their own group only, each with every other one; the nine heads
    // alone make 36 pairs. A new frame has to join the group of pictures it could be mistaken for.
    const std::vector<std::vector<std::string>> groups = {
        {"head_0.png", "head_1.png", "head_2.png", "head_3.png", "head_4.png", "head_5.png",
         "head_6.png", "head_7.png", "head_8.png"},
        {"eat_animation_1.png", "eat_animation_2.png"},
        {"own_icon_0.png", "own_icon_1.png", "opp_icon_0.png", "opp_icon_1.png"},
        {"arrow.png", "arrow_blue.png", "arrow_red.png"},
        {"back_btn.png", "clear_btn.png", "option_list.png", "submit_match_btn.png"},
        {"preview_normal.png", "preview_blue.png", "preview_red.png"},
        {"preview_your_turn.png", "preview_opp_turn.png"},
        {"more_btn.png", "create_match_btn.png"},
    };
    for (const auto& group : groups) {
        for (size_t i = 0; i < group.size(); ++i) {
            for (size_t j = i + 1; j < group.size(); ++j) {
                SCOPED_TRACE(group[i] + " against " + group[j]);
                // The mean runs over the whole frame, so a small change has to be a strong one: if
                // a tenth of the pixels change, they must differ by more than 20 per channel on
                // average. Frames of different size pass at once, as difference() returns 255 for
                // them.
                EXPECT_GT(difference(s, frameIn(s, group[i]), s, frameIn(s, group[j])), 2.0);
            }
        }
    }
}

// The blue arrow and icon ring belong to the local player, the red ones to the
// opponent, as the score colours do.
TEST(MainSheetPictureTest, PlayerPicturesWearTheirPlayersColour) {
    const LoadedSheet& s = sheetNamed("glyphmoorsprites");
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    struct Case {
        const char* frame;
        double hueFrom;
        double hueTo;
    };
    // The red ranges start above their end and wrap through 0, as in the tile states.
    const Case cases[] = {{"arrow_blue.png", 190, 215},
                          {"arrow_red.png", 345, 5},
                          {"own_icon_0.png", 190, 215},
                          {"opp_icon_0.png", 345, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // White or grey parts do not disturb this: they add the same amount to all three channels,
        // which leaves the hue of the mean as it was.
        const double hue = meanColor(s, frameIn(s, c.frame)).hue();
        EXPECT_TRUE(c.hueFrom <= c.hueTo ? hue >= c.hueFrom && hue <= c.hueTo
                                         : hue >= c.hueFrom || hue <= c.hueTo)
            << "hue " << hue;
    }
}

// The message bubble and the nickname card are stretched far beyond their
// size by keeping the outer thirds and stretching the middle one; anything
// but a flat middle would smear.
TEST(MainSheetPictureTest, StretchedFramesHaveFlatMiddles) {
    const LoadedSheet& s = sheetNamed("glyphmoorsprites");
    ASSERT_TRUE(s.isLoaded()) << s.getError();
    for (const char* name : {"ufo_bg.png", "alert_view_bg.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame& f = frameIn(s, name);
        // The rounding goes to the middle band: a width of 100 gives outer parts of 33 and a
        // middle of 34 columns, offsets 33 to 66. x1 and y1 are the first positions past the band.
        const int x0 = f.x + f.width / 3;
        const int x1 = f.x + f.width - f.width / 3;
        const int y0 = f.y + f.height / 3;
        const int y1 = f.y + f.height - f.height / 3;
        int worstAcross = 0; // along a row of the middle band
        int worstDown = 0;   // along a column of the middle band
        // Takes the worst channel and not the mean, so a step in a single channel or in alpha
        // alone is not averaged away.
        auto gap = [](Pixel a, Pixel b) {
            return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                             std::abs(a.a - b.a)});
        };
        // Goes over the full height, because the top and bottom parts are stretched sideways too.
        // Each pixel is compared with the first of its row's band; comparing neighbours would let
        // a slow gradient through.
        for (int y = f.y; y < f.y + f.height; ++y) {
            for (int x = x0; x < x1; ++x) {
                worstAcross = std::max(worstAcross, gap(s.pixelAt(x, y), s.pixelAt(x0, y)));
            }
        }
        // The same for the other direction, over the full width, as the left and right parts are
        // stretched downwards.
        for (int x = f.x; x < f.x + f.width; ++x) {
            for (int y = y0; y < y1; ++y) {
                worstDown = std::max(worstDown, gap(s.pixelAt(x, y), s.pixelAt(x, y0)));
            }
        }
        EXPECT_LE(worstAcross, 4); // blur noise at the shadow, no more
        EXPECT_LE(worstDown, 4);
    }
}

} // namespace
