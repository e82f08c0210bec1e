#pragma once

// Values of the server's and the bot's command lines.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

// The whole text must be the number: "12x" and "" are refused.
template <class T> bool parseWholeNumber(std::string_view text, T& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// HOST:PORT, with an IPv6 host in brackets ("[::1]:7341").
bool parseHostPort(std::string_view text, std::string& host, uint16_t& port);

// $XDG_DATA_HOME/glyphmoor/NAME, else ~/.local/share/glyphmoor/NAME; empty
// when neither is known.
std::string getDataFilePath(std::string_view name);
