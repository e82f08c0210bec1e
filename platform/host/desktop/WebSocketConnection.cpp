#include "host/desktop/WebSocketConnection.h"

#include "protocol/Bearer.h"

#include "host/desktop/CertificateProblem.h"
#include "host/desktop/ReconnectDelay.h"
#include "host/desktop/SocketEventQueue.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kCloseTimeout = std::chrono::seconds(1);
// A connection that stays silent this long (pings included) is dead.
constexpr auto kIdleTimeout = std::chrono::seconds(60);
// 4,194,304 bytes; a larger message fails the read, which ends the session.
constexpr size_t kMaxMessageBytes = 4u << 20;

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Told what a session does; always on the network thread.
class SessionOwner {
public:
    virtual ~SessionOwner() = default;
    virtual void sessionOpened() = 0;
    virtual void sessionReceived(std::string text) = 0;
    // `trouble`: a refused certificate in the player's words, else empty.
    virtual void sessionEnded(bool wasOpen, const std::string& trouble) = 0;
};

// Lets the owner hold a plain or a TLS session through one pointer. Each pending operation holds a
// shared pointer as well, so the object outlives the owner's reset until its last handler has run.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void run(const tcp::resolver::results_type& endpoints) = 0;
    virtual void write(std::string text) = 0;
    virtual void close() = 0;
    bool isOpen() const { return open; }

protected:
    bool open = false;
};

