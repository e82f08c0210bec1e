// Plays the practice bot's levels against each other and against a plain
// greedy player, offline on the rule core, and prints each side's share of
// the wins, and each level's share of common words among those it played.
// Who moves first alternates from match to match.

#include "bot/BotRequests.h"
#include "bot/LevelChooser.h"
#include "protocol/WordList.h"

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// An even number, so that in a pairing both sides move first equally often, 100 times each.
constexpr int kMatches = 200;
// Both sides can run out of words before the neutral tiles do.
constexpr int kTurnLimit = 80;

using States = std::array<int, rules::kTileCount>;
using Player = std::function<BotMove(const std::string& letters, const States& view,
                                     const std::vector<std::string>& candidates,
                                     const std::vector<std::string>& played, std::mt19937&)>;

// The word that wins the most tiles this turn, the longest among equals; no
// thought for protection or the reply.
BotMove greedyMove(const WordFinder& finder, const std::string& letters, const States& view,
                   const std::vector<std::string>& candidates,
                   const std::vector<std::string>& played) {
    BotMove best;
    // Starting from zero wins and an empty word lets a word that wins nothing be chosen when no
    // other does better, since any length beats the empty one. The empty word comes back only if
    // no candidate can be played, and playMatch() takes it as a pass.
    int bestWon = 0;
    for (const std::string& word : candidates) {
        if (rules::isContainedInAny(word, played)) {
            continue;
        }
        std::vector<int> tiles = finder.chooseTiles(letters, view, word);
        int won = 0;
        for (int tile : tiles) {
            // A neutral or opposing tile adds one and a tile in any other state adds nothing. A
            // word over five tiles, two of them already the mover's, counts 3.
            won += view[tile] == rules::kNeutral || view[tile] == rules::kOpp;
        }
        // With a best of 4 tiles and 5 letters, a word of 4 tiles and 6 letters replaces it, but
        // one of 3 tiles and 9 letters does not. On a full tie the earlier candidate stays.
        if (!tiles.empty() &&
            (won > bestWon || (won == bestWon && word.size() > best.word.size()))) {
            best = BotMove{word, std::move(tiles), static_cast<double>(won)};
            bestWon = won;
        }
    }
    return best;
}

// First and second are the sides a and b of a Pairing, not who moved first in a match.
struct Tally {
    int firstWins = 0;
    int secondWins = 0;
    int draws = 0;
};

// Words a side played, and how many of them were common.
struct WordShare {
    int played = 0;
    int common = 0;
};

// One match; 1 when `a` wins, -1 when `b` does, 0 for a draw.
int playMatch(const WordFinder& finder, const CommonWords& common, const Player& a, const Player& b,
              bool aFirst, std::mt19937& random, WordShare& aWords, WordShare& bWords) {
    std::string letters = BotRequests::randomLetters(random);
    // Found once for the match, since the letters stay the same. The played words are passed to
    // the players separately.
    std::vector<std::string> candidates = finder.findSpellable(letters);
    States states{}; // the first mover's view
    // Shared by both sides, so a word from one side also limits the other.
    std::vector<std::string> played;
    int passes = 0;
    // Two passes in a row end the match, as does the turn limit. Passes count as turns, and the
    // match is then scored as the board stands.
    for (int turn = 0; turn < kTurnLimit && !rules::isFinished(states) && passes < 2; ++turn) {
        bool firstToMove = turn % 2 == 0;
        States view = states;
        if (!firstToMove) {
            // Players see the board with their own tiles as "own". For the second mover the sides
            // are swapped before the move and swapped back after it, so that states keeps the
            // first mover's view. Leaving out either swap would credit tiles to the wrong side.
            rules::swapSides(view);
        }
        // Side a moves when both flags agree. With aFirst false, turn 0 compares true with false
        // and gives b, and turn 1 compares false with false and gives a. The word share below is
        // picked by the same test.
        const Player& mover = firstToMove == aFirst ? a : b;
        BotMove move = mover(letters, view, candidates, played, random);
        if (move.word.empty()) {
            ++passes;
            continue;
        }
        passes = 0;
        WordShare& share = firstToMove == aFirst ? aWords : bWords;
        ++share.played;
        share.common += common.contains(move.word);
        rules::applyWord(view, move.tiles);
        if (!firstToMove) {
            rules::swapSides(view);
        }
        states = view;
        played.push_back(move.word);
    }
    rules::Score score = rules::countScore(states);
    // The score is in the first mover's view, so a's tiles are "own" only if a began.
    int aScore = aFirst ? score.own : score.opp;
    int bScore = aFirst ? score.opp : score.own;
    return aScore > bScore ? 1 : aScore < bScore ? -1 : 0;
}

