#pragma once

// A browser's WebSocket cannot send an Authorization header, so a browser
// offers the device key as a second subprotocol of the handshake:
//
//   Sec-WebSocket-Protocol: glyphmoor.v1, glyphmoor.key.<key>
//
// where <key> is the key's bytes in base64url without padding (RFC 4648
// section 5), which keeps any key a valid subprotocol token. The server
// answers with "glyphmoor.v1" alone, so the key never comes back. A client
// that can set headers sends "Authorization: Bearer <key>" instead.
//
// Header-only, on the standard library alone, so the web host can use it.

#include "protocol/HeaderText.h"

#include <optional>
#include <string>
#include <string_view>

namespace subprotocol {

inline constexpr std::string_view kName = "glyphmoor.v1";
inline constexpr std::string_view kKeyPrefix = "glyphmoor.key.";

namespace detail {

inline constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

inline int digitValue(char c) {
    size_t at = kDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace detail

// The subprotocol entry that carries `key`.
inline std::string makeKeyEntry(std::string_view key) {
    std::string entry(kKeyPrefix);
    unsigned bits = 0;
    int pending = 0;
    for (char c : key) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        pending += 8;
        while (pending >= 6) {
            pending -= 6;
            entry += detail::kDigits[(bits >> pending) & 63];
        }
    }
    if (pending > 0) {
        entry += detail::kDigits[(bits << (6 - pending)) & 63];
    }
    return entry;
}

// The key an entry of makeKeyEntry's form carries; none when the entry is not
// of that form, its digits are not base64url or it is not the one encoding of
// its key (padding, stray low bits), so each key has one entry.
inline std::optional<std::string> readKeyEntry(std::string_view entry) {
    if (entry.substr(0, kKeyPrefix.size()) != kKeyPrefix) {
        return std::nullopt;
    }
    std::string_view digits = entry.substr(kKeyPrefix.size());
    if (digits.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string key;
    unsigned bits = 0;
    int pending = 0;
    for (char c : digits) {
        int value = detail::digitValue(c);
        if (value < 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<unsigned>(value);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            key += static_cast<char>((bits >> pending) & 0xFF);
        }
    }
    if ((bits & ((1u << pending) - 1)) != 0) {
        return std::nullopt;
    }
    return key;
}

// What a handshake's Sec-WebSocket-Protocol list offers.
struct Offer {
    bool namesProtocol = false; // kName is among the entries
    std::optional<std::string> key;
    // Why the list cannot be used (a key entry that is no key, two of
    // them); empty when it can.
    std::string problem;
};

// Reads a comma-separated list of entries, blanks around each ignored.
inline Offer readOffer(std::string_view list) {
    Offer offer;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view entry = header::trimBlanks(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (entry == kName) {
            offer.namesProtocol = true;
        } else if (entry.substr(0, kKeyPrefix.size()) == kKeyPrefix) {
            std::optional<std::string> key = readKeyEntry(entry);
            if (!key || key->empty()) {
                offer.problem = "the device key subprotocol is not base64url";
            } else if (offer.key) {
                offer.problem = "the device key is offered twice";
            } else {
                offer.key = std::move(key);
            }
        }
    }
    return offer;
}

} // namespace subprotocol
