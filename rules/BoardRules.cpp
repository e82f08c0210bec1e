/*
 * Works out neighbours, protection, captures and scores on a board given as plain state numbers,
 * and keeps nothing between calls. A turn goes through applyWord, which captures the word's tiles
 * and then recomputes protection over the whole board. The functions that take a span of mutable
 * states change the caller's board in place.
 */
#include "rules/BoardRules.h"

namespace rules {

std::vector<int> neighborsOf(int i) {
    std::vector<int> result;
    if (i < 0 || i >= kTileCount) {
        return result;
    }
    // The column test stops a wrap to the row below: tile 5 starts a row, and 4 % 5 is 4, the last
    // column, so tile 5 has no left neighbour.
    if (i - 1 >= 0 && (i - 1) % kBoardSide != kBoardSide - 1) {
        result.push_back(i - 1);
    }
    if (i + 1 < kTileCount && (i + 1) % kBoardSide != 0) {
        result.push_back(i + 1);
    }
    if (i + kBoardSide < kTileCount) {
        result.push_back(i + kBoardSide);
    }
    if (i - kBoardSide >= 0) {
        result.push_back(i - kBoardSide);
    }
    return result;
}

bool sameOwnerClass(int a, int b) {
    if (a == b) {
        return true;
    }
    bool ownPair = (a == kOwn || a == kOwnProtected) && (b == kOwn || b == kOwnProtected);
    bool oppPair = (a == kOpp || a == kOppProtected) && (b == kOpp || b == kOppProtected);
    return ownPair || oppPair;
}

int protectionFor(int state, std::span<const int> neighborStates) {
    if (state < kOwn || state > kOppProtected) {
        return state;
    }
    bool own = state == kOwn || state == kOwnProtected;
    for (int neighbor : neighborStates) {
        if (!sameOwnerClass(state, neighbor)) {
            return own ? kOwn : kOpp;
        }
    }
    return own ? kOwnProtected : kOppProtected;
}

void applyProtection(std::span<int> states) {
    // The neighbour indexes run up to 24, so a shorter span would be read past its end.
    if (states.size() != kTileCount) {
        return;
    }
    for (int i = 0; i < kTileCount; ++i) {
        std::array<int, 4> around{};
        size_t n = 0;
        for (int neighbor : neighborsOf(i)) {
            around[n++] = states[neighbor];
        }
        // Writing in place is sound because protectionFor never changes a tile's owner class and
        // looks only at the class of the neighbours. Tiles already updated therefore give later
        // ones the same answer as before.
        states[i] = protectionFor(states[i], std::span<const int>(around.data(), n));
    }
}

int capturedState(int state) {
    return (state == kNeutral || state == kOpp) ? kOwn : state;
}

void applyWord(std::span<int> states, std::span<const int> indexes) {
    for (int index : indexes) {
        if (index >= 0 && static_cast<size_t>(index) < states.size()) {
            // The protection seen here is the one from before the turn: a protected opponent tile
            // stays the opponent's even if the same word captures its neighbour.
            states[index] = capturedState(states[index]);
        }
    }
    // Runs once after all captures, since each may complete protection around the player's tiles
    // or break it around the opponent's.
    applyProtection(states);
}

int otherSide(int state) {
    switch (state) {
    case kOwn:
        return kOpp;
    case kOwnProtected:
        return kOppProtected;
    case kOpp:
        return kOwn;
    case kOppProtected:
        return kOwnProtected;
    default:
        return state;
    }
}

void swapSides(std::span<int> states) {
    for (int& state : states) {
        state = otherSide(state);
    }
}

bool isContainedInAny(std::string_view word, std::span<const std::string> earlier) {
    for (const std::string& played : earlier) {
        // An empty word is found in any earlier word, so it gives false only when there are none.
        if (played.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

Score countScore(std::span<const int> states) {
    Score score;
    for (int state : states) {
        if (state == kOwn || state == kOwnProtected) {
            ++score.own;
        } else if (state == kOpp || state == kOppProtected) {
            ++score.opp;
        }
    }
    return score;
}

Score captureGain(int state) {
    const int before = state;
    const int after = capturedState(state);
    Score was = countScore(std::span<const int>(&before, 1));
    Score now = countScore(std::span<const int>(&after, 1));
    // An opponent's unprotected tile gives +1 and -1, a neutral one +1 and 0, any other no change.
    return Score{now.own - was.own, now.opp - was.opp};
}

bool isFinished(std::span<const int> states) {
    for (int state : states) {
        if (state < kOwn || state > kOppProtected) {
            return false;
        }
    }
    return true;
}

} // namespace rules
