#include "ServerOptions.h"

#include "process/CommandLine.h"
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

namespace po = boost::program_options;

namespace {

// The limits that take one positive whole number, with their help; the
// default shown is read from default settings.
struct PositiveOption {
    const char* name;
    const char* valueName;
    const char* help;
    uint64_t maximum;
    uint64_t (*read)(const ServerSettings& settings);
    void (*apply)(ServerSettings& settings, uint64_t value);
};

const PositiveOption kPositiveOptions[] = {
    {"max-per-address", "N", "open connections from one IP address", 1000000,
     [](const ServerSettings& s) -> uint64_t { return s.transport.maxConnectionsPerAddress; },
     [](ServerSettings& s, uint64_t v) { s.transport.maxConnectionsPerAddress = v; }},
    {"login-deadline", "S",
     "seconds a connection may stay without logging in; --busy-login-deadline while the server "
     "is near its maximum of connections",
     86400,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.transport.loginDeadline.count());
     },
     [](ServerSettings& s, uint64_t v) {
         s.transport.loginDeadline = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"busy-login-deadline", "S", "the same while the server holds 90% of its connections or more",
     86400,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.transport.busyLoginDeadline.count());
     },
     [](ServerSettings& s, uint64_t v) {
         s.transport.busyLoginDeadline = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"stall-mark-bytes", "N", "replies queued for a peer past which its next requests wait unread",
     4 * 1024 * 1024,
     [](const ServerSettings& s) -> uint64_t { return s.transport.stallMarkBytes; },
     [](ServerSettings& s, uint64_t v) { s.transport.stallMarkBytes = v; }},
    {"stall-seconds", "S",
     "a peer whose queue stays past the mark this long without taking a message is closed", 3600,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(
             std::chrono::duration_cast<std::chrono::seconds>(s.transport.stallTimeout).count());
     },
     [](ServerSettings& s, uint64_t v) {
         s.transport.stallTimeout = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"new-accounts-per-hour", "N", "new players one address may make an hour, after its burst",
     1000000000,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.quotas.newAccountsPerHour);
     },
     [](ServerSettings& s, uint64_t v) { s.quotas.newAccountsPerHour = static_cast<double>(v); }},
    {"new-account-burst", "N", "new players one address may make at once", 1000000000,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.quotas.newAccountBurst);
     },
     [](ServerSettings& s, uint64_t v) { s.quotas.newAccountBurst = static_cast<double>(v); }},
    {"max-open-matches", "N",
     "unfinished matches a player created, joined or answered; invitations received and not "
     "answered count apart",
     1000000, [](const ServerSettings& s) -> uint64_t { return s.quotas.maxOpenMatches; },
     [](ServerSettings& s, uint64_t v) { s.quotas.maxOpenMatches = v; }},
    {"max-invitations", "N",
     "invitations from one player to another that the other has not played in yet", 1000000,
     [](const ServerSettings& s) -> uint64_t { return s.quotas.maxWaitingInvitations; },
     [](ServerSettings& s, uint64_t v) { s.quotas.maxWaitingInvitations = v; }},
    {"max-unanswered", "N",
     "invitations a player holds unanswered from players they never played against; players "
     "they have played against may send up to twice that",
     1000000, [](const ServerSettings& s) -> uint64_t { return s.quotas.maxUnansweredInvitations; },
     [](ServerSettings& s, uint64_t v) { s.quotas.maxUnansweredInvitations = v; }},
    {"invitation-days", "N", "an invitation not answered expires after this", 3650,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.quotas.invitationLifetime.count()) / 86400;
     },
     [](ServerSettings& s, uint64_t v) {
         s.quotas.invitationLifetime = std::chrono::hours(24 * static_cast<int64_t>(v));
     }},
    // The game client reads messages of up to 4 MiB.
    {"max-reply-bytes", "N", "largest single reply; a match list keeps its most recent matches",
     4 * 1024 * 1024, [](const ServerSettings& s) -> uint64_t { return s.quotas.maxReplyBytes; },
     [](ServerSettings& s, uint64_t v) { s.quotas.maxReplyBytes = v; }},
    {"max-listed-matches", "N", "matches in one list, the most recent", 1000000,
     [](const ServerSettings& s) -> uint64_t { return s.quotas.maxListedMatches; },
     [](ServerSettings& s, uint64_t v) { s.quotas.maxListedMatches = v; }},
    {"practice-wait", "S", "seconds a player waits for a person before the practice bot joins",
     3600,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.quotas.practiceWait.count());
     },
     [](ServerSettings& s, uint64_t v) {
         s.quotas.practiceWait = std::chrono::seconds(static_cast<int64_t>(v));
     }},
    {"waiting-match-hours", "N", "an automatic match nobody joins ends after this", 24 * 365,
     [](const ServerSettings& s) -> uint64_t {
         return static_cast<uint64_t>(s.quotas.waitingMatchLifetime.count()) / 3600;
     },
     [](ServerSettings& s, uint64_t v) {
         s.quotas.waitingMatchLifetime = std::chrono::hours(static_cast<int64_t>(v));
     }},
};

