#pragma once

// A real WebSocket client on loopback for tests: connects with a device key,
// sends text, and waits (boundedly) for what the server sends back.

#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TestSocket {
public:
    ~TestSocket();

    // Null when the handshake fails. `authorization`, when given, replaces
    // the "Bearer <key>" header.
    static std::unique_ptr<TestSocket> connect(uint16_t port, const std::string& key,
                                               const std::string& authorization = "");

    // What a handshake sends besides the WebSocket's own headers.
    struct Handshake {
        std::string authorization; // the whole header; none when empty
        std::string protocols;     // Sec-WebSocket-Protocol; none when empty
        std::string target = "/";
        // As a proxy in front of the server, or a slow device, would.
        std::string preamble = {};     // bytes written before the upgrade request
        std::string forwardedFor = {}; // an X-Forwarded-For header; none when empty
        int receiveBufferBytes = 0;    // the socket's receive buffer, when set
    };
    static std::unique_ptr<TestSocket> connect(uint16_t port, const Handshake& handshake);
    // The Sec-WebSocket-Protocol the server answered with.
    const std::string& getAnsweredProtocol() const;

    // One plain HTTP exchange; status 0 when no answer came.
    struct HttpAnswer {
        int status = 0;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct HttpRequest {
        std::string method = "GET";
        std::string target = "/";
        Headers headers;
    };
    // The requests in turn on one connection, while it stays open.
    static std::vector<HttpAnswer> askInTurn(uint16_t port,
                                             const std::vector<HttpRequest>& requests);
    static HttpAnswer ask(uint16_t port, const HttpRequest& request);
    // An upgrade request with `handshake`, answered over plain HTTP.
    static HttpAnswer probeUpgrade(uint16_t port, const Handshake& handshake);

    // The HTTP status the server answers an upgrade request with (101 when it
    // accepts); 0 when it does not answer.
    static int probeHandshake(uint16_t port, const std::string& authorization);
    // The status of a plain HTTP GET of `target`; 0 when there is no answer.
    static int probeGet(uint16_t port, const std::string& target);

    void send(const std::string& text);
    void sendBinary(const std::string& bytes);

    // The next message, or none after `timeout` or when the socket closed.
    std::optional<std::string>
    receive(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    // Sends `text` and returns the reply with its "msg_id"; pushes that come
    // first are kept in getPushes().
    rapidjson::Document request(const std::string& text, int64_t msgId);
    // The reply with "msg_id" to a request sent before; pushes are kept.
    rapidjson::Document awaitReply(int64_t msgId);

    // Pushes received and not yet taken.
    std::vector<rapidjson::Document> takePushes();

    bool isClosed() const;
    // The code of the close frame the server sent, 0 when none came.
    int getCloseCode() const;

private:
    struct Impl;
    TestSocket();
    std::unique_ptr<Impl> impl;
};
