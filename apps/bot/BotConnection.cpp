/*
 * Runs Asio's event loop on background threads and carries WebSocket connections over it, plain or
 * with TLS. A connection passes through resolve, connect, an optional TLS handshake and the
 * WebSocket handshake, each started by the completion of the one before; then one read stays
 * pending while writes drain a queue. Errors on the way end in fail(), which reports the closing
 * once. useTls() has to come before the connections it should affect, since the TLS context is
 * picked when a connection is built.
 */
#include "BotConnection.h"

#include "transport/TransportStream.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <openssl/ssl.h>

#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using transport::TransportStream;

struct BotLoop::Impl {
    net::io_context ioc;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::shared_ptr<net::ssl::context> tls;
};

BotLoop::BotLoop() : impl(std::make_unique<Impl>()) {}

BotLoop::~BotLoop() {
    stop();
}

// The work guard comes first: without it, a thread entering run() on an idle loop would return at
// once. A count of 0 or less still gives one thread.
void BotLoop::start(int threads) {
    impl->work.emplace(impl->ioc.get_executor());
    for (int i = 0; i < std::max(1, threads); ++i) {
        impl->threads.emplace_back([this] { impl->ioc.run(); });
    }
}

// Handlers still queued are dropped, not drained. This joins the loop's threads, so it must not be
// called from one of them; with the list cleared, a second call from the destructor has nothing to
// join.
void BotLoop::stop() {
    impl->work.reset();
    impl->ioc.stop();
    for (std::thread& thread : impl->threads) {
        thread.join();
    }
    impl->threads.clear();
}

Outcome BotLoop::useTls(const BotTls& tls) {
    if (!tls.enabled) {
        impl->tls.reset();
        return succeeded();
    }
    auto context = std::make_shared<net::ssl::context>(net::ssl::context::tls_client);
    context->set_default_verify_paths();
    context->set_verify_mode(net::ssl::verify_peer);
    if (!tls.caFile.empty()) {
        error_code ec;
        context->load_verify_file(tls.caFile, ec);
        if (ec) {
            return Outcome::failure("cannot trust the CA in " + tls.caFile + ": " + ec.message());
        }
    }
    // Stored only after the CA file has loaded, so a failure leaves the previous setting in force.
    impl->tls = std::move(context);
    return succeeded();
}

void BotLoop::after(std::chrono::milliseconds delay, std::function<void()> task) {
    auto timer = std::make_shared<net::steady_timer>(impl->ioc, delay);
    // The handler owns the timer it waits on. Without that copy the timer would be destroyed on
    // return, which cancels the wait, and the task would never run.
    timer->async_wait([timer, task = std::move(task)](error_code ec) {
        if (!ec) {
            task();
        }
    });
}

