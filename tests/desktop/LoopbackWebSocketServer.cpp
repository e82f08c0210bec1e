/*
 * Runs an echo server on one background thread for tests that drive it from another. Impl accepts
 * sockets and wraps each in a Connection, which goes through the TLS handshake if there is one,
 * the HTTP request and the WebSocket upgrade, and then reads and echoes messages until an error.
 * Connection state is touched only on the server thread, so public methods that act on connections
 * post their work there. Results travel back through Record, which both threads use under its
 * mutex.
 */
#include "LoopbackWebSocketServer.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// Written by the server thread and read by the test's. `connections` counts completed upgrades and
// never goes down when one closes, and `changed` is signalled after a new connection or message.
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> messages;
    std::vector<std::string> authorizations;
    size_t connections = 0;
};

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Lets plain and TLS connections share one list, although their socket types differ.
class ConnectionBase : public std::enable_shared_from_this<ConnectionBase> {
public:
    virtual ~ConnectionBase() = default;
    virtual void start() = 0;
    virtual void send(std::string text) = 0;
    virtual void close() = 0;
};

// Each pending operation's handler holds a shared_ptr to the connection, and that is what keeps it
// alive. Once the last handler ends without starting another operation, the connection is
// destroyed.
template <class Socket> class Connection : public ConnectionBase {
public:
    // The layers go straight to the stream's constructor: a TCP socket for PlainSocket, a TCP
    // socket and the TLS context for TlsSocket.
    template <class... Layers>
    explicit Connection(Record& record, Layers&&... layers)
        : socket(std::forward<Layers>(layers)...), record(record) {}

    // Separate from the constructor because shared_from_this() works only once a shared_ptr owns
    // the object.
    void start() override {
        // Has to be `if constexpr`: the layer below a PlainSocket has no async_handshake, so an
        // ordinary `if` would not compile for it.
        if constexpr (std::is_same_v<Socket, TlsSocket>) {
            socket.next_layer().async_handshake(asio::ssl::stream_base::server,
                                                [self = shared()](const ErrorCode& error) {
                                                    if (!error) {
                                                        self->readRequest();
                                                    }
                                                });
        } else {
            readRequest();
        }
    }

    // A Beast stream allows one write at a time, so messages queue up. With two quick sends, the
    // first makes the size 1 and starts writing; the second makes it 2 and waits for the first
    // one's handler to pick it up. Before the upgrade and after a close, the text is dropped.
    void send(std::string text) override {
        if (!open) {
            return;
        }
        outgoing.push_back(std::move(text));
        if (outgoing.size() == 1) {
            writeNext();
        }
    }

    void close() override {
        if (open) {
            // Cleared before the close is under way, so that later sends are dropped and a second
            // close() does nothing.
            open = false;
            socket.async_close(websocket::close_code::normal,
                               [self = shared()](const ErrorCode&) {});
        }
    }

private:
    std::shared_ptr<Connection> shared() {
        return std::static_pointer_cast<Connection>(shared_from_this());
    }

    void readRequest() {
        // Reads the upgrade request separately, from the layer beneath the WebSocket, so that its
        // headers are at hand in accept().
        http::async_read(socket.next_layer(), buffer, request,
                         [self = shared()](const ErrorCode& error, size_t) {
                             if (error) {
                                 return;
                             }
                             self->accept();
                         });
    }

    void accept() {
        {
            // Recorded before the upgrade is answered, so a client that sees its connection open
            // can count on the entry being there. A request without the header adds an empty
            // string.
            std::lock_guard lock(record.mutex);
            record.authorizations.emplace_back(request[http::field::authorization]);
        }
        socket.async_accept(request, [self = shared()](const ErrorCode& error) {
            if (error) {
                return;
            }
            self->open = true;
            {
                std::lock_guard lock(self->record.mutex);
                ++self->record.connections;
            }
            self->record.changed.notify_all();
            self->readNext();
        });
    }

    void readNext() {
        socket.async_read(buffer, [self = shared()](const ErrorCode& error, size_t) {
            if (error) {
                self->open = false;
                return;
            }
            std::string text = beast::buffers_to_string(self->buffer.data());
            // Without this the next read would append to the old bytes: after "a", a message "b"
            // would be recorded as "ab".
            self->buffer.consume(self->buffer.size());
            {
                std::lock_guard lock(self->record.mutex);
                // Comes before the echo, so a client that has received its echo will find the
                // message in getMessages().
                self->record.messages.push_back(text);
            }
            self->record.changed.notify_all();
            self->send("echo:" + text);
            self->readNext();
        });
    }

    void writeNext() {
        socket.text(true);
        // asio::buffer refers to the string without copying it, so the front entry must stay in
        // place until the handler runs. Pushing to the back of a deque meanwhile does not move it.
        socket.async_write(asio::buffer(outgoing.front()),
                           [self = shared()](const ErrorCode& error, size_t) {
                               if (error) {
                                   return;
                               }
                               self->outgoing.pop_front();
                               if (!self->outgoing.empty()) {
                                   self->writeNext();
                               }
                           });
    }

    Socket socket;
    Record& record;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    std::deque<std::string> outgoing;
    bool open = false;
};

} // namespace