// One matchup with its results. A single thread writes the tally and the word shares, and main()
// reads them after the join.
struct Pairing {
    std::string a;
    std::string b;
    Player playerA;
    Player playerB;
    Tally tally;
    WordShare aWords;
    WordShare bWords;
};

double ratio(const WordShare& share) {
    // A side that played no word gets 0 instead of a division by zero.
    return share.played ? static_cast<double>(share.common) / share.played : 0;
}

} // namespace

int main() {
    Expected<WordList> words = WordList::load(GLYPHMOOR_WORDS_DIR);
    if (!words) {
        std::fprintf(stderr, "bench_bot: %s\n", words.getError().c_str());
        return 1;
    }
    WordFinder finder(words->getWords());
    Expected<CommonWords> loaded = CommonWords::load(CommonWords::kDefaultPath);
    // A missing list of common words does not stop the run as a missing word list does: an empty
    // list takes its place.
    CommonWords common = loaded ? std::move(*loaded) : CommonWords::fromWords({});
    std::printf("common words: %s\n",
                common.isEmpty() ? "none, word length stands in" : CommonWords::kDefaultPath);
    LevelChooser chooser(finder, &common);
    // Makes a Player of one level. The level is copied into it but the chooser is held by
    // reference, so the chooser must outlive the pairings that use it.
    auto level = [&chooser](PracticeLevel at) -> Player {
        return [&chooser, at](const std::string& letters, const States& view,
                              const std::vector<std::string>& candidates,
                              const std::vector<std::string>& played, std::mt19937& random) {
            return chooser.choose(at, letters, view, candidates, played, random);
        };
    };
    Player greedy = [&finder](const std::string& letters, const States& view,
                              const std::vector<std::string>& candidates,
                              const std::vector<std::string>& played, std::mt19937&) {
        return greedyMove(finder, letters, view, candidates, played);
    };

    std::vector<Pairing> pairings = {
        {"hard", "medium", level(PracticeLevel::kHard), level(PracticeLevel::kMedium), {}, {}, {}},
        {"medium", "easy", level(PracticeLevel::kMedium), level(PracticeLevel::kEasy), {}, {}, {}},
        {"greedy", "medium", greedy, level(PracticeLevel::kMedium), {}, {}, {}},
        {"greedy", "easy", greedy, level(PracticeLevel::kEasy), {}, {}, {}},
    };
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pairings.size(); ++i) {
        // The thread keeps a reference to its element, so pairings must not grow or shrink until
        // the join. The seeds are fixed, 1000 for the first pairing and 1001 for the next, so a
        // pairing starts from the same random sequence on every run, however the threads
        // interleave.
        threads.emplace_back([&finder, &common, &pairing = pairings[i], seed = 1000 + i] {
            std::mt19937 random(static_cast<unsigned>(seed));
            for (int m = 0; m < kMatches; ++m) {
                // The result is seen from side a, whoever began, so a positive one goes to
                // firstWins.
                int result = playMatch(finder, common, pairing.playerA, pairing.playerB, m % 2 == 0,
                                       random, pairing.aWords, pairing.bWords);
                (result > 0   ? pairing.tally.firstWins
                 : result < 0 ? pairing.tally.secondWins
                              : pairing.tally.draws)++;
            }
        });
    }
    // The tallies may be read only once their threads have ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const Pairing& p : pairings) {
        std::printf("%-6s vs %-6s over %d matches: %s wins %d (%.1f%%), %s wins %d, %d drawn\n",
                    p.a.c_str(), p.b.c_str(), kMatches, p.a.c_str(), p.tally.firstWins,
                    100.0 * p.tally.firstWins / kMatches, p.b.c_str(), p.tally.secondWins,
                    p.tally.draws);
    }
    // Each level's words over every match it played, as a ratio of common to all.
    for (const char* name : {"easy", "medium", "hard", "greedy"}) {
        WordShare total;
        for (const Pairing& p : pairings) {
            // A level can stand on either side and in several pairings, so both sides are
            // searched. "medium" is summed over three pairings, 600 matches.
            for (const auto& [side, words] : {std::pair{&p.a, &p.aWords}, {&p.b, &p.bWords}}) {
                if (*side == name) {
                    total.played += words->played;
                    total.common += words->common;
                }
            }
        }
        std::printf("%-6s common words: %d of %d played, ratio %.2f\n", name, total.common,
                    total.played, ratio(total));
    }
    return 0;
}
