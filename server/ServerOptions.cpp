#include "ServerOptions.h"

#include "process/OptionText.h"

#include "RealAddress.h"

#include <sched.h>

#include <charconv>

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

namespace {

// The limits that take one positive whole number.
struct PositiveOption {
    std::string_view name;
    uint64_t maximum;
    void (*apply)(ServerSettings& settings, uint64_t value);
};

const PositiveOption kPositiveOptions[] = {
    {"--max-per-address", 1000000,
     [](ServerSettings& s, uint64_t v) { s.transport.maxConnectionsPerAddress = v; }},
    {"--login-deadline", 86400,
     [](ServerSettings& s, uint64_t v) {
         s.transport.loginDeadline = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"--busy-login-deadline", 86400,
     [](ServerSettings& s, uint64_t v) {
         s.transport.busyLoginDeadline = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"--stall-mark-bytes", 4 * 1024 * 1024,
     [](ServerSettings& s, uint64_t v) { s.transport.stallMarkBytes = v; }},
    {"--stall-seconds", 3600,
     [](ServerSettings& s, uint64_t v) {
         s.transport.stallTimeout = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"--new-accounts-per-hour", 1000000000,
     [](ServerSettings& s, uint64_t v) { s.quotas.newAccountsPerHour = static_cast<double>(v); }},
    {"--new-account-burst", 1000000000,
     [](ServerSettings& s, uint64_t v) { s.quotas.newAccountBurst = static_cast<double>(v); }},
    {"--max-open-matches", 1000000,
     [](ServerSettings& s, uint64_t v) { s.quotas.maxOpenMatches = v; }},
    {"--max-invitations", 1000000,
     [](ServerSettings& s, uint64_t v) { s.quotas.maxWaitingInvitations = v; }},
    {"--max-unanswered", 1000000,
     [](ServerSettings& s, uint64_t v) { s.quotas.maxUnansweredInvitations = v; }},
    {"--invitation-days", 3650,
     [](ServerSettings& s, uint64_t v) {
         s.quotas.invitationLifetime = std::chrono::hours(24 * static_cast<int64_t>(v));
     }},
    // The game client reads messages of up to 4 MiB.
    {"--max-reply-bytes", 4 * 1024 * 1024,
     [](ServerSettings& s, uint64_t v) { s.quotas.maxReplyBytes = v; }},
    {"--max-listed-matches", 1000000,
     [](ServerSettings& s, uint64_t v) { s.quotas.maxListedMatches = v; }},
    {"--waiting-match-hours", 24 * 365,
     [](ServerSettings& s, uint64_t v) {
         s.quotas.waitingMatchLifetime = std::chrono::hours(static_cast<int64_t>(v));
     }},
};

const PositiveOption* findPositiveOption(std::string_view name) {
    for (const PositiveOption& option : kPositiveOptions) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Hours, fractions allowed, as whole seconds: at least one second, at most
// a year.
Expected<std::chrono::seconds> parseMoveHours(std::string_view text) {
    double hours = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hours);
    double seconds = hours * 3600;
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 1) ||
        seconds > 365.0 * 24 * 3600) {
        return Expected<std::chrono::seconds>::failure(
            "--move-hours wants hours from 0.0003 (one second) to 8760, for example 72 or 0.5");
    }
    return std::chrono::seconds(static_cast<int64_t>(seconds + 0.5));
}

} // namespace

std::string ServerOptions::getUsage() {
    return "usage: glyphmoor-server [options]\n"
           "  --listen HOST:PORT       address to serve (default 127.0.0.1:7341)\n"
           "  --db PATH|URI            SQLite database file, or a PostgreSQL connection URI\n"
           "                           postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE\n"
           "                           (default " +
           (getDefaultDatabasePath().empty()
                ? std::string("$XDG_DATA_HOME/glyphmoor/server.sqlite3")
                : getDefaultDatabasePath()) +
           ")\n"
           "  --db-connections N       PostgreSQL connections, each writing batches of its\n"
           "                           own (default 8; SQLite always uses one)\n"
           "  --words DIR              word lists, one file per two-letter prefix\n"
           "                           (default " GLYPHMOOR_DEFAULT_WORDS_DIR ")\n"
           "  --threads N              I/O threads (default: usable CPUs less one)\n"
           "  --web DIR                also serve the built web page in DIR (its\n"
           "                           index.html at /) on the same port\n"
           "  --max-connections N      open connections at most (default 25000)\n"
           "  --rate N                 messages per second per connection (default 50)\n"
           "  --max-per-address N      open connections from one IP address (default 64)\n"
           "  --trusted-proxy ADDR     a proxy whose PROXY protocol header (v1 or v2) or\n"
           "                           X-Forwarded-For names the player's address; may be\n"
           "                           repeated or a comma-separated list (default none)\n"
           "  --new-accounts-per-hour N  new players one address may make an hour, after\n"
           "                           its burst (default 20)\n"
           "  --new-account-burst N    new players one address may make at once\n"
           "                           (default 20)\n"
           "  --login-deadline S       seconds a connection may stay without logging in\n"
           "                           (default 600; 30 while the server is near its\n"
           "                           maximum of connections, see --busy-login-deadline)\n"
           "  --busy-login-deadline S  (default 30)\n"
           "  --stall-mark-bytes N     replies queued for a peer past which its next\n"
           "                           requests wait unread (default 65536)\n"
           "  --stall-seconds S        a peer whose queue stays past the mark this long\n"
           "                           without taking a message is closed (default 5)\n"
           "  --max-open-matches N     unfinished matches a player created, joined or\n"
           "                           answered (default 100); invitations received\n"
           "                           and not answered count apart\n"
           "  --max-invitations N      invitations from one player to another that the\n"
           "                           other has not played in yet (default 3)\n"
           "  --max-unanswered N       invitations a player holds unanswered from players\n"
           "                           they never played against (default 50); players\n"
           "                           they have played against may send up to twice that\n"
           "  --invitation-days N      an invitation not answered expires after this\n"
           "                           (default 3)\n"
           "  --max-reply-bytes N      largest single reply; a match list keeps its most\n"
           "                           recent matches (default 1048576)\n"
           "  --max-listed-matches N   matches in one list, the most recent (default 500)\n"
           "  --waiting-match-hours N  an automatic match nobody joins ends after this\n"
           "                           (default 24)\n"
           "  --move-hours H           time for one move, fractions allowed; who lets it\n"
           "                           run out loses the match (default 72)\n"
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
        } else if (arg == "--db-connections") {
            if (!parseWholeNumber(value, settings.storeConnections) ||
                settings.storeConnections < 1 || settings.storeConnections > 64) {
                return Result::failure("--db-connections wants a number from 1 to 64");
            }
        } else if (arg == "--trusted-proxy") {
            for (size_t at = 0;;) {
                size_t comma = value.find(',', at);
                std::string address = normalizeAddress(value.substr(at, comma - at));
                if (address.empty()) {
                    return Result::failure("--trusted-proxy wants IP addresses, for example "
                                           "127.0.0.1 or 127.0.0.1,::1");
                }
                settings.transport.trustedProxies.push_back(address);
                if (comma == std::string_view::npos) {
                    break;
                }
                at = comma + 1;
            }
        } else if (arg == "--words") {
            settings.wordsDirectory = value;
        } else if (arg == "--web") {
            if (value.empty()) {
                return Result::failure("--web wants a folder");
            }
            settings.transport.webDirectory = value;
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
        } else if (const PositiveOption* option = findPositiveOption(arg)) {
            uint64_t number = 0;
            if (!parseWholeNumber(value, number) || number < 1 || number > option->maximum) {
                return Result::failure(std::string(arg) + " wants a number from 1 to " +
                                       std::to_string(option->maximum));
            }
            option->apply(settings, number);
        } else if (arg == "--move-hours") {
            Expected<std::chrono::seconds> time = parseMoveHours(value);
            if (!time) {
                return Result::failure(time.getError());
            }
            settings.quotas.moveTime = *time;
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
