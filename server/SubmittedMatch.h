#pragma once

// The match a player sends with a turn, read from the request but not yet
// judged. Missing members stay empty so the referee can say which one is
// missing.

#include "StoredMatch.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct PlayedEntry {
    std::string word;
    std::vector<int> tiles;

    bool operator==(const PlayedEntry&) const = default;
};

struct SubmittedMatch {
    std::string id;
    std::optional<std::string> letters;
    std::optional<TileStates> states;
    std::map<std::string, std::vector<PlayedEntry>> playedWords;
    std::optional<std::string> lastPlayer;
};
