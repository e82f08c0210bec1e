#pragma once

#include "base/Expected.h"

#include <string>
#include <string_view>

// Where the game server listens: ws://HOST[:PORT][/PATH] or wss://...
// (TLS). The port defaults to 80 or 443, the path to "/". An IPv6 address
// is written in brackets.
struct ServerUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target = "/";

    // The reason when `text` is not such a URL.
    static Expected<ServerUrl> parse(std::string_view text);
    // The Host header: the host, with the port unless it is the default.
    std::string getHostHeader() const;
};