po::options_description describeServer() {
    const ServerSettings defaults;
    std::string databasePath = getDefaultDatabasePath();
    po::options_description options = makeOptionList();
    auto add = options.add_options();
    add("listen", optionValue("HOST:PORT"),
        withDefault("address to serve",
                    defaults.transport.host + ":" + std::to_string(defaults.transport.port))
            .c_str());
    add("db", optionValue("PATH|URI"),
        withDefault("SQLite database file, or a PostgreSQL connection URI "
                    "postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE",
                    databasePath.empty() ? "$XDG_DATA_HOME/glyphmoor/server.sqlite3" : databasePath)
            .c_str());
    add("db-connections", optionValue("N"),
        withDefault("PostgreSQL connections, each writing batches of its own",
                    std::to_string(defaults.storeConnections) + "; SQLite always uses one")
            .c_str());
    add("words", optionValue("DIR"),
        withDefault("word lists, one file per two-letter prefix", GLYPHMOOR_DEFAULT_WORDS_DIR)
            .c_str());
    add("threads", optionValue("N"), "I/O threads (default: usable CPUs less one)");
    add("practice-user", optionValue("ID"),
        withDefault("the practice bot's user id: Play Now pairs people first, and the bot joins "
                    "a player who waited --practice-wait seconds",
                    "none")
            .c_str());
    add("web", optionValue("DIR"),
        "also serve the built web page in DIR (its index.html at /) on the same port");
    add("tls-cert", optionValue("FILE"),
        "speak TLS alone (wss://, https://) with this PEM certificate, its chain after it; "
        "SIGHUP reads it and the key again");
    add("tls-key", optionValue("FILE"), "the certificate's unencrypted PEM private key");
    add("max-connections", optionValue("N"),
        withDefault("open connections at most", std::to_string(defaults.transport.maxConnections))
            .c_str());
    add("rate", optionValue("N"),
        withDefault("messages per second per connection",
                    std::to_string(static_cast<uint64_t>(defaults.transport.messagesPerSecond)))
            .c_str());
    add("trusted-proxy", po::value<std::vector<std::string>>()->value_name("ADDR")->composing(),
        withDefault("a proxy whose PROXY protocol header (v1 or v2) or X-Forwarded-For names the "
                    "player's address; may be repeated or a comma-separated list",
                    "none")
            .c_str());
    for (const PositiveOption& option : kPositiveOptions) {
        add(option.name, optionValue(option.valueName),
            withDefault(option.help, std::to_string(option.read(defaults))).c_str());
    }
    add("move-hours", optionValue("H"),
        withDefault(
            "time for one move, fractions allowed; who lets it run out loses the match",
            std::to_string(
                std::chrono::duration_cast<std::chrono::hours>(defaults.quotas.moveTime).count()))
            .c_str());
    add("help,h", "show this text");
    return options;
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
    return "usage: glyphmoor-server [options]\n" + describeOptions(describeServer());
}

