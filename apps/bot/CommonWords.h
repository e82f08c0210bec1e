#pragma once

// The words a casual player knows: a plain list, one word a line, of the
// most frequent words of the language. Lines with anything but the letters
// a-z (names, possessives) are skipped. An empty set means no list was
// found, and word length has to stand in for how ordinary a word is.

#include "base/Expected.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CommonWords {
public:
    // Where the system keeps its short list of frequent words.
    static constexpr const char* kDefaultPath = "/usr/share/dict/american-english-small";

    static Expected<CommonWords> load(const std::string& path);
    static CommonWords fromWords(const std::vector<std::string>& words);

    bool isEmpty() const { return words.empty(); }
    // Case does not matter.
    bool contains(std::string_view word) const;

private:
    std::unordered_set<std::string> words; // lower case
};
