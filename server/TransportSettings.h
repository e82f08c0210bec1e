#pragma once

// Limits and sizes of the WebSocket side of the server.

#include "ProtocolLimits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

struct TransportSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 7341; // 0 picks a free port
    int threads = 1;
    size_t maxConnections = 25000;
    size_t maxMessageBytes = kMaxMessageBytes;
    double messagesPerSecond = 50;
    double messageBurst = 100;
    // Requests of one connection waiting for their replies before its
    // reading pauses.
    int maxInFlight = 8;
    // Replies and pushes queued for a peer that does not read them.
    size_t maxQueuedBytes = 4 * 1024 * 1024;
    std::chrono::milliseconds handshakeTimeout{10000};
    // Silence after which the server pings, and then gives up on the peer.
    std::chrono::seconds idleTimeout{300};
};
