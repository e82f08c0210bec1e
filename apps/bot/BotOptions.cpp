/*
 * Turns the command line into BotOptions and produces the usage text. describeBot() is the one
 * list of options, used by both the parser and the help, and it takes most defaults it shows from
 * freshly built settings, so the text follows the code. parse() starts from the defaults,
 * overwrites what was given and returns a failure at the first value it cannot accept. The options
 * of both modes are checked whichever mode is chosen.
 */
#include "BotOptions.h"

#include "process/CommandLine.h"
#include "process/OptionText.h"

#include <optional>
#include <string_view>

#ifndef GLYPHMOOR_DEFAULT_WORDS_DIR
#define GLYPHMOOR_DEFAULT_WORDS_DIR "resources/words"
#endif

namespace po = boost::program_options;

namespace {

// Falls back to a file in the working directory when getDataFilePath() has no path to give.
std::string defaultIdentityPath() {
    std::string path = getDataFilePath("practice-bot.json");
    return path.empty() ? "practice-bot.json" : path;
}

std::string hostPort(const std::string& host, uint16_t port) {
    return host + ":" + std::to_string(port);
}

po::options_description describeBot() {
    // Built only to read the defaults for the help text; parse() fills settings of its own.
    const PracticeSettings practice;
    const LoadSettings load;
    po::options_description all = makeOptionList();
    auto add = all.add_options();
    add("practice", "play as the practice opponent (the default)");
    add("load", optionValue("N"), "run N simulated players and report turns per second");
    add("server", optionValue("HOST:PORT"),
        withDefault("the game server", hostPort(practice.host, practice.port)).c_str());
    add("tls", "speak TLS (wss://), checking the server's certificate and name");
    add("ca", optionValue("FILE"), "also trust this PEM certificate authority; implies --tls");
    add("words", optionValue("DIR"),
        withDefault("word lists", GLYPHMOOR_DEFAULT_WORDS_DIR).c_str());
    add("help,h", "show this text");

    po::options_description practiceOptions = makeOptionList("practice");
    // `add` appends to the group it was last taken from, so it has to be taken anew for each
    // group; otherwise these options would be listed among the general ones.
    add = practiceOptions.add_options();
    add("identity", optionValue("FILE"),
        withDefault("the bot's user id and key", defaultIdentityPath()).c_str());
    add("name", optionValue("NICK"),
        withDefault("its nickname", '"' + practice.nickname + '"').c_str());
    add("think", optionValue("MS"),
        withDefault("pause before each move", std::to_string(practice.thinkTime.count())).c_str());
    add("level", optionValue("L"), "easy, medium or hard (default medium)");
    add("common", optionValue("FILE"),
        withDefault("frequent words that easy and medium keep to",
                    std::string(CommonWords::kDefaultPath) + "; without it, short words")
            .c_str());

    po::options_description loadOptions = makeOptionList("load");
    add = loadOptions.add_options();
    // Held as a vector, so each further --also adds a server to the list and does not replace the
    // one before.
    add("also", po::value<std::vector<std::string>>()->value_name("HOST:PORT")->composing(),
        "another server on the same database; players are dealt out over all servers in turn "
        "(repeatable)");
    add("duration", optionValue("S"),
        withDefault(
            "seconds measured",
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(load.duration).count()))
            .c_str());
    add("warmup", optionValue("S"),
        withDefault(
            "seconds before measuring",
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(load.warmup).count()))
            .c_str());
    add("threads", optionValue("N"),
        withDefault("client threads", std::to_string(load.threads)).c_str());
    add("turns-per-second", optionValue("N"),
        "spread the players' turns to this total rate (default: each turn as soon as it is due)");
    add("echo", "talk to a plain echo server instead, as a baseline");
    add("idle", "log in and hold the connections for the duration");
    all.add(practiceOptions).add(loadOptions);
    return all;
}

// A whole number from `least` to `most`, or nothing.
std::optional<unsigned> readNumber(const std::string& text, unsigned least, unsigned most) {
    // Both limits are inclusive: with 1 and 256, the texts "1" and "256" pass, while "0" and "257"
    // give nothing, as does a text that parseWholeNumber() rejects.
    unsigned number = 0;
    if (!parseWholeNumber(text, number) || number < least || number > most) {
        return std::nullopt;
    }
    return number;
}

// The largest unsigned value (4294967295 with 32 bits), which as an upper limit excludes nothing
// that fits the type.
constexpr unsigned kAny = ~0u;

} // namespace

std::string BotOptions::getUsage() {
    return "usage: glyphmoor-bot [--practice | --load N] [options]\n" +
           describeOptions(describeBot());
}

