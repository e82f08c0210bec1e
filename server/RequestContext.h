#pragma once

// What the server knows of the connection a request came on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// The pushes a login found waiting, sent a window at a time so that a
// player with thousands of them is never sent more than the connection can
// queue. Only the request thread touches it, between this connection's
// requests.
struct PushReplay {
    std::string userId;
    int64_t sentThrough = 0; // highest push id replayed so far
    int64_t endsAt = 0;      // the last push id waiting at the login
    size_t outstanding = 0;  // replayed and not acknowledged yet
};

struct RequestContext {
    RequestContext(std::string keyHash = {}, std::string peerName = {})
        : keyHash(std::move(keyHash)), peerName(std::move(peerName)) {}

    std::string keyHash;  // digest of the device key from the handshake
    std::string peerName; // address:port, for the log
    std::string address;  // the player's own, behind a trusted proxy too
    mutable PushReplay replay;
};
