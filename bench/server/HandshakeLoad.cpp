/*
 * Each client thread opens WebSocket connections one after another with blocking calls until a
 * shared deadline passes, and counts how many opened and how many failed. A connection goes
 * through TCP connect, an optional TLS handshake and the HTTP upgrade, in that order, and is then
 * closed. Whether a TLS context exists decides the stream type, and both types share one template
 * that takes the TLS step as a callable. The threads share only the server address, the TLS
 * context, the deadline and two atomic counters.
 */
#include "HandshakeLoad.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// One connection from connect to close; false when any step failed.
template <class Socket, class Secure>
bool openAndClose(websocket::stream<Socket>& ws, const tcp::endpoint& server, Secure secure,
                  int index) {
    beast::error_code ec;
    beast::get_lowest_layer(ws).connect(server, ec);
    // For TLS this runs the TLS handshake, which needs the TCP connection above and must finish
    // before the upgrade request is sent through it.
    if (ec || !secure(ws.next_layer())) {
        return false;
    }
    std::string key = "handshake-bench-key-" + std::to_string(index);
    ws.set_option(websocket::stream_base::decorator([key](websocket::request_type& request) {
        request.set(beast::http::field::authorization, "Bearer " + key);
    }));
    ws.handshake("127.0.0.1", "/", ec);
    if (ec) {
        return false;
    }
    ws.close(websocket::close_code::normal, ec);
    return true;
}

bool openAndClose(net::io_context& ioc, const tcp::endpoint& server, net::ssl::context* tls,
                  int index) {
    // A null context means plain TCP, where the securing step has nothing to do and reports
    // success.
    if (!tls) {
        websocket::stream<tcp::socket> ws(ioc);
        return openAndClose(
            ws, server, [](tcp::socket&) { return true; }, index);
    }
    websocket::stream<beast::ssl_stream<tcp::socket>> ws(ioc, *tls);
    return openAndClose(
        ws, server,
        [](beast::ssl_stream<tcp::socket>& stream) {
            SSL_set_tlsext_host_name(stream.native_handle(), "127.0.0.1");
            stream.set_verify_callback(net::ssl::host_name_verification("127.0.0.1"));
            beast::error_code ec;
            stream.handshake(net::ssl::stream_base::client, ec);
            return !ec;
        },
        index);
}

} // namespace

HandshakeFigures runHandshakes(int port, const std::string& caFile, int threads, double seconds) {
    std::shared_ptr<net::ssl::context> tls;
    if (!caFile.empty()) {
        tls = std::make_shared<net::ssl::context>(net::ssl::context::tls_client);
        // Without this mode a client accepts a certificate that fails verification, and neither
        // the authority file nor the name check would count.
        tls->set_verify_mode(net::ssl::verify_peer);
        tls->load_verify_file(caFile);
    }
    tcp::endpoint server(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    std::atomic<long> opened{0};
    std::atomic<long> failed{0};
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back([&, t] {
            net::io_context ioc;
            // The deadline is looked at only between connections, so an attempt already under way
            // is finished and counted.
            for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                // The index gives each attempt its own bearer key: thread 2 on attempt 5 uses
                // 2000005. Keys stay distinct while a thread makes fewer than a million attempts.
                ++(openAndClose(ioc, server, tls.get(), t * 1000000 + i) ? opened : failed);
            }
        });
    }
    // The threads use this function's locals by reference, so they must end before the counters
    // are read and the locals go away.
    for (std::thread& client : clients) {
        client.join();
    }
    return {static_cast<double>(opened) / seconds, failed};
}
