#pragma once

// The WebSocket side: accepts connections that present a device key (an
// Authorization header, or from a browser the subprotocol of
// protocol/KeySubprotocol.h; never in the address), reads one JSON text per
// message, enforces the limits, and hands each request to the committer.
// Plain HTTP (GET and HEAD) is answered by path: kHealthPath answers 200
// while a turn could be committed now, 503 when not (see
// GroupCommitter::canCommitNow), for load balancers; any other path is a
// file of the web page when one is served (WebFiles). With TLS files set,
// the port speaks TLS alone. Boost.Beast stays inside the implementation.

#include "GroupCommitter.h"
#include "PeerRegistry.h"
#include "ServerClock.h"
#include "TransportSettings.h"
#include "base/Expected.h"

#include <cstdint>
#include <memory>

class WebSocketServer {
public:
    static constexpr const char* kHealthPath = "/health";

    WebSocketServer(const TransportSettings& settings, GroupCommitter& committer,
                    PeerRegistry& registry, ServerClock clock = readSystemClock);
    ~WebSocketServer();

    // Opens the web page's folder, binds the address and starts the I/O
    // threads.
    Outcome start();
    uint16_t getPort() const;

    // Stops taking connections; open ones carry on.
    void stopAccepting();
    // Closes every connection ("going away") and ends the I/O threads.
    void stop();

    size_t getConnectionCount() const;

    // Reads the TLS certificate and key again; connections opened from now
    // on use them, open ones keep theirs. On failure the old ones stay.
    Outcome reloadTls();
    bool isSecure() const;

    // Closes the connections whose log-in deadline has passed by the clock.
    // Runs every second by itself; tests that move their clock call it.
    void closeLateLogins();

    // Shared with the connections, which live in the implementation file.
    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};
