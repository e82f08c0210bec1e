#include "ServerOptions.h"

#include "OptionText.h"

#include <sched.h>

#include <string_view>

#ifndef GLYPHMOOR_DEFAULT_WORDS_DIR
#define GLYPHMOOR_DEFAULT_WORDS_DIR "resources/words"
#endif

std::string getDefaultDatabasePath() {
    return getDataFilePath("server.sqlite3");
}

int getUsableCpuCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return 1;
}

std::string ServerOptions::getUsage() {
    return "usage: glyphmoor-server [options]\n"
           "  --listen HOST:PORT       address to serve (default 127.0.0.1:7341)\n"
           "  --db PATH                SQLite database (default " +
           (getDefaultDatabasePath().empty()
                ? std::string("$XDG_DATA_HOME/glyphmoor/server.sqlite3")
                : getDefaultDatabasePath()) +
           ")\n"
           "  --words DIR              word lists, one file per two-letter prefix\n"
           "                           (default " GLYPHMOOR_DEFAULT_WORDS_DIR ")\n"
           "  --threads N              I/O threads (default: usable CPUs less one)\n"
           "  --max-connections N      open connections at most (default 25000)\n"
           "  --rate N                 messages per second per connection (default 50)\n"
           "  --help                   show this text\n";
}

Expected<ServerOptions> ServerOptions::parse(int argc, const char* const* argv) {
    using Result = Expected<ServerOptions>;
    ServerOptions options;
    ServerSettings& settings = options.settings;
    settings.databasePath = getDefaultDatabasePath();
    settings.wordsDirectory = GLYPHMOOR_DEFAULT_WORDS_DIR;
    settings.transport.threads = std::max(1, getUsableCpuCount() - 1);

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
            continue;
        }
        if (i + 1 >= argc) {
            return Result::failure("unknown option or missing value: " + std::string(arg));
        }
        std::string_view value = argv[++i];
        if (arg == "--listen") {
            if (!parseHostPort(value, settings.transport.host, settings.transport.port)) {
                return Result::failure("--listen wants HOST:PORT, for example 127.0.0.1:7341");
            }
        } else if (arg == "--db") {
            settings.databasePath = value;
        } else if (arg == "--words") {
            settings.wordsDirectory = value;
        } else if (arg == "--threads") {
            if (!parseWholeNumber(value, settings.transport.threads) ||
                settings.transport.threads < 1 || settings.transport.threads > 256) {
                return Result::failure("--threads wants a number from 1 to 256");
            }
        } else if (arg == "--max-connections") {
            if (!parseWholeNumber(value, settings.transport.maxConnections) ||
                settings.transport.maxConnections < 1) {
                return Result::failure("--max-connections wants a positive number");
            }
        } else if (arg == "--rate") {
            unsigned rate = 0;
            if (!parseWholeNumber(value, rate) || rate < 1) {
                return Result::failure("--rate wants a positive number");
            }
            settings.transport.messagesPerSecond = rate;
            settings.transport.messageBurst = 2.0 * rate;
        } else {
            return Result::failure("unknown option: " + std::string(arg));
        }
    }
    if (settings.databasePath.empty() && !options.showHelp) {
        return Result::failure("no data directory is known (HOME is not set): use --db PATH");
    }
    return options;
}
