#include "TestSocket.h"

#include "ClientRequests.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct TestSocket::Impl {
    Impl() : ws(ioc) {}

    // Runs the loop until `done` or the timeout.
    bool runUntil(const bool& done, std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            ioc.restart();
            ioc.run_one_for(deadline - std::chrono::steady_clock::now());
        }
        return done;
    }

    void write(const std::string& bytes, bool text) {
        bool done = false;
        ws.text(text);
        ws.async_write(net::buffer(bytes), [&](beast::error_code ec, size_t) {
            done = true;
            if (ec) {
                closed = true;
            }
        });
        runUntil(done, std::chrono::milliseconds(5000));
    }

    net::io_context ioc;
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    bool reading = false;
    bool readDone = false;
    beast::error_code readError;
    bool closed = false;
    std::vector<rapidjson::Document> pushes;
    std::string answeredProtocol;
};

TestSocket::TestSocket() : impl(std::make_unique<Impl>()) {}

TestSocket::~TestSocket() {
    if (!impl->closed) {
        beast::error_code ignored;
        impl->ws.next_layer().close(ignored);
    }
}

std::vector<TestSocket::HttpAnswer>
TestSocket::askInTurn(uint16_t port, const std::vector<HttpRequest>& requests) {
    std::vector<HttpAnswer> answers;
    net::io_context ioc;
    tcp::socket socket(ioc);
    beast::error_code ec;
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    beast::flat_buffer buffer;
    for (const HttpRequest& asked : requests) {
        HttpAnswer& answer = answers.emplace_back();
        if (ec) {
            continue;
        }
        http::request<http::empty_body> request(http::string_to_verb(asked.method), asked.target,
                                                11);
        request.set(http::field::host, "127.0.0.1");
        for (const auto& [name, value] : asked.headers) {
            request.set(name, value);
        }
        http::write(socket, request, ec);
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        parser.skip(asked.method == "HEAD");
        http::read(socket, buffer, parser, ec);
        if (ec && ec != http::error::end_of_stream) {
            continue;
        }
        const auto& response = parser.get();
        answer.status = response.result_int();
        for (const auto& field : response) {
            std::string name(field.name_string());
            for (char& c : name) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            answer.headers[name] = std::string(field.value());
        }
        answer.body = response.body();
    }
    return answers;
}

TestSocket::HttpAnswer TestSocket::ask(uint16_t port, const HttpRequest& request) {
    return askInTurn(port, {request})[0];
}

TestSocket::HttpAnswer TestSocket::probeUpgrade(uint16_t port, const Handshake& handshake) {
    HttpRequest request{"GET",
                        handshake.target,
                        {{"Upgrade", "websocket"},
                         {"Connection", "Upgrade"},
                         {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
                         {"Sec-WebSocket-Version", "13"}}};
    if (!handshake.authorization.empty()) {
        request.headers.emplace_back("Authorization", handshake.authorization);
    }
    if (!handshake.protocols.empty()) {
        request.headers.emplace_back("Sec-WebSocket-Protocol", handshake.protocols);
    }
    return ask(port, request);
}

int TestSocket::probeHandshake(uint16_t port, const std::string& authorization) {
    Handshake handshake;
    handshake.authorization = authorization;
    return probeUpgrade(port, handshake).status;
}

int TestSocket::probeGet(uint16_t port, const std::string& target) {
    return ask(port, HttpRequest{"GET", target, {}}).status;
}

std::unique_ptr<TestSocket> TestSocket::connect(uint16_t port, const std::string& key,
                                                const std::string& authorization) {
    Handshake handshake;
    handshake.authorization =
        authorization.empty() && !key.empty() ? "Bearer " + key : authorization;
    return connect(port, handshake);
}

std::unique_ptr<TestSocket> TestSocket::connect(uint16_t port, const Handshake& handshake) {
    std::unique_ptr<TestSocket> socket(new TestSocket());
    Impl& s = *socket->impl;
    beast::error_code ec;
    tcp::socket& raw = s.ws.next_layer();
    raw.open(tcp::v4(), ec);
    if (handshake.receiveBufferBytes > 0) {
        raw.set_option(net::socket_base::receive_buffer_size(handshake.receiveBufferBytes), ec);
    }
    raw.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) {
        return nullptr;
    }
    raw.set_option(tcp::no_delay(true), ec);
    if (!handshake.preamble.empty()) {
        net::write(raw, net::buffer(handshake.preamble), ec);
        if (ec) {
            return nullptr;
        }
    }
    s.ws.set_option(
        websocket::stream_base::decorator([handshake](websocket::request_type& request) {
            if (!handshake.authorization.empty()) {
                request.set(http::field::authorization, handshake.authorization);
            }
            if (!handshake.protocols.empty()) {
                request.set(http::field::sec_websocket_protocol, handshake.protocols);
            }
            if (!handshake.forwardedFor.empty()) {
                request.set("X-Forwarded-For", handshake.forwardedFor);
            }
        }));
    // Bounded, so a server that stopped answering fails the test instead of
    // hanging it.
    bool done = false;
    websocket::response_type response;
    s.ws.async_handshake(response, "127.0.0.1", handshake.target, [&](beast::error_code error) {
        ec = error;
        done = true;
    });
    if (!s.runUntil(done, std::chrono::milliseconds(5000)) || ec) {
        return nullptr;
    }
    s.answeredProtocol = std::string(response[http::field::sec_websocket_protocol]);
    return socket;
}

const std::string& TestSocket::getAnsweredProtocol() const {
    return impl->answeredProtocol;
}

void TestSocket::send(const std::string& text) {
    impl->write(text, true);
}

void TestSocket::sendBinary(const std::string& bytes) {
    impl->write(bytes, false);
}

std::optional<std::string> TestSocket::receive(std::chrono::milliseconds timeout) {
    Impl& s = *impl;
    if (s.closed) {
        return std::nullopt;
    }
    if (!s.reading) {
        s.reading = true;
        s.readDone = false;
        s.ws.async_read(s.buffer, [&s](beast::error_code ec, size_t) {
            s.readDone = true;
            s.readError = ec;
        });
    }
    if (!s.runUntil(s.readDone, timeout)) {
        return std::nullopt; // the read stays pending for the next call
    }
    s.reading = false;
    if (s.readError) {
        s.closed = true;
        return std::nullopt;
    }
    std::string text = beast::buffers_to_string(s.buffer.data());
    s.buffer.consume(s.buffer.size());
    return text;
}

rapidjson::Document TestSocket::request(const std::string& text, int64_t msgId) {
    send(text);
    return awaitReply(msgId);
}

rapidjson::Document TestSocket::awaitReply(int64_t msgId) {
    while (std::optional<std::string> message = receive()) {
        rapidjson::Document document = client::parse(*message);
        if (document.IsObject() && document.HasMember("msg_id") && document["msg_id"].IsInt64() &&
            document["msg_id"].GetInt64() == msgId) {
            return document;
        }
        impl->pushes.push_back(std::move(document));
    }
    return rapidjson::Document();
}

std::vector<rapidjson::Document> TestSocket::takePushes() {
    std::vector<rapidjson::Document> pushes;
    pushes.swap(impl->pushes);
    return pushes;
}

bool TestSocket::isClosed() const {
    return impl->closed;
}

int TestSocket::getCloseCode() const {
    return impl->ws.reason().code;
}