Expected<ServerOptions> ServerOptions::parse(int argc, const char* const* argv) {
    using Result = Expected<ServerOptions>;
    po::variables_map values;
    if (Outcome read = readCommandLine(argc, argv, describeServer(), values); !read) {
        return Result::failure(read.getError());
    }
    ServerOptions options;
    ServerSettings& settings = options.settings;
    settings.databasePath = getDefaultDatabasePath();
    settings.wordsDirectory = GLYPHMOOR_DEFAULT_WORDS_DIR;
    settings.transport.threads = std::max(1, getUsableCpuCount() - 1);
    options.showHelp = values.count("help") > 0;

    if (const std::string* value = findOptionValue(values, "listen")) {
        if (!parseHostPort(*value, settings.transport.host, settings.transport.port)) {
            return Result::failure("--listen wants HOST:PORT, for example 127.0.0.1:7341");
        }
    }
    if (const std::string* value = findOptionValue(values, "db")) {
        settings.databasePath = *value;
    }
    if (const std::string* value = findOptionValue(values, "db-connections")) {
        if (!parseWholeNumber(*value, settings.storeConnections) || settings.storeConnections < 1 ||
            settings.storeConnections > 64) {
            return Result::failure("--db-connections wants a number from 1 to 64");
        }
    }
    if (values.count("trusted-proxy")) {
        for (const std::string& value : values["trusted-proxy"].as<std::vector<std::string>>()) {
            for (size_t at = 0;;) {
                size_t comma = value.find(',', at);
                std::string address =
                    normalizeAddress(std::string_view(value).substr(at, comma - at));
                if (address.empty()) {
                    return Result::failure("--trusted-proxy wants IP addresses, for example "
                                           "127.0.0.1 or 127.0.0.1,::1");
                }
                settings.transport.trustedProxies.push_back(address);
                if (comma == std::string::npos) {
                    break;
                }
                at = comma + 1;
            }
        }
    }
    if (const std::string* value = findOptionValue(values, "practice-user")) {
        if (value->empty()) {
            return Result::failure("--practice-user wants the practice bot's user id");
        }
        settings.quotas.practiceUserId = *value;
    }
    if (const std::string* value = findOptionValue(values, "words")) {
        settings.wordsDirectory = *value;
    }
    if (const std::string* value = findOptionValue(values, "web")) {
        if (value->empty()) {
            return Result::failure("--web wants a folder");
        }
        settings.transport.webDirectory = *value;
    }
    for (auto [name, file] : {std::pair{"tls-cert", &settings.transport.tls.certificateFile},
                              std::pair{"tls-key", &settings.transport.tls.keyFile}}) {
        if (const std::string* value = findOptionValue(values, name)) {
            if (value->empty()) {
                return Result::failure(std::string("--") + name + " wants a file");
            }
            *file = *value;
        }
    }
    if (settings.transport.tls.certificateFile.empty() != settings.transport.tls.keyFile.empty()) {
        return Result::failure("--tls-cert and --tls-key go together");
    }
    if (const std::string* value = findOptionValue(values, "threads")) {
        if (!parseWholeNumber(*value, settings.transport.threads) ||
            settings.transport.threads < 1 || settings.transport.threads > 256) {
            return Result::failure("--threads wants a number from 1 to 256");
        }
    }
    if (const std::string* value = findOptionValue(values, "max-connections")) {
        if (!parseWholeNumber(*value, settings.transport.maxConnections) ||
            settings.transport.maxConnections < 1) {
            return Result::failure("--max-connections wants a positive number");
        }
    }
    for (const PositiveOption& option : kPositiveOptions) {
        if (const std::string* value = findOptionValue(values, option.name)) {
            uint64_t number = 0;
            if (!parseWholeNumber(*value, number) || number < 1 || number > option.maximum) {
                return Result::failure(std::string("--") + option.name +
                                       " wants a number from 1 to " +
                                       std::to_string(option.maximum));
            }
            option.apply(settings, number);
        }
    }
    if (const std::string* value = findOptionValue(values, "move-hours")) {
        Expected<std::chrono::seconds> time = parseMoveHours(*value);
        if (!time) {
            return Result::failure(time.getError());
        }
        settings.quotas.moveTime = *time;
    }
    if (const std::string* value = findOptionValue(values, "rate")) {
        unsigned rate = 0;
        if (!parseWholeNumber(*value, rate) || rate < 1) {
            return Result::failure("--rate wants a positive number");
        }
        settings.transport.messagesPerSecond = rate;
        settings.transport.messageBurst = 2.0 * rate;
    }
    if (settings.databasePath.empty() && !options.showHelp) {
        return Result::failure("no data directory is known (HOME is not set): use --db PATH");
    }
    return options;
}
