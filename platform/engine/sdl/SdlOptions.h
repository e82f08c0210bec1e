#pragma once

#include <functional>
#include <string>
#include <vector>

// How a program runs on the SDL backend, from its command line:
//   --scale FACTOR     window size as a fraction of the design area
//   --screenshot FILE  save the picture as a PNG and quit ...
//   --after SECONDS    ... once the scene has run this long (0: first frame)
//   --headless         no window; with --screenshot the picture is drawn off screen
struct SdlOptions {
    static constexpr float kDefaultScale = 9.0f / 16.0f;
    static constexpr float kMaxScale = 4;

    float scale = kDefaultScale;
    std::string screenshotPath;
    double screenshotAfter = 0;
    bool headless = false;
    // The window's title, the program's name for itself.
    std::string title;
    // The window was minimised (true) or restored (false).
    std::function<void(bool background)> backgroundHandler;
    // Arguments that are not the backend's, in order, for the program.
    std::vector<std::string> otherArguments;

    // False with the reason for a bad or incomplete option; `argv[0]` is
    // skipped.
    bool parse(int argc, const char* const* argv, std::string& error);
    static const char* getUsage();
};
