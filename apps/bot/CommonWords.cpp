/*
 * Keeps a set of lower-case words and tests whether a word is in it. Both ways of filling the set
 * and the lookup go through lowerWord(), so stored and queried forms cannot differ in case. An
 * empty result from it marks a rejected word, which is neither stored nor found. A file that
 * cannot be opened gives a failure, not an empty set.
 */
#include "CommonWords.h"

#include <fstream>

namespace {

// Lower case, or empty when the text is not all letters.
std::string lowerWord(std::string_view text) {
    std::string word;
    word.reserve(text.size());
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c < 'a' || c > 'z') {
            // One other character rejects the whole word, so "don't" gives an empty string and not
            // "dont".
            return {};
        }
        word.push_back(c);
    }
    return word;
}

} // namespace

Expected<CommonWords> CommonWords::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return Expected<CommonWords>::failure("cannot read the common words in " + path);
    }
    CommonWords common;
    std::string line;
    while (std::getline(file, line)) {
        // Capitalised lines are names, not words to play.
        if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') {
            if (std::string word = lowerWord(line); !word.empty()) {
                common.words.insert(std::move(word));
            }
        }
    }
    return common;
}

// Unlike load(), this accepts capitals: "Cat" is stored as "cat".
CommonWords CommonWords::fromWords(const std::vector<std::string>& words) {
    CommonWords common;
    for (const std::string& text : words) {
        if (std::string word = lowerWord(text); !word.empty()) {
            common.words.insert(std::move(word));
        }
    }
    return common;
}

bool CommonWords::contains(std::string_view word) const {
    std::string lower = lowerWord(word);
    return !lower.empty() && words.count(lower) > 0;
}
