#pragma once

#include "engine/sdl/SdlOptions.h"

#include <string>

// The command line of the glyphmoor program: the game server, the data
// folder, a script or the self-player, --help, and the SDL backend's
// options (getUsage lists them all with their help). Reading a command line
// (DesktopOptions.cpp, on Boost.Program_options) is the native programs'
// alone: the browser's page fills the options itself.
struct DesktopOptions {
    static constexpr const char* kDefaultServer = "ws://127.0.0.1:7341/";
    // The program's folder in the user's data folder.
    static constexpr const char* kDataFolder = "glyphmoor";

    SdlOptions sdl;
    std::string server = kDefaultServer;
    std::string dataDir;
    std::string caFile;
    std::string scriptPath;
    // Plays the board by itself under this name (the headless demo).
    std::string autoplayName;
    // Where the self-playing client saves its board pictures.
    std::string shotsDir;
    bool help = false;

    // The reason for an unknown, bad or incomplete argument.
    Outcome parse(int argc, const char* const* argv);
    static std::string getUsage();
    // $XDG_DATA_HOME/glyphmoor, or ~/.local/share/glyphmoor.
    static std::string defaultDataDir();
    // Makes the folder (and its parents) when missing, readable by the
    // owner only; the reason when it cannot be made.
    static Outcome makeDataDir(const std::string& path);
};
