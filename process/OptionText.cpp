/*
 * Takes a HOST:PORT text apart and picks the folder for a data file, telling failure by false or
 * an empty string.
 */
#include "process/OptionText.h"

#include <cstdlib>

bool parseHostPort(std::string_view text, std::string& host, uint16_t& port) {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string_view name = text.substr(0, colon);
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    uint16_t number = 0;
    // A port above 65535 does not fit the type and is refused too. The outputs are written only
    // after this check, so a refused text leaves the caller's host and port as they were.
    if (!parseWholeNumber(text.substr(colon + 1), number)) {
        return false;
    }
    host = std::string(name);
    port = number;
    return true;
}

std::string getDataFilePath(std::string_view name) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) {
        return std::string(data) + "/glyphmoor/" + std::string(name);
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::string(home) + "/.local/share/glyphmoor/" + std::string(name);
    }
    return {};
}
