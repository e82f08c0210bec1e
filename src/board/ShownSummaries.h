#pragma once

#include "engine/String.h"

#include <string>
#include <vector>

// The finished matches whose summary has popped up on its own, kept in the
// settings store so that a finished match left in the list does not greet
// the player again at every launch.
class ShownSummaries {
public:
    static constexpr const char* kKey = "kShownSummariesKey";

    // Notes the match; false when it was noted before. A match without an
    // id cannot be noted and always answers true.
    static bool remember(const String* matchID);
    // Forgets every match but these (the ones still in the list).
    static void keepOnly(const std::vector<std::string>& matchIDs);
};
