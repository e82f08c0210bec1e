#include "model/WordMeanings.h"

#include "engine/FileUtils.h"
#include "rules/LowerWord.h"

#include <fstream>

namespace {

// The meaning on the line for `word`, by halving the sorted file. A line
// starting in [low, high) is the one looked for, if any; each probe reads
// the first line that starts at or after the middle.
std::string findLine(std::ifstream& file, const std::string& word) {
    file.seekg(0, std::ios::end);
    std::streamoff low = 0;
    std::streamoff high = file.tellg();
    std::string line;
    while (low < high) {
        std::streamoff middle = low + (high - low) / 2;
        file.clear();
        file.seekg(0);
        if (middle > 0) {
            file.seekg(middle - 1);
            std::getline(file, line); // the rest of a line cut in two, or nothing
        }
        std::streamoff start = file.tellg();
        if (!file || !std::getline(file, line)) {
            high = middle;
            continue;
        }
        size_t tab = line.find('\t');
        std::string_view key = std::string_view(line).substr(0, tab);
        if (key == word && tab != std::string::npos) {
            return line.substr(tab + 1);
        }
        if (key < word) {
            low = start + static_cast<std::streamoff>(line.size()) + 1;
        } else {
            high = middle;
        }
    }
    return {};
}

} // namespace

WordMeanings::WordMeanings(std::string path) : path(std::move(path)) {}

WordMeanings WordMeanings::fromResources() {
    return WordMeanings(FileUtils::getInstance()->fullPathForFilename(kFileName));
}

std::string WordMeanings::findMeaning(std::string_view text) const {
    std::string word = rules::toLowerWord(text);
    if (word.empty() || path.empty()) {
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    std::string meaning = findLine(file, word);
    if (meaning.size() > 1 && meaning[0] == '@') {
        // One step only: a base never points further.
        meaning = findLine(file, meaning.substr(1));
        if (!meaning.empty() && meaning[0] == '@') {
            return {};
        }
    }
    return meaning;
}
