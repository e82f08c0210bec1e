#pragma once

#include "engine/String.h"

#include <string>
#include <string_view>

// The game's dictionary lookup: one word-list file per two-letter prefix,
// named by the prefix, found through the resource search paths and read
// when asked (the server keeps its whole list in memory instead).
class WordLookup {
public:
    // Whether `word` (capital letters as spelled on the board) is in the word
    // list file named by its first two letters.
    static bool contains(const String* word);
    // A copy with A-Z turned to a-z; every other byte kept.
    static std::string lowerCase(std::string_view text);
};
