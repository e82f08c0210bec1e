// glyphmoor-echo-server: a plain Beast WebSocket server that sends every
// message straight back. The benchmark's baseline: the same sockets and
// framing as the game server, without JSON, rules or disk.
//
//   glyphmoor-echo-server [--listen HOST:PORT] [--threads N]

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// Each pending handler holds a shared pointer to the session, so it lives as long as a read or
// write is under way. After an error no new operation starts, the last pointer goes and the socket
// closes with it. It must therefore be created with make_shared, as accept() does.
class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    explicit EchoSession(tcp::socket socket) : ws(std::move(socket)) {}

    void start() {
        error_code ignored;
        ws.next_layer().set_option(tcp::no_delay(true), ignored);
        // A message above 64 KiB fails the read, which ends the session.
        ws.read_message_max(64 * 1024);
        ws.async_accept([self = shared_from_this()](error_code ec) {
            if (!ec) {
                self->read();
            }
        });
    }

private:
    void read() {
        ws.async_read(buffer, [self = shared_from_this()](error_code ec, size_t) {
            if (ec) {
                return;
            }
            // The reply goes out as text or binary, whichever the message was.
            self->ws.text(self->ws.got_text());
            self->ws.async_write(self->buffer.data(), [self](error_code ec, size_t) {
                if (ec) {
                    return;
                }
                // The write sends straight from the buffer, so it is emptied only once the write
                // is done. Reads append to it: without this, the next echo would repeat the last
                // message.
                self->buffer.consume(self->buffer.size());
                self->read();
            });
        });
    }

    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
};

void accept(tcp::acceptor& acceptor, net::io_context& ioc) {
    // A strand per connection keeps a session's handlers from running at the same time when
    // several threads run the context.
    acceptor.async_accept(net::make_strand(ioc),
                          [&acceptor, &ioc](error_code ec, tcp::socket socket) {
                              if (!ec) {
                                  std::make_shared<EchoSession>(std::move(socket))->start();
                              }
                              // One failed accept does not end the loop; only a cancelled one
                              // does. The acceptor and context are held by reference and must
                              // outlive it.
                              if (ec != net::error::operation_aborted) {
                                  accept(acceptor, ioc);
                              }
                          });
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    unsigned short port = 7342;
    int threads = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        std::string value = argv[i + 1];
        if (arg == "--listen") {
            size_t colon = value.rfind(':');
            host = value.substr(0, colon);
            port = static_cast<unsigned short>(std::stoi(value.substr(colon + 1)));
        } else if (arg == "--threads") {
            threads = std::max(1, std::stoi(value));
        }
    }
    net::io_context ioc;
    tcp::acceptor acceptor(ioc);
    tcp::endpoint endpoint(net::ip::make_address(host), port);
    error_code ec;
    acceptor.open(endpoint.protocol(), ec);
    acceptor.set_option(net::socket_base::reuse_address(true), ec);
    acceptor.bind(endpoint, ec);
    acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        std::fprintf(stderr, "glyphmoor-echo-server: cannot listen: %s\n", ec.message().c_str());
        return 1;
    }
    // Prints the port really bound, not the one asked for; ServerBench.cpp finds it by searching
    // the log for this wording.
    std::fprintf(stderr, "glyphmoor-echo-server: listening on %s:%u\n", host.c_str(),
                 acceptor.local_endpoint().port());
    accept(acceptor, ioc);
    net::signal_set signals(ioc, SIGINT, SIGTERM);
    signals.async_wait([&](error_code, int) { ioc.stop(); });
    std::vector<std::thread> pool;
    // Counts from 1 because the main thread runs the context too: --threads 3 starts two more.
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back([&ioc] { ioc.run(); });
    }
    ioc.run();
    for (std::thread& thread : pool) {
        thread.join();
    }
    return 0;
}
