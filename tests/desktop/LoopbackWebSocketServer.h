#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A small WebSocket server on 127.0.0.1 for the host's tests: it records
// each handshake's Authorization header and every message, answers each
// message with "echo:" and the message, and can send to or close every
// connection. Its waits give up after a bound. Given a certificate and key
// (PEM) it speaks TLS (wss://).
class LoopbackWebSocketServer {
public:
    struct Identity {
        std::string certificatePem;
        std::string privateKeyPem;
    };

    LoopbackWebSocketServer();
    explicit LoopbackWebSocketServer(const Identity& tls);
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    // ws:// or wss:// on 127.0.0.1, or on `host` (which must reach it).
    std::string getUrl(const std::string& host = "127.0.0.1") const;
    unsigned short getPort() const;

    bool waitForConnections(size_t count, std::chrono::milliseconds bound);
    bool waitForMessages(size_t count, std::chrono::milliseconds bound);
    std::vector<std::string> getMessages() const;
    std::vector<std::string> getAuthorizations() const;
    size_t getConnectionCount() const;

    void sendToAll(const std::string& text);
    // Closes every open connection from the server's side.
    void closeAll();
    // While refusing, every new connection is cut before its handshake.
    void setRefusing(bool refuse);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};
