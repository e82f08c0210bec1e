#pragma once

#include "base/Expected.h"

#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace boost::program_options {
class options_description;
class variables_map;
} // namespace boost::program_options

// How a program runs on the SDL backend, from its command line: --scale,
// --screenshot, --after, --headless and --beside (see describe for what they do).
// The reading (SdlOptions.cpp, on Boost.Program_options) is built for the
// native programs only: a browser's page has no command line and sets the
// fields itself.
struct SdlOptions {
    static constexpr float kDefaultScale = 9.0f / 16.0f;
    static constexpr float kMaxScale = 4;

    float scale = kDefaultScale;
    std::string screenshotPath;
    double screenshotAfter = 0;
    bool headless = false;
    // Which window of this machine it is: 0 centred, each next one beside.
    int windowSlot = 0;
    // The window's title, the program's name for itself.
    std::string title;
    // The window was minimised (true) or restored (false).
    std::function<void(bool background)> backgroundHandler;
    // The window is open (the page sizes it to fit the browser's).
    std::function<void(SDL_Window* window)> windowHandler;
    // Arguments that are not the backend's, in order, for the program.
    std::vector<std::string> otherArguments;

    // Adds the backend's options, each with its help, to a program's own.
    static void describe(boost::program_options::options_description& options);
    // Takes the backend's options from a command line read against a list
    // that has them; the reason when one is bad or incomplete.
    Outcome take(const boost::program_options::variables_map& values);
    // Reads the backend's options alone (`argv[0]` skipped) and keeps every
    // other argument in otherArguments.
    Outcome parse(int argc, const char* const* argv);
    // The backend's options and their help, as --help shows them.
    static std::string getUsage();
};
