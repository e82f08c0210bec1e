#pragma once

// Finds the words a board can spell and picks a strong move: a word not
// contained in an earlier one, on the tiles that win the most, preferring
// captures of the opponent's tiles and blocks that protect themselves. The
// practice bot and the client's self-player both choose with it.

#include "rules/BoardRules.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct BotMove {
    std::string word; // empty: pass
    std::vector<int> tiles;
    double value = 0;
};

class WordFinder {
public:
    // `words` in lower case, as the word lists hold them.
    explicit WordFinder(const std::vector<std::string>& words);

    // Every dictionary word the letters can spell, upper case.
    std::vector<std::string> findSpellable(const std::string& letters) const;

    // The best move for the player whose view `states` is (own tiles 1/2).
    // `candidates` are spellable words; at most `budget` of them are weighed
    // (all when 0), picked at random when there are more.
    BotMove chooseMove(const std::string& letters, const std::array<int, rules::kTileCount>& states,
                       const std::vector<std::string>& candidates,
                       const std::vector<std::string>& playedWords, size_t budget,
                       std::mt19937& random) const;

    // The tiles for `word` that win the most, letter by letter.
    std::vector<int> chooseTiles(const std::string& letters,
                                 const std::array<int, rules::kTileCount>& states,
                                 const std::string& word) const;

    // How good a board is for its own side.
    static double evaluate(const std::array<int, rules::kTileCount>& states);

private:
    struct Entry {
        std::string word;
        uint32_t letterMask;
    };
    std::vector<Entry> entries;
};
