// glyphmoor-bot: the practice opponent, and the load generator for
// benchmarks.

#include "BotLog.h"
#include "BotOptions.h"

#include "process/FileLimit.h"
#include "protocol/WordList.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    Expected<BotOptions> options = BotOptions::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "glyphmoor-bot: %s\n%s", options.getError().c_str(),
                     BotOptions::getUsage().c_str());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(BotOptions::getUsage().c_str(), stdout);
        return 0;
    }
    std::signal(SIGPIPE, SIG_IGN);
    bool needsWords = options->mode == BotOptions::Mode::kPractice ||
                      options->load.mode == LoadSettings::Mode::kPlay;
    Expected<WordList> words =
        needsWords ? WordList::load(options->wordsDirectory) : WordList::fromWords({});
    if (!words) {
        botLog(words.getError());
        return 1;
    }
    WordFinder finder(words->getWords());

    if (options->mode == BotOptions::Mode::kLoad) {
        size_t descriptors = raiseOpenFileLimit();
        if (descriptors < static_cast<size_t>(options->load.players) + kReservedDescriptors) {
            botLog("the open-file limit of " + std::to_string(descriptors) + " is too low for " +
                   std::to_string(options->load.players) + " players; raise it (ulimit -n)");
        }
        LoadRunner runner(options->load, &finder);
        LoadReport report = runner.run([](int connected) {
            std::printf("ready connected=%d\n", connected);
            std::fflush(stdout);
        });
        std::printf("result %s\n", LoadRunner::format(report).c_str());
        return report.connected > 0 ? 0 : 1;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Hard needs no list; without one the others fall back on word length.
    CommonWords common = CommonWords::fromWords({});
    if (options->practice.level != PracticeLevel::kHard && !options->commonWordsPath.empty()) {
        Expected<CommonWords> loaded = CommonWords::load(options->commonWordsPath);
        if (loaded) {
            common = std::move(*loaded);
        } else {
            botLog(loaded.getError() + "; short words stand in for common ones");
        }
    }
    options->practice.commonWords = &common;
    botLog(std::string("practice level ") + getPracticeLevelName(options->practice.level));
    BotLoop loop;
    if (Outcome secured = loop.useTls(options->practice.tls); !secured) {
        botLog(secured.getError());
        return 1;
    }
    PracticeBot bot(options->practice, finder, loop);
    loop.start(1); // one thread: the bot's state needs no lock
    bot.start();
    int received = 0;
    sigwait(&signals, &received);
    bot.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // lets the close reach the server
    loop.stop();
    return 0;
}
