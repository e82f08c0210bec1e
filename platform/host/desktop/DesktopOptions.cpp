/*
 * Turns the command line into the fields of DesktopOptions. describeDesktop builds the one list of
 * options, which both getUsage and parse work from, so the help text and the accepted names agree.
 * After reading, the SDL options are taken first, then the host's own, and the defaults that need
 * working out come last.
 */
#include "host/desktop/DesktopOptions.h"

#include "process/CommandLine.h"

#include <fstream>
#include <string_view>

namespace po = boost::program_options;

namespace {

po::options_description describeDesktop() {
    po::options_description options = makeOptionList();
    auto add = options.add_options();
    // The default only appears in the help here; the member's initialiser in DesktopOptions
    // supplies the value.
    add("server", optionValue("URL"),
        withDefault("game server, ws:// or wss://", DesktopOptions::kDefaultServer).c_str());
    add("ca", optionValue("FILE"), "also trust this certificate authority (PEM) for wss://");
    add("data-dir", optionValue("DIR"),
        "device key, settings and usage log (default $XDG_DATA_HOME/glyphmoor or "
        "~/.local/share/glyphmoor)");
    add("script", optionValue("FILE"),
        "play the inputs in FILE: wait S, await S TEXT (until TEXT shows), tap X Y, press X Y "
        "S, drag X1 Y1 X2 Y2 S, type TEXT, key back, key return, key escape, key backspace, "
        "shot FILE, quit (on a board, typing and keys play it); design coordinates 720 x 1280 "
        "from the bottom left, # starts a comment");
    SdlOptions::describe(options);
    add("autoplay", optionValue("NAME"), "play the board by itself, each turn reported (the demo)");
    add("shots", optionValue("DIR"), "with --autoplay: save a picture of the board each turn");
    add("help,h", "this text");
    return options;
}

} // namespace

std::string DesktopOptions::getUsage() {
    return "usage: glyphmoor [options]\n" + describeOptions(describeDesktop());
}

// A "-h" anywhere wins, even beside an unknown option, and the other fields then keep their
// defaults.
Outcome DesktopOptions::parse(int argc, const char* const* argv) {
    // Help is shown whatever else the line holds.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            help = true;
            return succeeded();
        }
    }
    po::variables_map values;
    Outcome read = readCommandLine(argc, argv, describeDesktop(), values);
    if (!read) {
        return read;
    }
    if (Outcome taken = sdl.take(values); !taken) {
        return taken;
    }
    // An option left out keeps its member's default. One given as empty text is refused by name,
    // such as "--ca needs a value".
    for (auto [name, target] :
         {std::pair{"server", &server}, std::pair{"data-dir", &dataDir},
          std::pair{"script", &scriptPath}, std::pair{"autoplay", &autoplayName},
          std::pair{"shots", &shotsDir}, std::pair{"ca", &caFile}}) {
        if (const std::string* value = findOptionValue(values, name)) {
            if (value->empty()) {
                return Outcome::failure(std::string("--") + name + " needs a value");
            }
            *target = *value;
        }
    }
    // WebSocketConnection ignores a file that does not load, so an unreadable path is reported
    // here. The contents are not looked at.
    if (!caFile.empty() && !std::ifstream(caFile)) {
        return Outcome::failure("cannot read the certificate authority " + caFile);
    }
    if (dataDir.empty()) {
        dataDir = defaultDataDir();
    }
    return succeeded();
}
