#pragma once

// What a played word means, for the player who does not know it: looked up
// in the game's meanings file (made from WordNet when the game is built),
// sorted lines "word<TAB>meaning" or "word<TAB>@base" for an inflected word
// that means what its base does. The file is halved on disk for each look-up
// and never read whole. It only explains: the word lists stay the dictionary.

#include <string>
#include <string_view>

class WordMeanings {
public:
    static constexpr const char* kFileName = "meanings.txt";

    explicit WordMeanings(std::string path);
    // The meanings file in the game's resource folders; none found, no
    // meanings.
    static WordMeanings fromResources();

    // The meaning of `word` (any case); empty when the file lacks it or
    // cannot be read.
    std::string findMeaning(std::string_view word) const;

private:
    std::string path;
};

// The text shown when a word has no meaning to show.
constexpr const char* kNoDefinitionText = "No definition found";
