#pragma once

// What the server knows of the connection a request came on.

#include <string>

struct RequestContext {
    std::string keyHash;  // digest of the device key from the handshake
    std::string peerName; // address:port, for the log
};
