#pragma once

// The dictionary, held in memory: loaded once from the word-list folder (one
// file per two-letter prefix, words separated by white space) and answering
// exactly what a lookup in those files answers.

#include "base/Expected.h"

#include <string>
#include <string_view>
#include <vector>

class WordList {
public:
    // Only lower-case a-z words filed under their own prefix are kept: no
    // other token can ever equal a word spelled from the board's letters.
    static Expected<WordList> load(const std::string& directory);
    static WordList fromWords(std::vector<std::string> words);

    // `word` in capital letters as spelled on the board.
    bool contains(std::string_view word) const;

    // Sorted, lower case.
    const std::vector<std::string>& getWords() const { return words; }
    size_t getSize() const { return words.size(); }

private:
    std::vector<std::string> words;
};
