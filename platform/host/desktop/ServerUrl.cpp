/*
 * Takes a URL apart from left to right: scheme, then everything up to the first slash, then host
 * and port within that. Parsing fills a local result that is assigned at the very end, so a
 * failure sets the error and leaves the caller's url as it was. The header method puts the same
 * parts together again.
 */
#include "host/desktop/ServerUrl.h"

#include <algorithm>
#include <charconv>

namespace {

bool isValidPort(std::string_view text) {
    unsigned value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "80x" stops early, "0" and "70000" are out of range,
    // and a value too big for unsigned reports a failure.
    return failure == std::errc() && end == text.data() + text.size() && value >= 1 &&
           value <= 65535;
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

} // namespace

bool ServerUrl::parse(std::string_view text, ServerUrl& url, std::string& error) {
    ServerUrl result;
    std::string_view rest = text;
    if (rest.starts_with("ws://")) {
        rest.remove_prefix(5);
    } else if (rest.starts_with("wss://")) {
        rest.remove_prefix(6);
        result.secure = true;
    } else {
        error = "the server URL must start with ws:// or wss://: \"" + std::string(text) + "\"";
        return false;
    }
    // Without a slash the whole rest is the authority and the target keeps its default "/".
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        result.target = std::string(rest.substr(slash));
    }
    // The target goes into the HTTP request line, where white space separates the fields; a
    // fragment is not sent to servers.
    if (result.target.find_first_of(" \t\r\n#") != std::string::npos) {
        error = "the server URL's path has spaces or a fragment: \"" + std::string(text) + "\"";
        return false;
    }
    std::string_view portText;
    // Brackets keep the address's colons apart from the port's: "[::1]:8080" gives host "::1",
    // after ":8080" and port "8080".
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "unclosed [ in the server URL: \"" + std::string(text) + "\"";
            return false;
        }
        result.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            error = "unexpected text after the address: \"" + std::string(text) + "\"";
            return false;
        }
        portText = after.empty() ? after : after.substr(1);
        if (result.host.empty() ||
            result.host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) {
            error = "not an IPv6 address: \"" + result.host + "\"";
            return false;
        }
    } else {
        // An IPv6 address without brackets is refused here: "::1" splits at its last colon,
        // leaving ":" as the host, and a colon is no host character.
        size_t colon = authority.rfind(':');
        result.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                error = "empty port in the server URL: \"" + std::string(text) + "\"";
                return false;
            }
        }
        if (result.host.empty() ||
            !std::all_of(result.host.begin(), result.host.end(), isHostCharacter)) {
            error = "the server URL has no valid host: \"" + std::string(text) + "\"";
            return false;
        }
    }
    if (!portText.empty() && !isValidPort(portText)) {
        error = "the port must be a number from 1 to 65535: \"" + std::string(portText) + "\"";
        return false;
    }
    // The port is filled in even when the URL names none, so the resolver and the header can use
    // it directly.
    result.port = portText.empty() ? (result.secure ? "443" : "80") : std::string(portText);
    url = std::move(result);
    return true;
}

// A colon in the host can only be from an IPv6 address, which gets its brackets back: "::1" with
// port 8080 becomes "[::1]:8080".
std::string ServerUrl::getHostHeader() const {
    std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    bool defaultPort = port == (secure ? "443" : "80");
    return defaultPort ? name : name + ":" + port;
}
