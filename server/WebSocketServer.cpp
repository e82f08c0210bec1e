#include "WebSocketServer.h"

#include "protocol/Bearer.h"
#include "protocol/KeySubprotocol.h"
#include "transport/TransportStream.h"

#include "KeyHash.h"
#include "Log.h"
#include "MessageHandler.h"
#include "ParsedRequest.h"
#include "RateLimiter.h"
#include "RealAddress.h"
#include "WebFiles.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using transport::TransportStream;

namespace {

constexpr size_t kMaxKeyBytes = 512;
// Read buffer capacity a connection may keep between messages; anything larger is given back after
// the message.
constexpr size_t kIdleBufferBytes = 4096;

std::string describe(const tcp::socket& socket) {
    // Uses the overload with an error code because the peer may already be gone, and the other one
    // would throw.
    error_code ec;
    tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) {
        return "unknown peer";
    }
    return remote.address().to_string() + ":" + std::to_string(remote.port());
}

} // namespace

class Connection;

struct WebSocketServer::Impl {
    Impl(const TransportSettings& settings, GroupCommitter& committer, PeerRegistry& registry,
         ServerClock clock)
        : settings(settings), committer(committer), registry(registry), clock(std::move(clock)),
          ioc(std::make_unique<net::io_context>()) {
        for (const std::string& proxy : settings.trustedProxies) {
            trusted.insert(normalizeAddress(proxy));
        }
        acceptor.emplace(*ioc);
        retryTimer.emplace(*ioc);
        sweepTimer.emplace(*ioc);
    }

    // Handlers still queued hold connections, whose destructors use the
    // members below: destroy them while those still exist.
    ~Impl() {
        // The timers and the acceptor are tied to the io_context, so they go before it.
        sweepTimer.reset();
        retryTimer.reset();
        acceptor.reset();
        ioc.reset();
    }

    void acceptNext();
    void onAccept(error_code ec, tcp::socket socket);
    void sweepLater();
    // Handles on every connection, taken under the lock and let go after it.
    std::vector<std::shared_ptr<Connection>> getOpenConnections();

    void remember(Connection* connection) {
        std::lock_guard lock(connectionsMutex);
        connections.insert(connection);
    }
    void forget(Connection* connection) {
        std::lock_guard lock(connectionsMutex);
        connections.erase(connection);
    }
    // How many connections the address now has, this one included.
    size_t claimAddress(const std::string& address) {
        std::lock_guard lock(connectionsMutex);
        return ++perAddress[address];
    }
    void releaseAddress(const std::string& address) {
        std::lock_guard lock(connectionsMutex);
        auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second == 0) {
            perAddress.erase(it);
        }
    }
    bool isTrusted(const std::string& address) const { return trusted.count(address) > 0; }

    // What a new connection gets: TLS over the socket, or the socket alone.
    TransportStream makeStream(tcp::socket socket) {
        std::lock_guard lock(tlsMutex);
        if (tls) {
            return TransportStream(std::move(socket), tls);
        }
        return TransportStream(std::move(socket));
    }

    TransportSettings settings;
    GroupCommitter& committer;
    PeerRegistry& registry;
    ServerClock clock;
    std::atomic<size_t> connectionCount{0};
    std::atomic<bool> accepting{false};
    std::mutex connectionsMutex;
    std::unordered_set<Connection*> connections;
    std::unordered_map<std::string, size_t> perAddress;
    std::unordered_set<std::string> trusted; // proxies, written as normalizeAddress writes
    uint16_t port = 0;
    std::unique_ptr<net::io_context> ioc;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> retryTimer;
    std::optional<net::steady_timer> sweepTimer;
    std::vector<std::thread> threads;
    std::optional<WebFiles> files;
    std::mutex tlsMutex;
    std::shared_ptr<net::ssl::context> tls;
};

