#include "TestSocket.h"

#include "ClientRequests.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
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
};

TestSocket::TestSocket() : impl(std::make_unique<Impl>()) {}

TestSocket::~TestSocket() {
    if (!impl->closed) {
        beast::error_code ignored;
        impl->ws.next_layer().close(ignored);
    }
}

namespace {

// The status of the answer to one plain HTTP request; 0 when none comes.
int askOnce(uint16_t port, const http::request<http::empty_body>& request) {
    net::io_context ioc;
    tcp::socket socket(ioc);
    beast::error_code ec;
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) {
        return 0;
    }
    http::write(socket, request, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response, ec);
    return ec && ec != http::error::end_of_stream ? 0 : response.result_int();
}

} // namespace

int TestSocket::probeHandshake(uint16_t port, const std::string& authorization) {
    http::request<http::empty_body> request(http::verb::get, "/", 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    request.set(http::field::sec_websocket_version, "13");
    if (!authorization.empty()) {
        request.set(http::field::authorization, authorization);
    }
    return askOnce(port, request);
}

int TestSocket::probeGet(uint16_t port, const std::string& target) {
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    return askOnce(port, request);
}

std::unique_ptr<TestSocket> TestSocket::connect(uint16_t port, const std::string& key,
                                                const std::string& authorization) {
    std::unique_ptr<TestSocket> socket(new TestSocket());
    Impl& s = *socket->impl;
    beast::error_code ec;
    s.ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) {
        return nullptr;
    }
    s.ws.next_layer().set_option(tcp::no_delay(true), ec);
    std::string header = authorization.empty() && !key.empty() ? "Bearer " + key : authorization;
    s.ws.set_option(websocket::stream_base::decorator([header](websocket::request_type& request) {
        if (!header.empty()) {
            request.set(http::field::authorization, header);
        }
    }));
    // Bounded, so a server that stopped answering fails the test instead of
    // hanging it.
    bool done = false;
    s.ws.async_handshake("127.0.0.1", "/", [&](beast::error_code error) {
        ec = error;
        done = true;
    });
    if (!s.runUntil(done, std::chrono::milliseconds(5000)) || ec) {
        return nullptr;
    }
    return socket;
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