// One connection attempt and, when it succeeds, the connection.
template <class Socket> class Session : public SessionBase {
public:
    // The layers are what the socket is built from: the context, and for TLS also the TLS
    // settings.
    template <class... Layers>
    Session(SessionOwner& owner, const ServerUrl& url, const std::string& deviceKey,
            Layers&&... layers)
        : owner(owner), url(url), deviceKey(deviceKey), socket(std::forward<Layers>(layers)...) {}

    void run(const tcp::resolver::results_type& endpoints) override {
        auto self = shared();
        // This one deadline covers both the TCP connect and the TLS handshake; handshake() lifts
        // it.
        beast::get_lowest_layer(socket).expires_after(kConnectTimeout);
        beast::get_lowest_layer(socket).async_connect(
            endpoints, [self](const ErrorCode& error, const tcp::endpoint&) {
                if (error) {
                    return self->end();
                }
                self->secure();
            });
    }

    void write(std::string text) override {
        if (!open) {
            return;
        }
        pending.push_back(std::move(text));
        // A stream allows one write at a time. Size 1 means none is running; with "A" being
        // written, "B" just waits in the queue until A's handler starts it.
        if (pending.size() == 1) {
            writeNext();
        }
    }

    void close() override {
        if (closing) {
            return;
        }
        closing = true;
        // Closing the socket makes the step in progress fail, and its handler then ends the
        // session.
        if (!open) {
            beast::close_socket(beast::get_lowest_layer(socket));
            return;
        }
        // The closing handshake gets one second instead of ten, because the destructor waits for
        // it.
        websocket::stream_base::timeout quick{kCloseTimeout, kCloseTimeout, false};
        socket.set_option(quick);
        socket.async_close(websocket::close_code::going_away, [self = shared()](const ErrorCode&) {
            beast::close_socket(beast::get_lowest_layer(self->socket));
        });
    }

private:
    std::shared_ptr<Session> shared() {
        return std::static_pointer_cast<Session>(shared_from_this());
    }

    void secure() {
        // Chosen at compile time, since a plain socket has no TLS layer for this code to compile
        // against.
        if constexpr (std::is_same_v<Socket, TlsSocket>) {
            SSL* ssl = socket.next_layer().native_handle();
            // SNI, so a server behind a shared address shows the right certificate.
            if (!SSL_set_tlsext_host_name(ssl, url.host.c_str()) || !expectName(ssl, url.host)) {
                return end();
            }
            socket.next_layer().async_handshake(
                asio::ssl::stream_base::client, [self = shared()](const ErrorCode& error) {
                    if (error) {
                        // A handshake can also fail with the certificate check still at OK, for
                        // example on a timeout; that gives no words for the player.
                        long verified =
                            SSL_get_verify_result(self->socket.next_layer().native_handle());
                        return self->end(verified == X509_V_OK
                                             ? std::string()
                                             : describeCertificateProblem(verified));
                    }
                    self->handshake();
                });
        } else {
            handshake();
        }
    }

    void handshake() {
        // The WebSocket layer keeps its own timeouts from here on, and the TCP stream's deadline
        // would interfere with them.
        beast::get_lowest_layer(socket).expires_never();
        // Ten seconds for the handshake, then the idle limit. The last value turns on pings, so a
        // quiet server that still answers them is not taken for dead.
        websocket::stream_base::timeout timeouts{kConnectTimeout, kIdleTimeout, true};
        socket.set_option(timeouts);
        socket.read_message_max(kMaxMessageBytes);
        std::string authorization = bearerAuthorization(deviceKey);
        // Runs when the upgrade request is built, so the device key reaches the server in the
        // request's headers.
        socket.set_option(
            websocket::stream_base::decorator([authorization](websocket::request_type& request) {
                request.set(beast::http::field::authorization, authorization);
                request.set(beast::http::field::user_agent, "glyphmoor");
            }));
        socket.text(true);
        socket.async_handshake(url.getHostHeader(), url.target,
                               [self = shared()](const ErrorCode& error) {
                                   if (error) {
                                       return self->end();
                                   }
                                   // Set before the owner is told, so that write accepts text from
                                   // then on.
                                   self->open = true;
                                   self->owner.sessionOpened();
                                   self->readNext();
                               });
    }

    void readNext() {
        socket.async_read(buffer, [self = shared()](const ErrorCode& error, size_t) {
            if (error) {
                return self->end();
            }
            std::string text = beast::buffers_to_string(self->buffer.data());
            // The next read appends to the buffer, so what is left in it would become the start of
            // the next message.
            self->buffer.consume(self->buffer.size());
            // After close() messages are still read but no longer passed on.
            if (!self->closing) {
                self->owner.sessionReceived(std::move(text));
            }
            self->readNext();
        });
    }

    void writeNext() {
        // The buffer only points at the text. Adding to the back of a deque does not move its
        // front, so more texts can be queued during the write.
        socket.async_write(asio::buffer(pending.front()),
                           [self = shared()](const ErrorCode& error, size_t) {
                               if (error) {
                                   // The read fails too and ends the session.
                                   self->pending.clear();
                                   beast::close_socket(beast::get_lowest_layer(self->socket));
                                   return;
                               }
                               self->pending.pop_front();
                               if (!self->pending.empty()) {
                                   self->writeNext();
                               }
                           });
    }

    // The certificate must name `host`: an address by its IP entry, a name
    // by its DNS entries. OpenSSL checks it in the handshake and says which
    // check failed.
    static bool expectName(SSL* ssl, const std::string& host) {
        ErrorCode notAddress;
        asio::ip::make_address(host, notAddress);
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        return notAddress ? X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1
                          : X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    }

    // Tells the owner once, however many handlers fail. The owner drops its pointer in that call,
    // and the calling handler's own pointer keeps the session alive until it returns.
    void end(const std::string& trouble = {}) {
        if (ended) {
            return;
        }
        ended = true;
        bool wasOpen = open;
        open = false;
        pending.clear();
        owner.sessionEnded(wasOpen, trouble);
    }

    SessionOwner& owner;
    ServerUrl url;
    std::string deviceKey;
    Socket socket;
    beast::flat_buffer buffer;
    std::deque<std::string> pending;
    bool closing = false;
    bool ended = false;
};

} // namespace

class WebSocketConnection::Impl : public SessionOwner {
public:
    // The work guard keeps run() from returning while nothing is pending, as before start(). The
    // thread starts last, when every member it uses has been built.
    Impl(ServerUrl url, std::string deviceKey, Delays delays, const std::string& caFile)
        : url(std::move(url)), deviceKey(std::move(deviceKey)),
          work(asio::make_work_guard(context)), resolver(context), retryTimer(context),
          tls(asio::ssl::context::tls_client), retryDelay(delays.first, delays.max) {
        tls.set_default_verify_paths();
        tls.set_verify_mode(asio::ssl::verify_peer);
        if (!caFile.empty()) {
            // One that does not load leaves the system's authorities alone:
            // the refused certificate then says so on screen.
            ErrorCode ignored;
            tls.load_verify_file(caFile, ignored);
        }
        thread = std::thread([this] { context.run(); });
    }

