#include "host/desktop/ServerUrl.h"

#include <algorithm>
#include <charconv>

namespace {

// The number must take up the whole text: "80x" stops early and fails, "0" and "70000" are out of
// range, and a value too big for unsigned is an error from from_chars.
bool isValidPort(std::string_view text) {
    unsigned value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && value >= 1 &&
           value <= 65535;
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

} // namespace

Expected<ServerUrl> ServerUrl::parse(std::string_view text) {
    using Result = Expected<ServerUrl>;
    ServerUrl result;
    std::string_view rest = text;
    if (rest.starts_with("ws://")) {
        rest.remove_prefix(5);
    } else if (rest.starts_with("wss://")) {
        rest.remove_prefix(6);
        result.secure = true;
    } else {
        return Result::failure("the server URL must start with ws:// or wss://: \"" +
                               std::string(text) + "\"");
    }
    // Without a slash the whole rest is the authority and the target stays "/".
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        result.target = std::string(rest.substr(slash));
    }
    // The target goes into the handshake's request line, which a space or line break would split.
    if (result.target.find_first_of(" \t\r\n#") != std::string::npos) {
        return Result::failure("the server URL's path has spaces or a fragment: \"" +
                               std::string(text) + "\"");
    }
    std::string_view portText;
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return Result::failure("unclosed [ in the server URL: \"" + std::string(text) + "\"");
        }
        // The brackets are dropped here, and getHostHeader puts them back.
        result.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            return Result::failure("unexpected text after the address: \"" + std::string(text) +
                                   "\"");
        }
        portText = after.empty() ? after : after.substr(1);
        if (result.host.empty() ||
            result.host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) {
            return Result::failure("not an IPv6 address: \"" + result.host + "\"");
        }
    } else {
        // An IPv6 address without brackets fails below: "::1" splits at its last colon into host
        // ":" and port "1", and a colon is no host character.
        size_t colon = authority.rfind(':');
        result.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                return Result::failure("empty port in the server URL: \"" + std::string(text) +
                                       "\"");
            }
        }
        if (result.host.empty() ||
            !std::all_of(result.host.begin(), result.host.end(), isHostCharacter)) {
            return Result::failure("the server URL has no valid host: \"" + std::string(text) +
                                   "\"");
        }
    }
    if (!portText.empty() && !isValidPort(portText)) {
        return Result::failure("the port must be a number from 1 to 65535: \"" +
                               std::string(portText) + "\"");
    }
    result.port = portText.empty() ? (result.secure ? "443" : "80") : std::string(portText);
    return result;
}

std::string ServerUrl::getHostHeader() const {
    std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    bool defaultPort = port == (secure ? "443" : "80");
    return defaultPort ? name : name + ":" + port;
}
