#pragma once

// The command line of glyphmoor-bot.

#include "LoadRunner.h"
#include "PracticeBot.h"

#include "base/Expected.h"

#include <string>

struct BotOptions {
    enum class Mode { kPractice, kLoad } mode = Mode::kPractice;
    PracticeSettings practice;
    LoadSettings load;
    std::string wordsDirectory;
    // The frequent words medium and easy keep to; empty for none.
    std::string commonWordsPath = CommonWords::kDefaultPath;
    bool showHelp = false;

    static Expected<BotOptions> parse(int argc, const char* const* argv);
    static std::string getUsage();
};
