#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A small WebSocket server on 127.0.0.1 for the host's tests: it records
// each handshake's Authorization header and every message, answers each
// message with "echo:" and the message, and can send to or close every
// connection. Its waits give up after a bound.
class LoopbackWebSocketServer {
public:
    LoopbackWebSocketServer();
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    std::string getUrl() const;
    unsigned short getPort() const;

    bool waitForConnections(size_t count, std::chrono::milliseconds bound);
    bool waitForMessages(size_t count, std::chrono::milliseconds bound);
    std::vector<std::string> getMessages() const;
    std::vector<std::string> getAuthorizations() const;
    size_t getConnectionCount() const;

    void sendToAll(const std::string& text);
    // Closes every open connection from the server's side.
    void closeAll();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
