/*
 * Fills a set of lower-case words from a file or a list and answers whether a word is in it.
 * Adding and looking up both go through toLowerWord(), so the two sides are compared in the same
 * form.
 */
#include "CommonWords.h"

#include "rules/LowerWord.h"

#include <fstream>

using rules::toLowerWord;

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
            // An empty result means the line holds no usable word; duplicates merge in the set.
            if (std::string word = toLowerWord(line); !word.empty()) {
                common.words.insert(std::move(word));
            }
        }
    }
    return common;
}

CommonWords CommonWords::fromWords(const std::vector<std::string>& words) {
    CommonWords common;
    for (const std::string& text : words) {
        if (std::string word = toLowerWord(text); !word.empty()) {
            common.words.insert(std::move(word));
        }
    }
    return common;
}

bool CommonWords::contains(std::string_view word) const {
    std::string lower = toLowerWord(word);
    return !lower.empty() && words.count(lower) > 0;
}
