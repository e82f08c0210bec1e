#include "BotOptions.h"

#include "process/OptionText.h"

#include <optional>
#include <string_view>

#ifndef GLYPHMOOR_DEFAULT_WORDS_DIR
#define GLYPHMOOR_DEFAULT_WORDS_DIR "resources/words"
#endif

namespace {

std::string defaultIdentityPath() {
    std::string path = getDataFilePath("practice-bot.json");
    return path.empty() ? "practice-bot.json" : path;
}

} // namespace

std::string BotOptions::getUsage() {
    return "usage: glyphmoor-bot [--practice | --load N] [options]\n"
           "  --practice             play as the practice opponent (the default)\n"
           "  --load N               run N simulated players and report turns per second\n"
           "  --server HOST:PORT     the game server (default 127.0.0.1:7341)\n"
           "  --words DIR            word lists (default " GLYPHMOOR_DEFAULT_WORDS_DIR ")\n"
           "practice:\n"
           "  --identity FILE        the bot's user id and key (default " +
           defaultIdentityPath() +
           ")\n"
           "  --name NICK            its nickname (default \"Practice Bot\")\n"
           "  --think MS             pause before each move (default 800)\n"
           "  --level L              easy, medium or hard (default medium)\n"
           "  --common FILE          frequent words that easy and medium keep to (default\n"
           "                         " +
           std::string(CommonWords::kDefaultPath) +
           "; without it, short words)\n"
           "load:\n"
           "  --also HOST:PORT       another server on the same database; players are\n"
           "                         dealt out over all servers in turn (repeatable)\n"
           "  --duration S           seconds measured (default 10)\n"
           "  --warmup S             seconds before measuring (default 2)\n"
           "  --threads N            client threads (default 2)\n"
           "  --turns-per-second N   spread the players' turns to this total rate\n"
           "                         (default: each turn as soon as it is due)\n"
           "  --echo                 talk to a plain echo server instead, as a baseline\n"
           "  --idle                 log in and hold the connections for the duration\n"
           "  --help                 show this text\n";
}

Expected<BotOptions> BotOptions::parse(int argc, const char* const* argv) {
    using Result = Expected<BotOptions>;
    BotOptions options;
    options.wordsDirectory = GLYPHMOOR_DEFAULT_WORDS_DIR;
    options.practice.identityPath = defaultIdentityPath();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
            continue;
        }
        if (arg == "--practice") {
            options.mode = Mode::kPractice;
            continue;
        }
        if (arg == "--echo") {
            options.load.mode = LoadSettings::Mode::kEcho;
            continue;
        }
        if (arg == "--idle") {
            options.load.mode = LoadSettings::Mode::kIdle;
            continue;
        }
        if (i + 1 >= argc) {
            return Result::failure("unknown option or missing value: " + std::string(arg));
        }
        std::string_view value = argv[++i];
        unsigned number = 0;
        if (arg == "--load") {
            if (!parseWholeNumber(value, number) || number < 2) {
                return Result::failure("--load wants a number of players, at least 2");
            }
            options.mode = Mode::kLoad;
            options.load.players = static_cast<int>(number);
        } else if (arg == "--server") {
            std::string host;
            uint16_t port = 0;
            if (!parseHostPort(value, host, port)) {
                return Result::failure("--server wants HOST:PORT");
            }
            options.practice.host = options.load.host = host;
            options.practice.port = options.load.port = port;
        } else if (arg == "--also") {
            std::string host;
            uint16_t port = 0;
            if (!parseHostPort(value, host, port)) {
                return Result::failure("--also wants HOST:PORT");
            }
            options.load.moreServers.emplace_back(host, port);
        } else if (arg == "--words") {
            options.wordsDirectory = value;
        } else if (arg == "--identity") {
            options.practice.identityPath = value;
        } else if (arg == "--name") {
            options.practice.nickname = value;
        } else if (arg == "--level") {
            std::optional<PracticeLevel> level = parsePracticeLevel(value);
            if (!level) {
                return Result::failure("--level wants easy, medium or hard");
            }
            options.practice.level = *level;
        } else if (arg == "--common") {
            options.commonWordsPath = value;
        } else if (arg == "--think" && parseWholeNumber(value, number)) {
            options.practice.thinkTime = std::chrono::milliseconds(number);
        } else if (arg == "--duration" && parseWholeNumber(value, number) && number > 0) {
            options.load.duration = std::chrono::seconds(number);
        } else if (arg == "--warmup" && parseWholeNumber(value, number)) {
            options.load.warmup = std::chrono::seconds(number);
        } else if (arg == "--turns-per-second" && parseWholeNumber(value, number)) {
            options.load.turnsPerSecond = number;
        } else if (arg == "--threads" && parseWholeNumber(value, number) && number > 0 &&
                   number <= 256) {
            options.load.threads = static_cast<int>(number);
        } else {
            return Result::failure("unknown option or bad value: " + std::string(arg) + " " +
                                   std::string(value));
        }
    }
    return options;
}