class LoopbackWebSocketServer::Impl {
public:
    explicit Impl(const Identity* identity)
        : acceptor(context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        if (identity) {
            tls.emplace(asio::ssl::context::tls_server);
            tls->use_certificate_chain(asio::buffer(identity->certificatePem));
            tls->use_private_key(asio::buffer(identity->privateKeyPem), asio::ssl::context::pem);
        }
        // Queued before the thread starts, because run() returns at once when the context has no
        // work.
        acceptNext();
        thread = std::thread([this] { context.run(); });
    }
    // Open connections are cut, as when a server dies.
    ~Impl() {
        // stop() makes run() return without waiting for pending handlers, and the join ensures
        // that no handler is using the members when they are destroyed.
        context.stop();
        thread.join();
    }

    void acceptNext() {
        acceptor.async_accept([this](const ErrorCode& error, tcp::socket socket) {
            if (error) {
                return;
            }
            if (refusing) {
                // Cut before the handshake, as a server that is not up yet.
                ErrorCode ignored;
                // The overload with an error code does not throw; an exception here would escape
                // run() and end the program.
                socket.close(ignored);
                acceptNext();
                return;
            }
            std::shared_ptr<ConnectionBase> connection;
            if (tls) {
                connection =
                    std::make_shared<Connection<TlsSocket>>(record, std::move(socket), *tls);
            } else {
                connection = std::make_shared<Connection<PlainSocket>>(record, std::move(socket));
            }
            connections.push_back(connection);
            connection->start();
            acceptNext();
        });
    }

    // Returns before the action has run, since it is only posted to the server thread. The action
    // must therefore own whatever it uses, as in sendToAll(), which captures its text by value.
    template <class Action> void forEach(Action action) {
        asio::post(context, [this, action] {
            for (auto& weak : connections) {
                if (auto connection = weak.lock()) {
                    action(*connection);
                }
            }
        });
    }

    // `done` runs with the record's mutex held, so it reads the fields directly; calling
    // getMessages() from it would lock the mutex twice. It is checked before any waiting, and its
    // last value is returned when the bound runs out.
    template <class Done> bool waitUntil(std::chrono::milliseconds bound, Done done) {
        std::unique_lock lock(record.mutex);
        return record.changed.wait_for(lock, bound, done);
    }

    // Outlives the connections the context still holds.
    std::optional<asio::ssl::context> tls;
    asio::io_context context;
    tcp::acceptor acceptor;
    // Weak, so the list does not keep finished connections alive; forEach() skips those that are
    // gone.
    std::vector<std::weak_ptr<ConnectionBase>> connections;
    // Atomic because the test's thread sets it while the server thread reads it in the accept
    // handler.
    std::atomic<bool> refusing = false;
    Record record;
    std::thread thread;
};

LoopbackWebSocketServer::LoopbackWebSocketServer() : impl(std::make_unique<Impl>(nullptr)) {}

LoopbackWebSocketServer::LoopbackWebSocketServer(const Identity& tls)
    : impl(std::make_unique<Impl>(&tls)) {}

LoopbackWebSocketServer::~LoopbackWebSocketServer() = default;

// Connections that are already open stay open; closeAll() ends those.
void LoopbackWebSocketServer::setRefusing(bool refuse) {
    impl->refusing = refuse;
}

unsigned short LoopbackWebSocketServer::getPort() const {
    return impl->acceptor.local_endpoint().port();
}

std::string LoopbackWebSocketServer::getUrl(const std::string& host) const {
    return std::string(impl->tls ? "wss://" : "ws://") + host + ":" + std::to_string(getPort()) +
           "/";
}

// `count` is a total since the server started, so after one connection and one reconnection a
// count of 2 is met, even though the first has closed.
bool LoopbackWebSocketServer::waitForConnections(size_t count, std::chrono::milliseconds bound) {
    return impl->waitUntil(bound, [&] { return impl->record.connections >= count; });
}

bool LoopbackWebSocketServer::waitForMessages(size_t count, std::chrono::milliseconds bound) {
    return impl->waitUntil(bound, [&] { return impl->record.messages.size() >= count; });
}

std::vector<std::string> LoopbackWebSocketServer::getMessages() const {
    std::lock_guard lock(impl->record.mutex);
    return impl->record.messages;
}

std::vector<std::string> LoopbackWebSocketServer::getAuthorizations() const {
    std::lock_guard lock(impl->record.mutex);
    return impl->record.authorizations;
}

size_t LoopbackWebSocketServer::getConnectionCount() const {
    std::lock_guard lock(impl->record.mutex);
    return impl->record.connections;
}

void LoopbackWebSocketServer::sendToAll(const std::string& text) {
    impl->forEach([text](ConnectionBase& connection) { connection.send(text); });
}

void LoopbackWebSocketServer::closeAll() {
    impl->forEach([](ConnectionBase& connection) { connection.close(); });
}