class Connection : public Peer, public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, WebSocketServer::Impl& server)
        : server(server), ws(server.makeStream(std::move(socket))),
          limiter(server.settings.messagesPerSecond, server.settings.messageBurst) {
        context.peerName = describe(beast::get_lowest_layer(ws));
        error_code ignored;
        peerAddress = normalizeAddress(
            beast::get_lowest_layer(ws).remote_endpoint(ignored).address().to_string());
        context.address = peerAddress;
        // Replies are small and awaited: never hold them back for coalescing.
        beast::get_lowest_layer(ws).set_option(tcp::no_delay(true), ignored);
        openedAt = server.clock();
        ++server.connectionCount;
        server.remember(this);
    }

    ~Connection() override {
        server.registry.unbind(this);
        server.forget(this);
        if (admitted) {
            server.releaseAddress(context.address);
        }
        --server.connectionCount;
        if (open) {
            Log::line(context.peerName + " closed" +
                      (closeReason.empty() ? std::string() : " (" + closeReason + ")"));
        }
    }

    const RequestContext& getContext() const override { return context; }

    void start() {
        if (server.connectionCount > server.settings.maxConnections) {
            refuse(http::status::service_unavailable, "the server is full");
            return;
        }
        bool fromProxy = server.isTrusted(peerAddress);
        if (!fromProxy && !admit()) {
            return;
        }
        if (fromProxy) {
            armTimer(server.settings.handshakeTimeout, "handshake timed out");
            readProxyHeader();
        } else {
            readRequest();
        }
    }

    // TLS first when the port speaks it; then the connection is admitted.
    void begin() {
        if (!ws.next_layer().isSecure()) {
            start();
            return;
        }
        armTimer(server.settings.handshakeTimeout, "TLS handshake timed out");
        ws.next_layer().getTls().async_handshake(
            net::ssl::stream_base::server, [self = shared_from_this()](error_code ec) {
                if (ec) {
                    self->timer.reset();
                    Log::line(self->context.peerName + " TLS handshake failed: " +
                              (self->closeReason.empty() ? ec.message() : self->closeReason));
                    return;
                }
                self->start();
            });
    }

    void deliver(std::vector<std::shared_ptr<const std::string>> texts,
                 bool finishesRequest) override {
        net::post(ws.get_executor(),
                  [self = shared_from_this(), texts = std::move(texts), finishesRequest]() mutable {
                      for (auto& text : texts) {
                          self->enqueue(std::move(text));
                      }
                      if (finishesRequest) {
                          self->onRequestFinished();
                      }
                  });
    }

    // Closes the connection if it has not logged in within `deadline`
    // seconds of opening. From any thread.
    void closeIfNoLoginBy(int64_t now, int64_t deadline) {
        // A connection opened at 1000 with a deadline of 600 is left alone at 1599 and closed at
        // 1600, unless the registry has it bound by then.
        if (now - openedAt < deadline || server.registry.isBound(this)) {
            return;
        }
        net::post(ws.get_executor(), [self = shared_from_this()] {
            // One still in its handshake is left to the handshake timer.
            if (self->open) {
                self->closeWith(websocket::close_code::policy_error, "no login in time");
            }
        });
    }

    // Called on shutdown, from any thread.
    void goAway() {
        net::post(ws.get_executor(), [self = shared_from_this()] {
            if (self->open) {
                self->closeWith(websocket::close_code::going_away, "server stopping");
            } else {
                // Before the upgrade there is no WebSocket to send a close frame on, so the socket
                // itself is closed, which fails the pending handshake step.
                error_code ignored;
                beast::get_lowest_layer(self->ws).close(ignored);
            }
        });
    }

