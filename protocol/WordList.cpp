/*
 * Builds a list of distinct lower-case words from a folder or a given vector and answers lookups
 * by binary search. Both builders filter first and then call sortUnique, whose order the search in
 * contains depends on.
 */
#include "protocol/WordList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// True for an empty token too, so callers check the length as well.
bool isLowerWord(std::string_view token) {
    return std::all_of(token.begin(), token.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// unique drops only neighbouring duplicates, so the sort must come first.
void sortUnique(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

} // namespace

Expected<WordList> WordList::load(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) {
        return Expected<WordList>::failure("cannot read the word lists in " + directory + ": " +
                                           error.message());
    }
    WordList list;
    for (const fs::directory_entry& entry : it) {
        std::string prefix = entry.path().filename().string();
        if (prefix.size() != 2 || !isLowerWord(prefix) || !entry.is_regular_file(error)) {
            continue;
        }
        std::ifstream file(entry.path());
        std::string token;
        while (file >> token) {
            // In a file named "qu", "quiz" is kept, while "Quiz", "apple" and "q" are skipped.
            if (token.size() >= 2 && token.compare(0, 2, prefix) == 0 && isLowerWord(token)) {
                list.words.push_back(token);
            }
        }
    }
    // An empty result is a failure here, whereas fromWords accepts one.
    if (list.words.empty()) {
        return Expected<WordList>::failure("no words found in " + directory);
    }
    sortUnique(list.words);
    list.words.shrink_to_fit();
    return list;
}

WordList WordList::fromWords(std::vector<std::string> words) {
    WordList list;
    for (std::string& word : words) {
        if (word.size() >= 2 && isLowerWord(word)) {
            list.words.push_back(std::move(word));
        }
    }
    sortUnique(list.words);
    return list;
}

bool WordList::contains(std::string_view word) const {
    // The upper bound is the size of the buffer below; the lower one matches the shortest word the
    // builders keep.
    if (word.size() < 2 || word.size() > 64) {
        return false;
    }
    char lower[64];
    for (size_t i = 0; i < word.size(); ++i) {
        // Capitals only: "CAT" is looked up as "cat" ('C' - 'A' is 2, and 'a' + 2 is 'c'), but
        // "Cat" is refused.
        if (word[i] < 'A' || word[i] > 'Z') {
            return false;
        }
        lower[i] = static_cast<char>(word[i] - 'A' + 'a');
    }
    return std::binary_search(words.begin(), words.end(), std::string_view(lower, word.size()));
}