void BotLoop::runAndWait(std::function<void()> task) {
    // With no threads started nobody would run a posted task and the wait would never end, so the
    // caller runs it itself.
    if (impl->threads.empty()) {
        task();
        return;
    }
    std::promise<void> done;
    net::post(impl->ioc, [&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
}

namespace {

class BeastConnection : public BotConnection, public std::enable_shared_from_this<BeastConnection> {
public:
    BeastConnection(BotLoop& loop, Handlers handlers)
        : strand(net::make_strand(loop.getImpl().ioc)),
          ws(loop.getImpl().tls ? TransportStream(tcp::socket(strand), loop.getImpl().tls)
                                : TransportStream(tcp::socket(strand))),
          resolver(strand), handlers(std::move(handlers)) {}

    // Kept apart from the constructor because shared_from_this() needs an owning shared_ptr to
    // exist already. The pending operations then hold such a pointer, which keeps the object alive
    // until their handlers have run.
    void start(const std::string& host, uint16_t port, const std::string& key) {
        std::string header = "Bearer " + key;
        ws.set_option(websocket::stream_base::decorator([header](websocket::request_type& request) {
            request.set(http::field::authorization, header);
        }));
        // A message over 16 MiB (16 * 1024 * 1024 = 16777216 bytes) fails the read, which ends the
        // connection.
        ws.read_message_max(16 * 1024 * 1024);
        this->host = host;
        resolver.async_resolve(
            host, std::to_string(port),
            [self = shared_from_this()](error_code ec, tcp::resolver::results_type found) {
                if (ec) {
                    self->fail("cannot resolve: " + ec.message());
                    return;
                }
                net::async_connect(
                    beast::get_lowest_layer(self->ws), found,
                    [self](error_code ec, const tcp::endpoint&) { self->onConnect(ec); });
            });
    }

    void send(std::string text) override {
        net::post(strand, [self = shared_from_this(), text = std::move(text)]() mutable {
            if (self->finished) {
                return;
            }
            // Text sent before the handshake is done waits here until upgrade() starts the
            // writing. Once open, a new text starts a write only if none is running, as the stream
            // allows one at a time; otherwise the running write's handler picks it up.
            self->outbox.push_back(std::move(text));
            if (self->open && !self->writing) {
                self->writeNext();
            }
        });
    }

    void post(std::function<void()> task) override {
        net::post(strand, [self = shared_from_this(), task = std::move(task)] {
            if (!self->finished) {
                task();
            }
        });
    }

    void after(std::chrono::steady_clock::duration delay, std::function<void()> task) override {
        auto timer = std::make_shared<net::steady_timer>(strand, delay);
        timer->async_wait(
            [self = shared_from_this(), timer, task = std::move(task)](error_code ec) {
                if (!ec && !self->finished) {
                    task();
                }
            });
    }

    // Once open, this starts the closing handshake, and onClose follows when the pending read ends
    // with an error. Before that there is no WebSocket to close, so the socket itself is closed
    // and a handshake under way fails.
    void close() override {
        net::post(strand, [self = shared_from_this()] {
            if (self->open && !self->closing) {
                self->closing = true;
                self->ws.async_close(websocket::close_code::normal, [self](error_code) {});
            } else if (!self->open) {
                error_code ignored;
                beast::get_lowest_layer(self->ws).close(ignored);
            }
        });
    }

private:
    void onConnect(error_code ec) {
        if (ec) {
            fail("cannot connect: " + ec.message());
            return;
        }
        // Turns off Nagle's algorithm, which could hold back a small message until earlier data is
        // acknowledged.
        beast::get_lowest_layer(ws).set_option(tcp::no_delay(true));
        if (!ws.next_layer().isSecure()) {
            upgrade();
            return;
        }
        auto& tls = ws.next_layer().getTls();
        // The name for SNI and the name the certificate must carry.
        SSL_set_tlsext_host_name(tls.native_handle(), host.c_str());
        tls.set_verify_callback(net::ssl::host_name_verification(host));
        tls.async_handshake(net::ssl::stream_base::client,
                            [self = shared_from_this()](error_code ec) {
                                if (ec) {
                                    self->fail("TLS handshake failed: " + ec.message());
                                    return;
                                }
                                self->upgrade();
                            });
    }

    void upgrade() {
        ws.async_handshake(host, "/", [self = shared_from_this()](error_code ec) {
            if (ec) {
                self->fail("handshake failed: " + ec.message());
                return;
            }
            self->open = true;
            if (self->handlers.onOpen) {
                self->handlers.onOpen();
            }
            // Writes what was queued before the handshake finished. Texts sent from onOpen are not
            // in the outbox yet, because send() posts to the strand and this handler still
            // occupies it.
            if (!self->outbox.empty() && !self->writing) {
                self->writeNext();
            }
            self->readNext();
        });
    }

    void readNext() {
        ws.async_read(buffer, [self = shared_from_this()](error_code ec, size_t) {
            if (ec) {
                self->fail(ec == websocket::error::closed
                               ? "closed by the server (" + std::to_string(self->ws.reason().code) +
                                     ")"
                               : ec.message());
                return;
            }
            // The text is copied out and the buffer emptied, or the next read would append its
            // message to this one. That read starts only after the handler returns, so messages
            // are handled one by one in order of arrival.
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            if (self->handlers.onMessage && !self->finished) {
                self->handlers.onMessage(std::move(text));
            }
            self->readNext();
        });
    }

    // Needs a non-empty outbox and no write in progress. Its handler calls it again until the
    // outbox is empty.
    void writeNext() {
        writing = true;
        ws.text(true);
        ws.async_write(net::buffer(outbox.front()),
                       [self = shared_from_this()](error_code ec, size_t) {
                           self->writing = false;
                           self->outbox.erase(self->outbox.begin());
                           if (ec) {
                               self->fail(ec.message());
                               return;
                           }
                           if (!self->outbox.empty()) {
                               self->writeNext();
                           }
                       });
    }

    // A broken connection can fail the pending read and write both: the first to get here sets
    // `finished` and reports its reason, and later ones return at once. Closing the socket makes
    // operations still pending complete with an error.
    void fail(const std::string& reason) {
        if (finished) {
            return;
        }
        finished = true;
        open = false;
        error_code ignored;
        beast::get_lowest_layer(ws).close(ignored);
        if (handlers.onClose) {
            handlers.onClose(reason);
        }
    }

    // Declared before ws and resolver because members are initialised in this order and both are
    // built on it.
    net::strand<net::io_context::executor_type> strand;
    websocket::stream<TransportStream> ws;
    tcp::resolver resolver;
    beast::flat_buffer buffer;
    Handlers handlers;
    std::string host;
    std::vector<std::string> outbox;
    bool open = false;
    bool writing = false;
    bool closing = false;
    bool finished = false;
};

} // namespace

std::shared_ptr<BotConnection> BotConnection::open(BotLoop& loop, const std::string& host,
                                                   uint16_t port, const std::string& key,
                                                   Handlers handlers) {
    auto connection = std::make_shared<BeastConnection>(loop, std::move(handlers));
    connection->start(host, port, key);
    return connection;
}