private:
    using Request = http::request<http::empty_body>;

    // A plain path and what answers it; the first that fits is taken.
    struct PlainRoute {
        std::string_view path;
        bool within; // the path and everything under it
        void (Connection::*handler)(const Request&);
    };
    static const PlainRoute kPlainRoutes[];
    static const PlainRoute* findPlainRoute(std::string_view path);

    // Counts the connection for its address, now known; false when that
    // address has too many already.
    bool admit() {
        admitted = true;
        if (server.claimAddress(context.address) > server.settings.maxConnectionsPerAddress) {
            timer.reset();
            refuse(http::status::too_many_requests, "too many connections from this address");
            return false;
        }
        return true;
    }

    void setAddress(const std::string& address) {
        context.peerName = address + " via " + context.peerName;
        context.address = address;
    }

    // A trusted proxy may begin with a PROXY header naming the player.
    void readProxyHeader() {
        ws.next_layer().async_read_some(
            buffer.prepare(512),
            [self = shared_from_this()](error_code ec, size_t n) { self->onProxyBytes(ec, n); });
    }

    void onProxyBytes(error_code ec, size_t n) {
        if (ec) {
            Log::line(context.peerName +
                      " handshake failed: " + (closeReason.empty() ? ec.message() : closeReason));
            timer.reset();
            return;
        }
        buffer.commit(n);
        auto data = buffer.cdata();
        ProxyHeader header =
            ::readProxyHeader(std::string_view(static_cast<const char*>(data.data()), data.size()));
        switch (header.state) {
        case ProxyHeader::State::kNeedMore:
            readProxyHeader();
            return;
        case ProxyHeader::State::kInvalid: {
            timer.reset();
            Log::line(context.peerName + " refused connection: a malformed PROXY header");
            error_code ignored;
            beast::get_lowest_layer(ws).close(ignored);
            return;
        }
        case ProxyHeader::State::kRead:
            buffer.consume(header.length);
            if (!header.address.empty()) {
                setAddress(header.address);
            }
            if (!admit()) {
                return;
            }
            break;
        case ProxyHeader::State::kAbsent:
            break; // perhaps X-Forwarded-For names the player
        }
        readRequest();
    }

    // From a trusted proxy that sent no PROXY header.
    void readForwardedAddress(const Request& request) {
        std::string list;
        for (const auto& field : request) {
            if (beast::iequals(field.name_string(), "X-Forwarded-For")) {
                list += (list.empty() ? "" : ",") + std::string(field.value());
            }
        }
        std::string address =
            readForwardedFor(list, [this](const std::string& a) { return server.isTrusted(a); });
        if (!address.empty()) {
            setAddress(address);
        }
    }

    // Reads a request; one that does not come in time closes the connection.
    void readRequest() {
        armTimer(server.settings.handshakeTimeout, "handshake timed out");
        parser.emplace();
        parser->header_limit(8 * 1024);
        parser->body_limit(0);
        http::async_read(
            ws.next_layer(), buffer, *parser,
            [self = shared_from_this()](error_code ec, size_t) { self->onRequest(ec); });
    }

    // Closes the connection unless it is a WebSocket by `limit`.
    void armTimer(std::chrono::milliseconds limit, const char* reason) {
        timer.emplace(ws.get_executor());
        timer->expires_after(limit);
        timer->async_wait([weak = weak_from_this(), reason](error_code ec) {
            auto self = weak.lock();
            if (!ec && self && !self->open) {
                self->closeReason = reason;
                error_code ignored;
                beast::get_lowest_layer(self->ws).close(ignored);
            }
        });
    }

    void refuse(http::status status, const char* reason) {
        Log::line(context.peerName + " refused connection: " + reason);
        answer(status, reason);
    }

    // A plain HTTP answer, after which the connection closes.
    void answer(http::status status, const char* reason) {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::content_type, "text/plain");
        if (status == http::status::unauthorized) {
            response->set(http::field::www_authenticate, "Bearer");
        }
        if (status == http::status::method_not_allowed) {
            response->set(http::field::allow, "GET, HEAD");
        }
        response->body() = std::string(reason) + "\n";
        response->prepare_payload();
        send(std::move(response), false);
    }

    // Writes a plain answer; then reads the next request on a connection
    // kept alive, or closes it.
    template <class Body>
    void send(std::shared_ptr<http::response<Body>> response, bool keepAlive) {
        response->keep_alive(keepAlive);
        // A slow reader of a large file may take long, not forever.
        armTimer(std::chrono::duration_cast<std::chrono::milliseconds>(server.settings.idleTimeout),
                 "answer not read in time");
        http::async_write(ws.next_layer(), *response,
                          [self = shared_from_this(), response, keepAlive](error_code ec, size_t) {
                              if (!ec && keepAlive) {
                                  self->answeredPlain = true;
                                  self->readRequest();
                                  return;
                              }
                              self->timer.reset();
                              error_code ignored;
                              auto& socket = beast::get_lowest_layer(self->ws);
                              socket.shutdown(tcp::socket::shutdown_both, ignored);
                              socket.close(ignored);
                          });
    }

    void onRequest(error_code ec) {
        if (ec) {
            // A browser lets a kept-alive connection go when it likes.
            if (!answeredPlain || (ec != http::error::end_of_stream && closeReason.empty())) {
                Log::line(context.peerName + " handshake failed: " +
                          (closeReason.empty() ? ec.message() : closeReason));
            }
            timer.reset();
            return;
        }
        const Request& request = parser->get();
        if (!admitted) {
            readForwardedAddress(request);
            if (!admit()) {
                return;
            }
        }
        if (websocket::is_upgrade(request)) {
            upgrade(request);
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            answer(http::status::method_not_allowed, "only GET and HEAD are served");
            return;
        }
        std::string_view target(request.target().data(), request.target().size());
        std::string_view path = target.substr(0, target.find('?'));
        if (const PlainRoute* route = findPlainRoute(path)) {
            (this->*route->handler)(request);
            return;
        }
        if (path.substr(0, 1) != "/") {
            refuse(http::status::bad_request, "not a path");
            return;
        }
        refuse(http::status::upgrade_required, "only WebSocket connections are served");
    }

    // Asked every few seconds by a load balancer: answered, not logged.
    void answerHealth(const Request&) {
        bool ready = server.committer.canCommitNow();
        answer(ready ? http::status::ok : http::status::service_unavailable,
               ready ? "ok" : "turns cannot be stored now");
    }

    void serveFile(const Request& request) {
        if (!server.files) {
            refuse(http::status::upgrade_required, "only WebSocket connections are served");
            return;
        }
        auto field = [&request](http::field name) {
            auto value = request[name];
            return std::string_view(value.data(), value.size());
        };
        WebFiles::Reply found = server.files->find(
            {std::string_view(request.target().data(), request.target().size()),
             field(http::field::accept_encoding), field(http::field::if_none_match),
             field(http::field::if_modified_since)});
        if (found.status == 400) {
            refuse(http::status::bad_request, "not a path of the web page");
            return;
        }
        if (found.status == 404) {
            answer(http::status::not_found, "not found");
            return;
        }
        auto describeFile = [&found](auto& response) {
            response.set(http::field::cache_control, "no-cache");
            response.set(http::field::etag, found.etag);
            response.set(http::field::last_modified, found.lastModified);
            response.set(http::field::vary, "Accept-Encoding");
        };
        bool keepAlive = request.keep_alive();
        if (found.status == 304 || request.method() == http::verb::head) {
            auto response = std::make_shared<http::response<http::empty_body>>(
                found.status == 304 ? http::status::not_modified : http::status::ok, 11);
            describeFile(*response);
            if (found.status != 304) {
                describeContent(*response, found);
                response->content_length(found.size);
            }
            send(std::move(response), keepAlive);
            return;
        }
        auto response = std::make_shared<http::response<http::file_body>>(http::status::ok, 11);
        error_code opened;
        response->body().open(found.path.c_str(), beast::file_mode::scan, opened);
        if (opened) {
            answer(http::status::not_found, "not found");
            return;
        }
        describeFile(*response);
        describeContent(*response, found);
        response->prepare_payload();
        send(std::move(response), keepAlive);
    }

    template <class Response>
    static void describeContent(Response& response, const WebFiles::Reply& found) {
        response.set(http::field::content_type, found.contentType);
        response.set("X-Content-Type-Options", "nosniff");
        if (!found.contentEncoding.empty()) {
            response.set(http::field::content_encoding, found.contentEncoding);
        }
    }

    void upgrade(const Request& request) {
        std::string_view target(request.target().data(), request.target().size());
        // Addresses are logged, kept in histories and shown: no place for a
        // key, so none is taken from there.
        if (target.find('?') != std::string_view::npos) {
            refuse(http::status::bad_request,
                   "the address takes no query; a device key goes in the handshake's headers");
            return;
        }
        std::string offered;
        auto entries = request.equal_range(http::field::sec_websocket_protocol);
        for (auto entry = entries.first; entry != entries.second; ++entry) {
            offered += std::string_view(entry->value().data(), entry->value().size());
            offered += ',';
        }
        subprotocol::Offer offer = subprotocol::readOffer(offered);
        if (!offer.problem.empty()) {
            refuse(http::status::bad_request, offer.problem.c_str());
            return;
        }
        auto header = request[http::field::authorization];
        std::string_view bearer = bearerKey(std::string_view(header.data(), header.size()));
        if (offer.key && !bearer.empty()) {
            refuse(http::status::bad_request, "the device key is given twice");
            return;
        }
        if (offer.key && !offer.namesProtocol) {
            refuse(http::status::bad_request,
                   "a device key subprotocol needs glyphmoor.v1 beside it");
            return;
        }
        std::string_view key = offer.key ? std::string_view(*offer.key) : bearer;
        if (key.empty()) {
            refuse(http::status::unauthorized, "a device key is required");
            return;
        }
        if (key.size() > kMaxKeyBytes) {
            refuse(http::status::unauthorized, "the device key is too long");
            return;
        }
        context.keyHash = hashDeviceKey(key);
        if (offer.namesProtocol) {
            // The protocol's name alone: the key does not come back.
            ws.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
                response.set(
                    http::field::sec_websocket_protocol,
                    beast::string_view(subprotocol::kName.data(), subprotocol::kName.size()));
            }));
        }

        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = server.settings.handshakeTimeout;
        timeouts.idle_timeout = server.settings.idleTimeout;
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        ws.read_message_max(server.settings.maxMessageBytes);
        ws.async_accept(request,
                        [self = shared_from_this()](error_code ec) { self->onAccepted(ec); });
    }

    void onAccepted(error_code ec) {
        parser.reset();
        timer.reset();
        if (ec) {
            Log::line(context.peerName + " handshake failed: " + ec.message());
            return;
        }
        open = true;
        Log::line(context.peerName + " opened");
        // The handshake's memory is given back, so that an idle connection stays small.
        buffer.consume(buffer.size());
        buffer.shrink_to_fit();
        readNext();
    }

    void readNext() {
        // Past the mark, or with a request held back, the peer's next
        // requests wait in the socket, costing this server nothing.
        if (!open || closing || reading || held || inFlight >= server.settings.maxInFlight ||
            queuedBytes > server.settings.stallMarkBytes) {
            return;
        }
        reading = true;
        ws.async_read(buffer,
                      [self = shared_from_this()](error_code ec, size_t) { self->onRead(ec); });
    }

    void onRead(error_code ec) {
        reading = false;
        if (ec) {
            if (closeReason.empty()) {
                closeReason = ec == websocket::error::closed ? "" : ec.message();
            }
            closing = true;
            return;
        }
        if (!ws.got_text()) {
            closeWith(websocket::close_code::unknown_data, "binary message");
            return;
        }
        // Parsed where it lies, before the buffer is reused.
        auto data = buffer.cdata();
        std::string_view text(static_cast<const char*>(data.data()), data.size());
        if (!limiter.allow(RateLimiter::Clock::now())) {
            if (limiter.getOverruns() > server.settings.messageBurst) {
                closeWith(websocket::close_code::policy_error, "too many messages");
                return;
            }
            Log::line(context.peerName + " refused a request: too many messages");
            enqueue(std::make_shared<const std::string>(
                MessageHandler::makeRefusal(text, "Too many messages; slow down")));
        } else {
            std::unique_ptr<ParsedRequest> request = ParsedRequest::parse(text);
            if (MessageHandler::mayAnswerLarge(request->getType()) && isLargeOutstanding()) {
                held = std::move(request);
            } else {
                submit(std::move(request));
            }
        }
        buffer.consume(buffer.size());
        if (buffer.capacity() > kIdleBufferBytes) {
            buffer.shrink_to_fit();
        }
        readNext();
    }

    void submit(std::unique_ptr<ParsedRequest> request) {
        ++inFlight;
        ++requestsSent;
        if (MessageHandler::mayAnswerLarge(request->getType())) {
            largeRequest = requestsSent;
        }
        server.committer.enqueue(shared_from_this(), std::move(request));
    }

    // A request that may be answered large is outstanding from when it is
    // sent until its reply has been written.
    bool isLargeOutstanding() const {
        return largeRequest > requestsFinished || messagesWritten < largeReplyEnds;
    }

    void onRequestFinished() {
        --inFlight;
        if (++requestsFinished == largeRequest) {
            largeReplyEnds = messagesQueued;
        }
        // A reply already written, or none at all, frees the held request
        // here; otherwise its last write does.
        releaseHeld();
        readNext();
    }

    // The request held back while another large one was outstanding goes
    // once that one's reply has been written.
    void releaseHeld() {
        if (held && !closing && !isLargeOutstanding()) {
            submit(std::move(held));
            readNext();
        }
    }

    void enqueue(std::shared_ptr<const std::string> text) {
        if (!open || closing) {
            return;
        }
        queuedBytes += text->size();
        // One large reply is fine; a backlog that keeps growing is a peer
        // that does not read.
        if (queuedBytes > server.settings.maxQueuedBytes && !outbox.empty()) {
            queuedBytes -= text->size();
            drop("peer does not read its messages");
            return;
        }
        outbox.push_back(std::move(text));
        ++messagesQueued;
        watchForStall();
        if (!writing) {
            writeNext();
        }
    }

    // From when the queue rises above the mark, the peer has stallTimeout
    // after the last message it took to take another.
    void watchForStall() {
        if (stallWatched || queuedBytes <= server.settings.stallMarkBytes) {
            return;
        }
        if (!stallTimer) {
            stallTimer.emplace(ws.get_executor());
        }
        stallWatched = true;
        aboveMarkSince = std::chrono::steady_clock::now();
        checkStallAt(aboveMarkSince + server.settings.stallTimeout);
    }

    void checkStallAt(std::chrono::steady_clock::time_point when) {
        stallTimer->expires_at(when);
        stallTimer->async_wait([weak = weak_from_this()](error_code ec) {
            if (auto self = weak.lock(); self && !ec) {
                self->onStallCheck();
            }
        });
    }

    void onStallCheck() {
        if (!open || queuedBytes <= server.settings.stallMarkBytes) {
            stallWatched = false;
            return;
        }
        auto deadline = std::max(aboveMarkSince, lastWritten) + server.settings.stallTimeout;
        if (std::chrono::steady_clock::now() >= deadline) {
            stallWatched = false;
            drop("peer does not read its messages");
            return;
        }
        checkStallAt(deadline);
    }

    // Ends the connection at once: a close message would wait behind
    // writes that never finish.
    void drop(const char* reason) {
        if (!closing || closeReason.empty()) {
            closeReason = reason; // else the close under way names it
        }
        closing = true;
        held.reset();
        error_code ignored;
        beast::get_lowest_layer(ws).close(ignored);
    }

    void writeNext() {
        // Needs a filled outbox and no write under way, as a stream allows one write at a time.
        // The buffer points at the string itself, which stays put even if the vector moves its
        // pointers.
        writing = true;
        ws.text(true);
        ws.async_write(net::buffer(*outbox.front()),
                       [self = shared_from_this()](error_code ec, size_t) { self->onWrite(ec); });
    }

    void onWrite(error_code ec) {
        writing = false;
        queuedBytes -= outbox.front()->size();
        outbox.erase(outbox.begin());
        ++messagesWritten;
        lastWritten = std::chrono::steady_clock::now();
        if (ec) {
            closing = true;
            outbox.clear();
            queuedBytes = 0;
            return;
        }
        if (!outbox.empty() && !closing) {
            writeNext();
        } else if (outbox.capacity() > 8) {
            outbox.shrink_to_fit();
        }
        releaseHeld();
        readNext();
    }

    void closeWith(websocket::close_code code, const char* reason) {
        if (closing) {
            return;
        }
        // Set before the close starts, so that no new read or write begins and a second call
        // returns at once, leaving the first reason in place.
        closing = true;
        closeReason = reason; // the "closed" line names it
        ws.async_close(code, [self = shared_from_this()](error_code) {});
    }

    WebSocketServer::Impl& server;
    std::string peerAddress; // the other end of the socket
    bool admitted = false;   // counted for context.address
    int64_t openedAt = 0;
    websocket::stream<TransportStream> ws;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::empty_body>> parser;
    std::optional<net::steady_timer> timer;
    std::optional<net::steady_timer> stallTimer;
    std::vector<std::shared_ptr<const std::string>> outbox; // front is being written
    size_t queuedBytes = 0;
    // Counts that tell which reply belongs to the large request, and when
    // it has been written.
    uint64_t messagesQueued = 0;
    uint64_t messagesWritten = 0;
    std::chrono::steady_clock::time_point aboveMarkSince{};
    std::chrono::steady_clock::time_point lastWritten{};
    uint64_t requestsSent = 0;
    uint64_t requestsFinished = 0;
    uint64_t largeRequest = 0;   // the last sent; outstanding while not finished
    uint64_t largeReplyEnds = 0; // messages queued when it finished
    std::unique_ptr<ParsedRequest> held;
    bool stallWatched = false;
    RequestContext context;
    RateLimiter limiter;
    std::string closeReason;
    int inFlight = 0;
    bool answeredPlain = false; // a plain request was answered and the connection kept
    // Set when the upgrade succeeds and not cleared afterwards; `closing` marks the end.
    bool open = false;
    bool closing = false;
    bool reading = false;
    bool writing = false;
};

