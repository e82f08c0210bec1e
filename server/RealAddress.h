#pragma once

// Where a connection really comes from when a proxy in front of the server
// says so: the PROXY protocol header (version 1 text or version 2 binary)
// the proxy writes before anything else, or the X-Forwarded-For header of
// the upgrade request. Only proxies the server is told to trust are
// believed; anyone else could name any address.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct ProxyHeader {
    enum class State {
        kNeedMore, // the bytes so far begin a header: read more
        kAbsent,   // the bytes begin something else
        kInvalid,  // a header, but not a well-formed one
        kRead,
    };
    State state = State::kNeedMore;
    size_t length = 0;   // bytes the header takes, once read
    std::string address; // the client's; empty for the proxy's own checks
};

// Reads the header at the start of `bytes`.
ProxyHeader readProxyHeader(std::string_view bytes);

// The client an X-Forwarded-For list names: the last address in it that is
// not itself a trusted proxy (proxies append, so what lies further left was
// written by the client). Empty when the list names no valid address.
std::string readForwardedFor(std::string_view header,
                             const std::function<bool(const std::string&)>& isTrusted);

// `text` written the one way the server writes addresses; empty when it is
// not an IP address.
std::string normalizeAddress(std::string_view text);
