/*
 * Reads the command line from left to right into the fields of SdlOptions, stops at the first bad
 * option with a reason, and passes on arguments it does not know.
 */
#include "engine/sdl/SdlOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The whole text must be a number: "1.5x" stops at the x and is refused, as is an empty text.
// from_chars accepts "inf" and "nan", hence the isfinite test.
bool parseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && std::isfinite(value);
}

} // namespace

const char* SdlOptions::getUsage() {
    return "[--scale FACTOR] [--screenshot FILE [--after SECONDS]] [--headless]";
}

// When an option is repeated the last one wins. After a failure, the fields set by earlier
// arguments keep their new values.
bool SdlOptions::parse(int argc, const char* const* argv, std::string& error) {
    // Kept apart from `screenshotAfter`, where an explicit 0 would look the same as the default.
    bool afterGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        bool takesValue =
            argument == "--scale" || argument == "--screenshot" || argument == "--after";
        // Makes sure a value exists, so the branches below can step to argv[++i] without checking
        // again.
        if (takesValue && i + 1 >= argc) {
            error = std::string(argument) + " needs a value";
            return false;
        }
        if (argument == "--scale") {
            double value = 0;
            if (!parseNumber(argv[++i], value) || value <= 0 || value > kMaxScale) {
                error = "--scale must be a number above 0 and at most 4, not \"" +
                        std::string(argv[i]) + "\"";
                return false;
            }
            scale = static_cast<float>(value);
        } else if (argument == "--screenshot") {
            screenshotPath = argv[++i];
            if (screenshotPath.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (argument == "--after") {
            double value = 0;
            if (!parseNumber(argv[++i], value) || value < 0) {
                error = "--after must be a number of seconds, 0 or more, not \"" +
                        std::string(argv[i]) + "\"";
                return false;
            }
            screenshotAfter = value;
            afterGiven = true;
        } else if (argument == "--headless") {
            headless = true;
        } else {
            otherArguments.emplace_back(argument);
        }
    }
    // Checked after the loop because --after may come before --screenshot.
    if (afterGiven && screenshotPath.empty()) {
        error = "--after only applies to --screenshot";
        return false;
    }
    return true;
}
