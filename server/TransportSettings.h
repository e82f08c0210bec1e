#pragma once

// Limits and sizes of the WebSocket side of the server.

#include "TlsIdentity.h"
#include "protocol/ProtocolLimits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TransportSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 7341; // 0 picks a free port
    int threads = 1;
    size_t maxConnections = 25000;
    // Open connections from one IP address: the player's own, as a
    // trusted proxy names it.
    size_t maxConnectionsPerAddress = 64;
    // Proxies believed when they name the player's address, by a PROXY
    // protocol header or X-Forwarded-For; nobody else is.
    std::vector<std::string> trustedProxies;
    size_t maxMessageBytes = kMaxMessageBytes;
    double messagesPerSecond = 50;
    double messageBurst = 100;
    // Requests of one connection waiting for their replies before its
    // reading pauses.
    int maxInFlight = 8;
    // Replies and pushes queued for a peer that does not read them.
    size_t maxQueuedBytes = 4 * 1024 * 1024;
    // A peer whose queue stays above this mark for stallTimeout, with no
    // message written to it meanwhile, does not read and is closed. Above
    // the mark its next requests wait unread.
    size_t stallMarkBytes = 64 * 1024;
    std::chrono::milliseconds stallTimeout{5000};
    std::chrono::milliseconds handshakeTimeout{10000};
    // Silence after which the server pings, and then gives up on the peer.
    std::chrono::seconds idleTimeout{300};
    // A connection that has not logged in by then is closed; answering
    // pings does not count. Long enough for a first-run player to choose a
    // nickname.
    std::chrono::seconds loginDeadline{600};
    // Used instead while the server is near its maximum of connections.
    std::chrono::seconds busyLoginDeadline{30};
    double busyShare = 0.9;
    // The built web page served on the same port; empty serves none.
    std::string webDirectory;
    // Set: the port speaks TLS only (wss:// and https://).
    TlsFiles tls;
};
