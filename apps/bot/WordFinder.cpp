/*
 * Holds the word list in upper case, with a 26-bit letter mask per word, and uses it to find what
 * a board can spell. The result of findSpellable serves as the candidates of chooseMove, which
 * lays each one out with chooseTiles, applies it to a copy of the board and scores that copy with
 * evaluate. The entries are filled in the constructor and only read afterwards; the one thing a
 * search changes is the caller's random generator.
 */
#include "WordFinder.h"

#include <algorithm>
#include <numeric>

namespace {

// A is bit 0 and Z is bit 25, so "CAB" gives binary 111. Repeated letters set the same bit, so the
// mask tells which letters occur but not how often. The word must hold only A to Z, since the
// shift is the letter's distance from A.
uint32_t maskOf(const std::string& word) {
    uint32_t mask = 0;
    for (char c : word) {
        mask |= 1u << (c - 'A');
    }
    return mask;
}

// What taking a tile in this state is worth to the mover.
int gainOf(int state) {
    switch (state) {
    case rules::kOpp:
        return 3; // theirs becomes ours
    case rules::kNeutral:
        return 2;
    case rules::kOwn:
        return 1;
    default:
        return 0; // protected tiles do not change
    }
}

} // namespace

WordFinder::WordFinder(const std::vector<std::string>& words) {
    entries.reserve(words.size());
    for (const std::string& lower : words) {
        // A tile is used once per word, so a word with more letters than the board has tiles can't
        // be spelled.
        if (lower.size() > rules::kTileCount) {
            continue;
        }
        std::string upper = lower;
        for (char& c : upper) {
            c = static_cast<char>(c - 'a' + 'A');
        }
        uint32_t mask = maskOf(upper);
        entries.push_back({std::move(upper), mask});
    }
}

std::vector<std::string> WordFinder::findSpellable(const std::string& letters) const {
    std::array<int, 26> available{};
    for (char c : letters) {
        if (c >= 'A' && c <= 'Z') {
            ++available[c - 'A'];
        }
    }
    uint32_t boardMask = 0;
    for (int i = 0; i < 26; ++i) {
        if (available[i]) {
            boardMask |= 1u << i;
        }
    }
    std::vector<std::string> found;
    for (const Entry& entry : entries) {
        // A quick test before the letters are counted: any mask bit outside the board's letters
        // rules the word out. It can't see repeats, so "BOOK" passes on a board with a single O;
        // the count below then takes O to -1 and drops it.
        if ((entry.letterMask & ~boardMask) != 0 || entry.word.size() > letters.size()) {
            continue;
        }
        std::array<int, 26> left = available;
        bool fits = true;
        for (char c : entry.word) {
            if (--left[c - 'A'] < 0) {
                fits = false;
                break;
            }
        }
        if (fits) {
            found.push_back(entry.word);
        }
    }
    return found;
}

std::vector<int> WordFinder::chooseTiles(const std::string& letters,
                                         const std::array<int, rules::kTileCount>& states,
                                         const std::string& word) const {
    std::vector<int> tiles;
    std::array<bool, rules::kTileCount> used{};
    for (char c : word) {
        int best = -1;
        for (int i = 0; i < rules::kTileCount; ++i) {
            if (used[i] || letters[i] != c) {
                continue;
            }
            // Strictly greater, so among equal tiles the lowest index wins. With an E that is
            // neutral at 3 and an opponent's E at 8, tile 8 is taken, as 3 beats 2.
            if (best < 0 || gainOf(states[i]) > gainOf(states[best])) {
                best = i;
            }
        }
        if (best < 0) {
            // An empty list means the word can't be laid out; chooseMove skips such a word.
            return {};
        }
        used[best] = true;
        tiles.push_back(best);
    }
    return tiles;
}

double WordFinder::evaluate(const std::array<int, rules::kTileCount>& states) {
    double value = 0;
    for (int state : states) {
        switch (state) {
        case rules::kOwn:
            value += 1.0;
            break;
        case rules::kOwnProtected:
            // A protected tile counts more than a plain one, on either side. Three own tiles, one
            // own protected and two of the opponent's give 3 + 1.4 - 2 = 2.4.
            value += 1.4;
            break;
        case rules::kOpp:
            value -= 1.0;
            break;
        case rules::kOppProtected:
            value -= 1.4;
            break;
        default:
            break;
        }
    }
    return value;
}

BotMove WordFinder::chooseMove(const std::string& letters,
                               const std::array<int, rules::kTileCount>& states,
                               const std::vector<std::string>& candidates,
                               const std::vector<std::string>& playedWords, size_t budget,
                               std::mt19937& random) const {
    BotMove best;
    best.value = evaluate(states); // a pass changes nothing
    bool found = false;

    std::vector<size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (budget > 0 && order.size() > budget) {
        // Only the first `budget` places are weighed, so only they are shuffled.
        for (size_t i = 0; i < budget; ++i) {
            // Each place draws from itself or a later one, so no candidate comes up twice. With
            // 500 candidates and a budget of 50, only 50 draws are made.
            std::uniform_int_distribution<size_t> pick(i, order.size() - 1);
            std::swap(order[i], order[pick(random)]);
        }
        order.resize(budget);
    }
    for (size_t index : order) {
        const std::string& word = candidates[index];
        if (rules::isContainedInAny(word, playedWords)) {
            continue;
        }
        std::vector<int> tiles = chooseTiles(letters, states, word);
        if (tiles.empty()) {
            continue;
        }
        // A fresh copy for each word, so that all are judged from the same board.
        std::array<int, rules::kTileCount> after = states;
        rules::applyWord(after, tiles);
        // Longer words leave fewer letters for the opponent's reply to reuse:
        // a small nudge, never more than a tile.
        double value = evaluate(after) + 0.01 * static_cast<double>(word.size());
        // The first playable word is taken whatever its value; later ones must beat it, so a tie
        // stays with the earlier one in `order`.
        if (!found || value > best.value) {
            best = BotMove{word, std::move(tiles), value};
            found = true;
        }
    }
    return found ? best : BotMove{};
}
