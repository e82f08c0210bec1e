/*
 * Runs argument lists through the option parser and checks the values it reads, the lists it
 * refuses and the leftovers it passes on, then checks where side-by-side windows are placed. Each
 * list is parsed into a new SdlOptions, so no value carries over from one to the next. A refused
 * list must also come with an error text.
 */
#include "engine/sdl/SdlOptions.h"
#include "CommandLineArguments.h"
#include "engine/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The members after ok hold the expected option values and are compared only when ok is true.
struct Case {
    std::vector<const char*> arguments; // after the program name
    bool ok;
    float scale;
    std::string screenshot;
    double after;
    bool headless;
    std::vector<std::string> others;
};

// Fills the remaining members with placeholders that are never compared, since the loop moves on
// once it has seen the error.
Case refused(std::vector<const char*> arguments) {
    return {std::move(arguments), false, 0, "", 0, false, {}};
}

TEST(SdlOptionsTest, ReadsTheBackendsOptionsAndKeepsTheRest) {
    // Rows without --scale expect this default, so they keep holding if the default changes.
    const float d = SdlOptions::kDefaultScale;
    const Case cases[] = {
        {{}, true, d, "", 0, false, {}},
        {{"--scale", "1"}, true, 1, "", 0, false, {}},
        {{"--scale", "0.25", "--headless"}, true, 0.25f, "", 0, true, {}},
        {{"--screenshot", "a.png", "--after", "1.5"}, true, d, "a.png", 1.5, false, {}},
        {{"ws://127.0.0.1:7341/", "--screenshot", "b.png"},
         true,
         d,
         "b.png",
         0,
         false,
         {"ws://127.0.0.1:7341/"}},
        refused({"--scale"}),
        refused({"--scale", "0"}),
        refused({"--scale", "-1"}),
        refused({"--scale", "5"}),
        refused({"--scale", "big"}),
        refused({"--scale", "1x"}),
        refused({"--scale", "nan"}),
        refused({"--screenshot"}),
        refused({"--screenshot", ""}),
        refused({"--screenshot", "a.png", "--after", "-1"}),
        refused({"--screenshot", "a.png", "--after", "inf"}),
        refused({"--after", "2"}), // no screenshot to wait for
    };
    for (const Case& c : cases) {
        CommandLineArguments line(c.arguments);
        SCOPED_TRACE(line.line);
        SdlOptions options;
        Outcome parsed = options.parse(line.getCount(), line.argv.data());
        EXPECT_EQ(parsed.hasValue(), c.ok) << parsed.getError();
        if (!c.ok) {
            EXPECT_FALSE(parsed.getError().empty());
            continue;
        }
        EXPECT_FLOAT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.screenshotPath, c.screenshot);
        EXPECT_DOUBLE_EQ(options.screenshotAfter, c.after);
        EXPECT_EQ(options.headless, c.headless);
        EXPECT_EQ(options.otherArguments, c.others);
    }
}

TEST(SdlOptionsTest, TheNextWindowOpensBesideTheFirst) {
    // The slot must be a whole number within a limit: "1.5" and "x" are not whole numbers, -1 is
    // below the range and 17 above it.
    for (const char* bad : {"-1", "1.5", "17", "x"}) {
        CommandLineArguments line({"--beside", bad});
        SdlOptions options;
        EXPECT_FALSE(options.parse(line.getCount(), line.argv.data()).hasValue()) << bad;
    }
    CommandLineArguments line({"--beside", "1"});
    SdlOptions options;
    Outcome parsed = options.parse(line.getCount(), line.argv.data());
    ASSERT_TRUE(parsed.hasValue()) << parsed.getError();
    EXPECT_EQ(options.windowSlot, 1);
    struct Case {
        const char* name;
        int slot;
        int x;
    };
    // A 1920 wide display, windows 405 wide: the first centred at 757.
    const Case cases[] = {
        {"first, centred", 0, 757},
        {"second, to its right", 1, 757 + 405 + 16},
        {"far off, kept on the display", 9, 1920 - 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 0 is centred at (1920 - 405) / 2 = 757, rounded down. Slot 1 adds the window's
        // width and a gap of 16, giving 1178. Slot 9 is held at 1515, the last x where the whole
        // window still fits.
        EXPECT_EQ(SdlWindow::getSlotX(0, 1920, 405, c.slot), c.x);
    }
}

} // namespace
