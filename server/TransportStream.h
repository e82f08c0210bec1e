#pragma once

// The byte stream under one connection: the accepted socket itself, or TLS
// over it, chosen when the connection is accepted. Both speak the same
// asynchronous reads and writes, so the HTTP and WebSocket code above does
// not care which it has. Included by the implementations of connections
// alone: it brings in Asio's TLS headers.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <memory>
#include <optional>

namespace transport {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

class TransportStream {
public:
    using executor_type = tcp::socket::executor_type;
    using TlsStream = boost::beast::ssl_stream<tcp::socket>;

    explicit TransportStream(tcp::socket socket) : plain(std::move(socket)) {}
    // The context is kept for as long as the connection, so a reload that
    // replaces it leaves this one's TLS session alone.
    TransportStream(tcp::socket socket, std::shared_ptr<net::ssl::context> context)
        : context(std::move(context)), tls(std::in_place, std::move(socket), *this->context) {}

    bool isSecure() const { return tls.has_value(); }
    TlsStream& getTls() { return *tls; }

    executor_type get_executor() { return tls ? tls->get_executor() : plain->get_executor(); }
    tcp::socket& next_layer() { return tls ? tls->next_layer() : *plain; }

    template <class Buffers, class Handler>
    auto async_read_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(error_code, std::size_t)>(
            [this](auto&& done, const Buffers& data) {
                if (tls) {
                    tls->async_read_some(data, std::move(done));
                } else {
                    plain->async_read_some(data, std::move(done));
                }
            },
            handler, buffers);
    }

    template <class Buffers, class Handler>
    auto async_write_some(const Buffers& buffers, Handler&& handler) {
        return net::async_initiate<Handler, void(error_code, std::size_t)>(
            [this](auto&& done, const Buffers& data) {
                if (tls) {
                    tls->async_write_some(data, std::move(done));
                } else {
                    plain->async_write_some(data, std::move(done));
                }
            },
            handler, buffers);
    }

private:
    std::shared_ptr<net::ssl::context> context;
    std::optional<tcp::socket> plain;
    std::optional<TlsStream> tls;
};

// How a WebSocket close ends the stream beneath it: TLS says goodbye first.
inline void teardown(boost::beast::role_type role, TransportStream& stream, error_code& ec) {
    using boost::beast::websocket::teardown;
    if (stream.isSecure()) {
        teardown(role, stream.getTls(), ec);
    } else {
        teardown(role, stream.next_layer(), ec);
    }
}

template <class Handler>
void async_teardown(boost::beast::role_type role, TransportStream& stream, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    if (stream.isSecure()) {
        async_teardown(role, stream.getTls(), std::forward<Handler>(handler));
    } else {
        async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
    }
}

} // namespace transport