Expected<BotOptions> BotOptions::parse(int argc, const char* const* argv) {
    using Result = Expected<BotOptions>;
    po::variables_map values;
    if (Outcome read = readCommandLine(argc, argv, describeBot(), values); !read) {
        return Result::failure(read.getError());
    }
    BotOptions options;
    options.wordsDirectory = GLYPHMOOR_DEFAULT_WORDS_DIR;
    options.practice.identityPath = defaultIdentityPath();
    // Only noted here: the checks below still run, so a wrong value beside --help is reported as a
    // failure.
    options.showHelp = values.count("help") > 0;
    // --practice sets nothing, since that mode is the default; it is looked up only to reject the
    // pair.
    if (values.count("practice") && values.count("load")) {
        return Result::failure("--practice and --load exclude each other");
    }
    if (values.count("echo") && values.count("idle")) {
        return Result::failure("--echo and --idle exclude each other");
    }
    if (values.count("tls")) {
        options.practice.tls.enabled = options.load.tls.enabled = true;
    }
    if (const std::string* text = findOptionValue(values, "ca")) {
        if (text->empty()) {
            return Result::failure("--ca wants a file");
        }
        // Replaces the whole setting, so the result is the same with or without --tls and in
        // whatever order the two were given.
        options.practice.tls = options.load.tls = BotTls{true, *text};
    }
    // Picks the kind of load run, not the run itself: without --load, options.mode stays
    // kPractice.
    if (values.count("echo")) {
        options.load.mode = LoadSettings::Mode::kEcho;
    }
    if (values.count("idle")) {
        options.load.mode = LoadSettings::Mode::kIdle;
    }
    if (const std::string* text = findOptionValue(values, "load")) {
        std::optional<unsigned> players = readNumber(*text, 2, kAny);
        if (!players) {
            return Result::failure("--load wants a number of players, at least 2");
        }
        options.mode = Mode::kLoad;
        options.load.players = static_cast<int>(*players);
    }
    if (const std::string* text = findOptionValue(values, "server")) {
        std::string host;
        uint16_t port = 0;
        if (!parseHostPort(*text, host, port)) {
            return Result::failure("--server wants HOST:PORT");
        }
        // Both modes get the address, as --server may be given with either.
        options.practice.host = options.load.host = host;
        options.practice.port = options.load.port = port;
    }
    if (values.count("also")) {
        // The order given is kept, and it decides who plays where: LoadPlayer deals players by
        // index over the main server and then this list.
        for (const std::string& text : values["also"].as<std::vector<std::string>>()) {
            std::string host;
            uint16_t port = 0;
            if (!parseHostPort(text, host, port)) {
                return Result::failure("--also wants HOST:PORT");
            }
            options.load.moreServers.emplace_back(host, port);
        }
    }
    // These texts are stored as they are. Each pair holds the place its option writes to, and an
    // option not given leaves the default set earlier.
    for (auto [name, target] : {std::pair{"words", &options.wordsDirectory},
                                std::pair{"identity", &options.practice.identityPath},
                                std::pair{"name", &options.practice.nickname},
                                std::pair{"common", &options.commonWordsPath}}) {
        if (const std::string* text = findOptionValue(values, name)) {
            *target = *text;
        }
    }
    if (const std::string* text = findOptionValue(values, "level")) {
        std::optional<PracticeLevel> level = parsePracticeLevel(*text);
        if (!level) {
            return Result::failure("--level wants easy, medium or hard");
        }
        options.practice.level = *level;
    }
    // One row per numeric option: its name, the inclusive range, the words for the error and the
    // assignment. The assignments are lambdas without captures, so they convert to plain function
    // pointers.
    struct NumberOption {
        const char* name;
        unsigned least;
        unsigned most;
        const char* wanted;
        void (*apply)(BotOptions& options, unsigned value);
    };
    const NumberOption numbers[] = {
        {"think", 0, kAny, "a number of milliseconds",
         [](BotOptions& o, unsigned v) { o.practice.thinkTime = std::chrono::milliseconds(v); }},
        {"duration", 1, kAny, "a positive number of seconds",
         [](BotOptions& o, unsigned v) { o.load.duration = std::chrono::seconds(v); }},
        {"warmup", 0, kAny, "a number of seconds",
         [](BotOptions& o, unsigned v) { o.load.warmup = std::chrono::seconds(v); }},
        {"turns-per-second", 0, kAny, "a whole number",
         [](BotOptions& o, unsigned v) { o.load.turnsPerSecond = v; }},
        {"threads", 1, 256, "a number from 1 to 256",
         [](BotOptions& o, unsigned v) { o.load.threads = static_cast<int>(v); }},
    };
    // For `--threads 300`, readNumber() finds 300 above 256 and the failure reads "--threads wants
    // a number from 1 to 256". `--threads 8` comes back as 8, and its row stores that in
    // load.threads.
    for (const NumberOption& number : numbers) {
        if (const std::string* text = findOptionValue(values, number.name)) {
            std::optional<unsigned> value = readNumber(*text, number.least, number.most);
            if (!value) {
                return Result::failure(std::string("--") + number.name + " wants " + number.wanted);
            }
            number.apply(options, *value);
        }
    }
    return options;
}
