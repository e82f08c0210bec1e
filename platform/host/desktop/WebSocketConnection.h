#pragma once

#include "host/desktop/ServerUrl.h"
#include "host/desktop/SocketEvent.h"

#include <memory>
#include <string>
#include <vector>

// The game's WebSocket to the server, run by its own network thread. Once
// started it keeps itself connected: after a failed attempt or a close it
// tries again after 1, 2, 4 ... up to 30 seconds, and the delay starts over
// after each open. The handshake carries "Authorization: Bearer <key>".
//
// Events (open, each text message, close) queue up until the engine thread
// takes them. A close is reported once per connection lost, and once for a
// first attempt that fails; retries that keep failing stay quiet, but a
// refused certificate says why as Trouble. wss:// checks the server's
// certificate and name against the system's authorities and `caFile`.
class WebSocketConnection {
public:
    struct Delays {
        double first = 1;
        double max = 30;
    };

    WebSocketConnection(ServerUrl url, std::string deviceKey, Delays delays,
                        std::string caFile = {});
    // Closes the socket and ends the network thread.
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Starts connecting; a second call while running changes nothing.
    void start();
    // One text message, sent after those before it. Dropped while the
    // socket is not open: the game sends its retained requests again once
    // it opens.
    void send(std::string text);
    std::vector<SocketEvent> takeEvents();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
