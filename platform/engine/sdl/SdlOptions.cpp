/*
 * Declares the backend's command-line options and turns their text into checked SdlOptions fields.
 * parse reads the arguments against describeBackend's list and hands the resulting map to take; a
 * program with options of its own calls describe and take itself. take stops at the first bad
 * value, and fields set before that keep their new values.
 */
#include "engine/sdl/SdlOptions.h"

#include "engine/ReadNumber.h"
#include "process/CommandLine.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>

namespace po = boost::program_options;

namespace {

// Succeeds only if the number reaches the very end of the text, so "2x" is refused, and infinities
// and NaN are refused as well.
bool parseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    return readNumber(text.data(), end, value) == end && std::isfinite(value);
}

// Shared by parse and getUsage, so the help lists the same options that are read.
po::options_description describeBackend() {
    po::options_description options = makeOptionList();
    SdlOptions::describe(options);
    return options;
}

} // namespace

void SdlOptions::describe(po::options_description& options) {
    auto add = options.add_options();
    // The default shown is printed from kDefaultScale, so the help follows the constant: 9/16
    // appears as 0.5625.
    add("scale", optionValue("S"),
        withDefault("window size as a fraction of the design area, above 0 and at most 4",
                    (std::ostringstream() << kDefaultScale).str())
            .c_str());
    add("screenshot", optionValue("FILE"), "save the picture as a PNG and quit");
    add("after", optionValue("S"),
        "with --screenshot: once the scene has run S seconds (default 0: the first frame)");
    add("headless", "no window, time runs in real time; a --screenshot is drawn off screen");
    add("beside", optionValue("N"),
        "open as the Nth further window of this machine, beside the others (0 to 16; default 0, "
        "centred)");
}

// An option that is absent leaves its field as it was, so values set beforehand act as defaults.
Outcome SdlOptions::take(const po::variables_map& values) {
    if (const std::string* text = findOptionValue(values, "scale")) {
        double value = 0;
        // Checked as a double, before narrowing to float, so an oversized number is refused rather
        // than converted.
        if (!parseNumber(*text, value) || value <= 0 || value > kMaxScale) {
            return Outcome::failure("--scale must be a number above 0 and at most 4, not \"" +
                                    *text + "\"");
        }
        scale = static_cast<float>(value);
    }
    if (const std::string* text = findOptionValue(values, "screenshot")) {
        if (text->empty()) {
            return Outcome::failure("--screenshot needs a file name");
        }
        screenshotPath = *text;
    }
    if (const std::string* text = findOptionValue(values, "after")) {
        double value = 0;
        if (!parseNumber(*text, value) || value < 0) {
            return Outcome::failure("--after must be a number of seconds, 0 or more, not \"" +
                                    *text + "\"");
        }
        // Relies on --screenshot having been taken above, so the two may come in either order on
        // the command line. A path already in the field counts too.
        if (screenshotPath.empty()) {
            return Outcome::failure("--after only applies to --screenshot");
        }
        screenshotAfter = value;
    }
    if (const std::string* text = findOptionValue(values, "beside")) {
        double value = 0;
        // Comparing with the floor rejects fractions: 2.5 differs from 2 and fails, while 3
        // passes, so the cast below loses nothing.
        if (!parseNumber(*text, value) || value < 0 || value > 16 || value != std::floor(value)) {
            return Outcome::failure("--beside must be a whole number from 0 to 16, not \"" + *text +
                                    "\"");
        }
        windowSlot = static_cast<int>(value);
    }
    // The switch can only turn headless on; a value of true set earlier stays.
    headless = headless || values.count("headless") > 0;
    return succeeded();
}

Outcome SdlOptions::parse(int argc, const char* const* argv) {
    po::variables_map values;
    Outcome read = readCommandLine(argc, argv, describeBackend(), values, &otherArguments);
    return read ? take(values) : read;
}

std::string SdlOptions::getUsage() {
    return describeOptions(describeBackend());
}
