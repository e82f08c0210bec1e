#include "RecordText.h"

#include <charconv>

std::string encodeStates(const TileStates& states) {
    std::string text(states.size(), '0');
    for (size_t i = 0; i < states.size(); ++i) {
        text[i] = static_cast<char>('0' + states[i]);
    }
    return text;
}

bool decodeStates(const std::string& text, TileStates& states) {
    if (text.size() != states.size()) {
        return false;
    }
    for (size_t i = 0; i < states.size(); ++i) {
        if (text[i] < '0' || text[i] > '4') {
            return false;
        }
        states[i] = text[i] - '0';
    }
    return true;
}

std::string encodeTiles(const std::vector<int>& tiles) {
    std::string text;
    for (int tile : tiles) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(tile);
    }
    return text;
}

bool decodeTiles(const std::string& text, std::vector<int>& tiles) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        int tile = 0;
        auto [next, error] = std::from_chars(p, end, tile);
        if (error != std::errc()) {
            return false;
        }
        tiles.push_back(tile);
        p = next;
        if (p < end && *p++ != ',') {
            return false;
        }
    }
    return true;
}
