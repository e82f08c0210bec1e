#include "LevelChooser.h"

#include <algorithm>
#include <cmath>

LevelChooser::LevelChooser(const WordFinder& finder, const CommonWords* common)
    : finder(finder), common(common) {}

LevelChooser::Style LevelChooser::styleOf(PracticeLevel level) {
    // Tuned by the bot's benchmark: a plain greedy player still beats medium.
    if (level == PracticeLevel::kEasy) {
        return {6, 0.45, 8};
    }
    return {8, 0.75, 6};
}

bool LevelChooser::isOrdinary(const std::string& word) const {
    // Without a list every word that fits the length counts alike.
    return !common || common->isEmpty() || common->contains(word);
}

BotMove LevelChooser::choose(PracticeLevel level, const std::string& letters,
                             const std::array<int, rules::kTileCount>& states,
                             const std::vector<std::string>& candidates,
                             const std::vector<std::string>& playedWords,
                             std::mt19937& random) const {
    if (level == PracticeLevel::kHard) {
        return finder.chooseMove(letters, states, candidates, playedWords, 0, random);
    }
    Style style = styleOf(level);
    // Ordinary words only while one is legal, so a new player meets words
    // to learn from; the others only rather than a pass.
    std::vector<BotMove> moves;
    std::vector<BotMove> rare;
    for (const std::string& word : candidates) {
        if (rules::isContainedInAny(word, playedWords)) {
            continue;
        }
        std::vector<int> tiles = finder.chooseTiles(letters, states, word);
        if (tiles.empty()) {
            continue;
        }
        std::array<int, rules::kTileCount> after = states;
        rules::applyWord(after, tiles);
        if (word.size() > style.maxLength) {
            continue;
        }
        BotMove move{word, std::move(tiles), WordFinder::evaluate(after)};
        (isOrdinary(word) ? moves : rare).push_back(std::move(move));
    }
    if (moves.empty()) {
        moves = std::move(rare);
    }
    if (moves.empty()) {
        return BotMove{};
    }
    // The target is a share of the way from the weakest value found to the
    // strongest; the words nearest it are the ones picked among.
    auto [weakest, strongest] =
        std::minmax_element(moves.begin(), moves.end(),
                            [](const BotMove& a, const BotMove& b) { return a.value < b.value; });
    double target = weakest->value + style.strength * (strongest->value - weakest->value);
    auto distance = [target](const BotMove& move) { return std::abs(move.value - target); };
    size_t count = std::min(style.spread, moves.size());
    std::partial_sort(moves.begin(), moves.begin() + static_cast<long>(count), moves.end(),
                      [&distance](const BotMove& a, const BotMove& b) {
                          return distance(a) != distance(b) ? distance(a) < distance(b)
                                                            : a.word < b.word;
                      });
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return moves[pick(random)];
}
