/*
 * Builds and takes apart the Authorization value; the key read back is a view into the caller's
 * header, so it must not outlive that text.
 */
#include "protocol/Bearer.h"

#include <cctype>

std::string bearerAuthorization(std::string_view key) {
    return "Bearer " + std::string(key);
}

std::string_view bearerKey(std::string_view header) {
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size()) {
        return {};
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i]) {
            return {};
        }
    }
    std::string_view key = header.substr(scheme.size());
    // "BEARER  k1 " leaves " k1 " after the scheme and "k1" after both loops; blanks alone leave
    // an empty key.
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) {
        key.remove_prefix(1);
    }
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) {
        key.remove_suffix(1);
    }
    return key;
}
