// The dictionary lookup and the letter draw of GameDataCenter.

#include "net/GameDataCenter.h"

#include "engine/FileUtils.h"

#include <cstdlib>
#include <iostream>

bool GameDataCenter::checkWordExsist(const String* word) {
    if (!word || word->length() < 2) {
        std::cerr << "Word's length must longer than 2" << std::endl;
        return false;
    }
    std::string lower = UpToLow(word->getText());
    FileUtils* files = FileUtils::getInstance();
    files->setPopupNotify(false);
    std::string path = files->fullPathForFilename(lower.substr(0, 2));
    if (path.empty()) {
        return false;
    }
    std::string content;
    if (!FileUtils::readFile(path, content)) {
        return false;
    }
    // Scan tokens in place: one pass, no copies of the list.
    const char* const spaces = " \t\r\n\f\v";
    size_t start = content.find_first_not_of(spaces);
    while (start != std::string::npos) {
        size_t end = content.find_first_of(spaces, start);
        size_t length = (end == std::string::npos ? content.size() : end) - start;
        if (content.compare(start, length, lower) == 0) {
            std::cerr << lower << std::endl;
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = content.find_first_not_of(spaces, end);
    }
    return false;
}

std::string GameDataCenter::UpToLow(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

String* GameDataCenter::randomLetters() {
    std::string letters;
    letters.reserve(25);
    for (int i = 0; i < 25; ++i) {
        // lrand48 is never seeded: every run draws the same boards.
        long x = lrand48();
        letters += kLetterTable[static_cast<size_t>((100LL * x) >> 31)];
    }
    return String::create(letters);
}
