/*
 * Turns the command line into options and prepares the data folder. parse looks for a help flag
 * first, then lets SdlOptions take its arguments, and last reads what remains in `otherArguments`
 * as pairs of name and value. The default data folder is filled in at the end of parse, so
 * `dataDir` is dependable only after a successful parse without help.
 */
#include "host/desktop/DesktopOptions.h"

#include "engine/UserDefault.h"

#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

std::string DesktopOptions::getUsage() {
    return std::string("usage: glyphmoor [--server URL] [--data-dir DIR] [--script FILE] ") +
           SdlOptions::getUsage() +
           "\n"
           "  --server URL       game server, ws:// or wss:// (default " +
           kDefaultServer +
           ")\n"
           "  --data-dir DIR     device key, settings and usage log\n"
           "                     (default $XDG_DATA_HOME/glyphmoor or ~/.local/share/glyphmoor)\n"
           "  --script FILE      play the inputs in FILE: wait S, await S TEXT (until TEXT\n"
           "                     shows), tap X Y, press X Y S,\n"
           "                     drag X1 Y1 X2 Y2 S, type TEXT, key back, key return,\n"
           "                     key escape, key backspace, shot FILE, quit (on a board,\n"
           "                     typing and keys play it); design coordinates 720 x 1280\n"
           "                     from the bottom left, # starts a comment\n"
           "  --scale S          window size as a fraction of 720 x 1280\n"
           "  --screenshot FILE  save a PNG and quit, --after S seconds\n"
           "  --headless         no window; time runs in real time\n"
           "  --autoplay NAME    play the board by itself, each turn reported (the demo)\n"
           "  --shots DIR        with --autoplay: save a picture of the board each turn\n"
           "  --help             this text\n";
}

std::string DesktopOptions::defaultDataDir() {
    // defaultFilePath names a file inside the program's folder; its parent is the folder wanted
    // here.
    return fs::path(UserDefault::defaultFilePath(kDataFolder)).parent_path().string();
}

bool DesktopOptions::parse(int argc, const char* const* argv, std::string& error) {
    // Help wins wherever it stands, even next to arguments that would be refused. Nothing else is
    // read then.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            help = true;
            return true;
        }
    }
    if (!sdl.parse(argc, argv, error)) {
        return false;
    }
    const auto& rest = sdl.otherArguments;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& argument = rest[i];
        bool known = argument == "--server" || argument == "--data-dir" || argument == "--script" ||
                     argument == "--autoplay" || argument == "--shots";
        // Tested before the value, so a mistyped name is reported as unknown rather than as
        // lacking a value.
        if (!known) {
            error = "unknown argument \"" + argument + "\"";
            return false;
        }
        if (i + 1 >= rest.size() || rest[i + 1].empty()) {
            error = argument + " needs a value";
            return false;
        }
        // Steps over the value too. When an option is repeated, the last value stands.
        const std::string& value = rest[++i];
        if (argument == "--server") {
            server = value;
        } else if (argument == "--data-dir") {
            dataDir = value;
        } else if (argument == "--autoplay") {
            autoplayName = value;
        } else if (argument == "--shots") {
            shotsDir = value;
        } else {
            // Only "--script" is left here; a name added to `known` needs a branch above, or its
            // value would land in `scriptPath`.
            scriptPath = value;
        }
    }
    // An empty value was refused above, so empty means the option was not given.
    if (dataDir.empty()) {
        dataDir = defaultDataDir();
    }
    return true;
}

bool DesktopOptions::makeDataDir(const std::string& path, std::string& error) {
    std::error_code failure;
    // A folder that already exists keeps its permissions.
    if (fs::is_directory(path, failure)) {
        return true;
    }
    fs::create_directories(path, failure);
    if (failure) {
        error = "cannot make the data folder " + path + ": " + failure.message();
        return false;
    }
    // Applies to the folder itself, not to parents made along the way.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, failure);
    return true;
}
