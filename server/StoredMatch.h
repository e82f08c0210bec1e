#pragma once

// A match as the server keeps it. Tile states are always in the first
// player's view (1/2 are players[0]'s tiles, 3/4 players[1]'s).

#include "rules/BoardRules.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using TileStates = std::array<int, rules::kTileCount>;

struct PlayedTurn {
    std::string userId;
    std::string word; // empty for a pass
    std::vector<int> tiles;
    TileStates statesAfter{};
};

enum class MatchState {
    kWaiting, // an automatic match still looking for its second player
    kRunning,
    kFinished, // no neutral tile left
    kLeft,     // a player resigned or removed it
};

struct StoredMatch {
    std::string id;
    std::string letters;
    TileStates states{};
    std::vector<std::string> players; // creator first
    bool automatic = false;           // made by "auto" pairing
    std::vector<PlayedTurn> turns;    // oldest first
    std::string leftBy;               // who left it first; empty while nobody has
    std::array<bool, 2> hidden{};     // removed from that player's list
    int64_t changed = 0;              // order of the last change among all matches
    int64_t created = 0;              // seconds since 1970 by the server's clock
    // The player to move must move before this; 0 while no clock runs.
    int64_t moveDeadline = 0;
    // When the clock must next be looked at: the reminder, then the
    // deadline; 0 once neither is left.
    int64_t alarmAt = 0;

    MatchState getState() const {
        if (rules::isFinished(states)) {
            return MatchState::kFinished;
        }
        if (!leftBy.empty()) {
            return MatchState::kLeft;
        }
        return players.size() < 2 ? MatchState::kWaiting : MatchState::kRunning;
    }

    bool isOpen() const {
        MatchState state = getState();
        return state == MatchState::kWaiting || state == MatchState::kRunning;
    }

    // An invitation the one invited has not played in yet: the creator
    // moves first, so the invited player's first turn is the second.
    bool isUnansweredInvitation() const {
        return !automatic && players.size() == 2 && turns.size() < 2 && isOpen();
    }

    // -1 when the user does not play in this match.
    int getSeatOf(const std::string& userId) const {
        for (size_t i = 0; i < players.size(); ++i) {
            if (players[i] == userId) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Seat whose turn it is: the first player moves first, then they alternate.
    int getSeatToMove() const { return static_cast<int>(turns.size() % 2); }
};
