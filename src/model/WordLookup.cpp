#include "model/WordLookup.h"

#include "engine/FileUtils.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whether `token` is one of the white-space separated tokens of `content`.
// Jumps from one occurrence of the text to the next and checks only there
// that it stands alone, instead of splitting every token.
bool holdsToken(std::string_view content, std::string_view token) {
    const char* const begin = content.data();
    const char* const end = begin + content.size();
    const char* at = begin;
    while (static_cast<size_t>(end - at) >= token.size()) {
        const void* found = memmem(at, static_cast<size_t>(end - at), token.data(), token.size());
        if (!found) {
            return false;
        }
        const char* hit = static_cast<const char*>(found);
        const char* after = hit + token.size();
        if ((hit == begin || isSpace(hit[-1])) && (after == end || isSpace(*after))) {
            return true;
        }
        at = hit + 1;
    }
    return false;
}

} // namespace

bool WordLookup::contains(const String* word) {
    if (!word || word->length() < 2) {
        std::cerr << "Word's length must longer than 2" << std::endl;
        return false;
    }
    std::string lower = lowerCase(word->getText());
    // A token never holds white space, so such a word can match nothing.
    if (std::any_of(lower.begin(), lower.end(), isSpace)) {
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    files->setPopupNotify(false);
    // The list is read afresh every time, into storage kept between lookups
    // (the engine thread is the only caller).
    thread_local std::string content;
    if (!files->readFileNamed(std::string_view(lower).substr(0, 2), content) || content.empty()) {
        return false;
    }
    if (!holdsToken(content, lower)) {
        return false;
    }
    std::cerr << lower << std::endl;
    return true;
}

std::string WordLookup::lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}