    ~Impl() override {
        // The flag is set on the network thread, so no handler sees it change halfway. With the
        // guard gone, run() returns once the cancelled operations have finished, and join waits
        // for that.
        asio::post(context, [this] {
            stopping = true;
            resolver.cancel();
            retryTimer.cancel();
            if (session) {
                session->close();
            }
        });
        work.reset();
        thread.join();
    }

    void start() {
        asio::post(context, [this] {
            // A second start does nothing; otherwise two attempts would run side by side and
            // compete for the one session.
            if (!started) {
                started = true;
                connect();
            }
        });
    }

    void send(std::string text) {
        asio::post(context, [this, text = std::move(text)]() mutable {
            // Text sent while no connection is open is dropped, not kept for the next one.
            if (session && session->isOpen()) {
                session->write(std::move(text));
            }
        });
    }

    SocketEventQueue events;

private:
    void connect() {
        // Cancelling the timer cannot recall a handler that is already queued, so a retry may
        // still arrive here during shutdown.
        if (stopping) {
            return;
        }
        resolver.async_resolve(
            url.host, url.port, [this](const ErrorCode& error, tcp::resolver::results_type found) {
                if (stopping) {
                    return;
                }
                if (error) {
                    // A failed lookup takes the same path as a failed session, so it is retried
                    // after the same delays.
                    return sessionEnded(false, {});
                }
                if (url.secure) {
                    session =
                        std::make_shared<Session<TlsSocket>>(*this, url, deviceKey, context, tls);
                } else {
                    session =
                        std::make_shared<Session<PlainSocket>>(*this, url, deviceKey, context);
                }
                session->run(found);
            });
    }

    void sessionOpened() override {
        reported = true;
        // Forgotten without an event, so the same trouble is told again if it returns after this
        // connection.
        lastTrouble.clear();
        retryDelay.reset();
        events.push({SocketEvent::Kind::Open, {}});
    }

    void sessionReceived(std::string text) override {
        events.push({SocketEvent::Kind::Message, std::move(text)});
    }

    void sessionEnded(bool wasOpen, const std::string& trouble) override {
        session.reset();
        if (stopping) {
            return;
        }
        // Close is told for a lost connection and for a failed first attempt. If the server is
        // down at the start, attempt one gives Close and attempts two and three give nothing; a
        // later success gives Open, and its loss Close again.
        if (wasOpen || !reported) {
            reported = true;
            events.push({SocketEvent::Kind::Close, {}});
        }
        // When a refused certificate gives way to another failure, the words change to empty, and
        // that is sent as well.
        if (trouble != lastTrouble) {
            lastTrouble = trouble;
            events.push({SocketEvent::Kind::Trouble, trouble});
        }
        auto delay = std::chrono::duration<double>(retryDelay.next());
        // The delay is in fractional seconds, which the timer's whole-tick duration does not
        // accept without a cast.
        retryTimer.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(delay));
        retryTimer.async_wait([this](const ErrorCode& error) {
            // A cancelled wait arrives as an error and must not connect.
            if (!error) {
                connect();
            }
        });
    }

    ServerUrl url;
    std::string deviceKey;
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    tcp::resolver resolver;
    asio::steady_timer retryTimer;
    asio::ssl::context tls;
    std::shared_ptr<SessionBase> session;
    std::thread thread;
    ReconnectDelay retryDelay;
    bool started = false;
    bool stopping = false;
    // Whether the engine has heard how the first attempt went.
    bool reported = false;
    // The trouble last told, so a retry failing alike stays quiet.
    std::string lastTrouble;
};

// The network thread runs from here on, but nothing connects until start().
WebSocketConnection::WebSocketConnection(ServerUrl url, std::string deviceKey, Delays delays,
                                         std::string caFile)
    : impl(std::make_unique<Impl>(std::move(url), std::move(deviceKey), delays, caFile)) {}

// Defined here because Impl is complete only in this file. It blocks until the network thread has
// finished.
WebSocketConnection::~WebSocketConnection() = default;

void WebSocketConnection::start() {
    impl->start();
}

void WebSocketConnection::send(std::string text) {
    impl->send(std::move(text));
}

// Reads the queue directly instead of posting, so it does not wait for the network thread's
// pending work.
std::vector<SocketEvent> WebSocketConnection::takeEvents() {
    return impl->events.takeAll();
}
