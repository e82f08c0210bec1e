#pragma once

// The practice bot's move at its level. Hard is the finder's strongest move.
// Medium and easy weigh every word the board allows up to a length of their
// own, keep to ordinary words (those in the common list) while one is legal,
// and play one picked at random among the words nearest a target strength:
// medium high in the range of what it found, easy halfway. A word is
// stronger when it wins and protects more.

#include "CommonWords.h"
#include "PracticeLevel.h"
#include "WordFinder.h"

#include <array>
#include <random>
#include <string>
#include <vector>

class LevelChooser {
public:
    // `common` may be null or empty: only word length then limits the choice.
    LevelChooser(const WordFinder& finder, const CommonWords* common);

    BotMove choose(PracticeLevel level, const std::string& letters,
                   const std::array<int, rules::kTileCount>& states,
                   const std::vector<std::string>& candidates,
                   const std::vector<std::string>& playedWords, std::mt19937& random) const;

private:
    struct Style {
        size_t maxLength; // longest word it plays
        double strength;  // 0 the weakest value found, 1 the strongest
        size_t spread;    // how many words near the target it picks among
    };
    static Style styleOf(PracticeLevel level);
    bool isOrdinary(const std::string& word) const;

    const WordFinder& finder;
    const CommonWords* common;
};
