#pragma once

#include "engine/sdl/SdlOptions.h"

#include <string>

// The command line of the glyphmoor program:
//   --server URL      the game server (default ws://127.0.0.1:7341/)
//   --data-dir DIR    device key, settings and usage log (default
//                     $XDG_DATA_HOME/glyphmoor or ~/.local/share/glyphmoor)
//   --script FILE     inputs to play into the game, see ScriptParser
//   --autoplay NAME   play the board by itself, reporting each turn
//   --shots DIR       where --autoplay saves pictures of the board
//   --help
// and the SDL backend's --scale, --screenshot, --after and --headless.
struct DesktopOptions {
    static constexpr const char* kDefaultServer = "ws://127.0.0.1:7341/";
    // The program's folder in the user's data folder.
    static constexpr const char* kDataFolder = "glyphmoor";

    SdlOptions sdl;
    std::string server = kDefaultServer;
    std::string dataDir;
    std::string scriptPath;
    // Plays the board by itself under this name (the headless demo).
    std::string autoplayName;
    // Where the self-playing client saves its board pictures.
    std::string shotsDir;
    bool help = false;

    // False with the reason for an unknown or incomplete argument.
    bool parse(int argc, const char* const* argv, std::string& error);
    static std::string getUsage();
    // $XDG_DATA_HOME/glyphmoor, or ~/.local/share/glyphmoor.
    static std::string defaultDataDir();
    // Makes the folder (and its parents) when missing, readable by the
    // owner only; false with the reason.
    static bool makeDataDir(const std::string& path, std::string& error);
};