const Connection::PlainRoute Connection::kPlainRoutes[] = {
    {WebSocketServer::kHealthPath, false, &Connection::answerHealth},
    {"/", true, &Connection::serveFile},
};

const Connection::PlainRoute* Connection::findPlainRoute(std::string_view path) {
    for (const PlainRoute& route : kPlainRoutes) {
        if (path == route.path ||
            (route.within && path.substr(0, route.path.size()) == route.path)) {
            return &route;
        }
    }
    return nullptr;
}

void WebSocketServer::Impl::acceptNext() {
    if (!accepting) {
        return;
    }
    // With several threads, a strand per connection keeps its handlers from running at the same
    // time; a single thread needs none. The accepted socket carries this executor, and everything
    // posted through the stream uses it.
    auto executor = settings.threads > 1 ? net::any_io_executor(net::make_strand(*ioc))
                                         : net::any_io_executor(ioc->get_executor());
    acceptor->async_accept(
        executor, [this](error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void WebSocketServer::Impl::onAccept(error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !accepting) {
        return;
    }
    if (ec) {
        // Out of descriptors, most likely: wait for some to close rather than
        // spin.
        Log::line("accept failed: " + ec.message() + " (" + std::to_string(connectionCount.load()) +
                  " connections open)");
        retryTimer->expires_after(std::chrono::milliseconds(100));
        retryTimer->async_wait([this](error_code waited) {
            if (!waited) {
                acceptNext();
            }
        });
        return;
    }
    std::make_shared<Connection>(std::move(socket), *this)->begin();
    acceptNext();
}

namespace {

void sweepLateLogins(WebSocketServer::Impl& s) {
    const TransportSettings& settings = s.settings;
    // With the defaults, 0.9 of 25000 makes the server busy from 22500 connections on, and the
    // time to log in falls from 600 seconds to 30.
    bool busy = static_cast<double>(s.connectionCount.load()) >=
                settings.busyShare * static_cast<double>(settings.maxConnections);
    auto deadline = busy ? settings.busyLoginDeadline : settings.loginDeadline;
    int64_t now = s.clock();
    for (const auto& connection : s.getOpenConnections()) {
        connection->closeIfNoLoginBy(now, deadline.count());
    }
}

} // namespace

std::vector<std::shared_ptr<Connection>> WebSocketServer::Impl::getOpenConnections() {
    std::vector<std::shared_ptr<Connection>> open;
    std::lock_guard lock(connectionsMutex);
    open.reserve(connections.size());
    for (Connection* connection : connections) {
        // The lock fails for a connection that is being built or destroyed but is still in the
        // set, and such a one is skipped.
        if (auto alive = connection->weak_from_this().lock()) {
            open.push_back(std::move(alive));
        }
    }
    return open;
}

void WebSocketServer::Impl::sweepLater() {
    // Rearmed after each sweep, so sweeps do not overlap. Cancelling the timer or clearing
    // `accepting` ends the chain.
    sweepTimer->expires_after(std::chrono::seconds(1));
    sweepTimer->async_wait([this](error_code ec) {
        if (!ec && accepting) {
            sweepLateLogins(*this);
            sweepLater();
        }
    });
}

WebSocketServer::WebSocketServer(const TransportSettings& settings, GroupCommitter& committer,
                                 PeerRegistry& registry, ServerClock clock)
    : impl(std::make_unique<Impl>(settings, committer, registry, std::move(clock))) {}

WebSocketServer::~WebSocketServer() {
    // The threads must be joined before Impl goes, as destroying a joinable std::thread terminates
    // the program.
    stop();
}

Outcome WebSocketServer::start() {
    Impl& s = *impl;
    if (s.settings.tls.isSet()) {
        auto tls = loadTlsIdentity(s.settings.tls);
        if (!tls) {
            return Outcome::failure(tls.getError());
        }
        s.tls = std::move(*tls);
    }
    if (!s.settings.webDirectory.empty()) {
        Expected<WebFiles> files = WebFiles::open(s.settings.webDirectory);
        if (!files) {
            return Outcome::failure(files.getError());
        }
        s.files.emplace(std::move(*files));
    }
    error_code ec;
    net::ip::address address = net::ip::make_address(s.settings.host, ec);
    if (ec) {
        return Outcome::failure("cannot listen on \"" + s.settings.host + "\": not an IP address");
    }
    tcp::endpoint endpoint(address, s.settings.port);
    s.acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        s.acceptor->set_option(net::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        s.acceptor->bind(endpoint, ec);
    }
    if (!ec) {
        s.acceptor->listen(net::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        return Outcome::failure("cannot listen on " + s.settings.host + ":" +
                                std::to_string(s.settings.port) + ": " + ec.message());
    }
    s.port = s.acceptor->local_endpoint().port();
    s.accepting = true;
    s.work.emplace(s.ioc->get_executor());
    net::post(*s.ioc, [&s] {
        s.acceptNext();
        s.sweepLater();
    });
    int threads = std::max(1, s.settings.threads);
    for (int i = 0; i < threads; ++i) {
        s.threads.emplace_back([&s] { s.ioc->run(); });
    }
    return succeeded();
}

uint16_t WebSocketServer::getPort() const {
    return impl->port;
}

void WebSocketServer::stopAccepting() {
    Impl& s = *impl;
    // The exchange lets just one call do the work; later calls return here.
    if (!s.accepting.exchange(false)) {
        return;
    }
    std::promise<void> done;
    if (s.threads.empty()) {
        return;
    }
    // Done on an I/O thread, where the accept loop and the timers run. The wait keeps `done` alive
    // for the handler, and it means this must not be called from an I/O thread: with a single one
    // it would wait for itself.
    net::post(*s.ioc, [&s, &done] {
        error_code ignored;
        s.acceptor->close(ignored);
        s.retryTimer->cancel();
        s.sweepTimer->cancel();
        done.set_value();
    });
    done.get_future().wait();
}

void WebSocketServer::stop() {
    Impl& s = *impl;
    stopAccepting();
    if (s.threads.empty()) {
        return;
    }
    std::vector<std::shared_ptr<Connection>> open = s.getOpenConnections();
    for (const auto& connection : open) {
        connection->goAway();
    }
    // These handles would keep the connections alive, and the count below could not reach zero.
    open.clear();
    // Give the peers a moment to answer the close; then end regardless.
    s.work.reset();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (s.connectionCount > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Ends run() even if peers have not answered. Handlers still queued are destroyed with the
    // io_context in the destructor of Impl.
    s.ioc->stop();
    for (std::thread& thread : s.threads) {
        thread.join();
    }
    s.threads.clear();
}

Outcome WebSocketServer::reloadTls() {
    Impl& s = *impl;
    if (!s.settings.tls.isSet()) {
        return Outcome::failure("the server speaks no TLS (no --tls-cert)");
    }
    auto tls = loadTlsIdentity(s.settings.tls);
    if (!tls) {
        return Outcome::failure(tls.getError());
    }
    std::shared_ptr<net::ssl::context> old;
    {
        std::lock_guard lock(s.tlsMutex);
        old = std::exchange(s.tls, std::move(*tls));
    }
    return succeeded();
}

bool WebSocketServer::isSecure() const {
    return impl->settings.tls.isSet();
}

size_t WebSocketServer::getConnectionCount() const {
    return impl->connectionCount;
}

void WebSocketServer::closeLateLogins() {
    sweepLateLogins(*impl);
}
