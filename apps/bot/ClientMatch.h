#pragma once

// A match as a client reads it from the server's match dictionary, with
// what a player needs to decide and record a turn.

#include "rules/BoardRules.h"

#include <rapidjson/document.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

// The string member `name` of `object`; empty when it is missing or not a string.
std::string stringMember(const rapidjson::Value& object, const char* name);

struct ClientEntry {
    std::string word;
    std::vector<int> tiles;
};

struct ClientMatch {
    std::string id;
    std::string letters;
    std::array<int, rules::kTileCount> states{}; // the first player's view
    std::vector<std::string> players;
    std::vector<std::string> nicknames;
    // Played words per player, in seat order, oldest first.
    std::vector<std::vector<ClientEntry>> played;
    std::string lastPlayer;
    std::string state; // "waiting", "running", "finished" or "left"

    static std::optional<ClientMatch> fromJson(const rapidjson::Value& match);

    int getSeatOf(const std::string& userId) const;
    size_t getTurnCount() const;
    // The first player moves first, then they alternate.
    bool isTurnOf(const std::string& userId) const;
    bool isOver() const { return state == "finished" || state == "left"; }
    std::vector<std::string> getPlayedWords() const;
    // The states as `userId` sees them: their own tiles are 1 and 2.
    std::array<int, rules::kTileCount> getStatesFor(const std::string& userId) const;
};
