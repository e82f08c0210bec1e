// The game's WebSocket in the browser, through the browser's own WebSocket.
// Everything runs on the page's one thread: the browser calls back between
// frames and the events wait in the queue for the next frame.

#include "host/desktop/WebSocketConnection.h"

#include "host/desktop/ReconnectDelay.h"
#include "host/desktop/SocketEventQueue.h"
#include "protocol/KeySubprotocol.h"

#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <cstring>

// Holds at most one browser socket and runs it in a loop: connect() opens it, the static callbacks
// find this object again through their `data` pointer, and ended() drops it and sets a timer that
// leads back to connect(). The socket and the timer both keep a raw `this`, so neither may outlive
// the object.
class WebSocketConnection::Impl {
public:
    Impl(ServerUrl url, std::string deviceKey, Delays delays)
        : url(std::move(url)), deviceKey(std::move(deviceKey)),
          retryDelay(delays.first, delays.max) {}

    ~Impl() {
        stopping = true;
        if (retryTimer != 0) {
            // A timer left running would call connect() on a destroyed object.
            emscripten_clear_timeout(retryTimer);
        }
        closeSocket();
    }

    void start() {
        if (!started) {
            started = true;
            connect();
        }
    }

    void send(const std::string& text) {
        // Text sent before the open or after a loss is dropped here, not queued for the next
        // socket.
        if (open) {
            emscripten_websocket_send_utf8_text(socket, text.c_str());
        }
    }

    SocketEventQueue events;

private:
    std::string address() const {
        std::string text = url.secure ? "wss://" : "ws://";
        return text + url.getHostHeader() + url.target;
    }

    void connect() {
        // The timer that led here has fired, so its id must not be cleared later by the
        // destructor.
        retryTimer = 0;
        // The browser cannot send a header: the key goes as a subprotocol.
        std::string protocols =
            std::string(subprotocol::kName) + "," + subprotocol::makeKeyEntry(deviceKey);
        // The attributes hold bare pointers, so `target` and `protocols` must be locals that live
        // until emscripten_websocket_new returns.
        std::string target = address();
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = target.c_str();
        attributes.protocols = protocols.c_str();
        attributes.createOnMainThread = EM_TRUE;
        socket = emscripten_websocket_new(&attributes);
        // A socket that cannot be created gets no close callback, so ended() is called directly to
        // report it and plan the retry.
        if (socket <= 0) {
            socket = 0;
            ended();
            return;
        }
        emscripten_websocket_set_onopen_callback(socket, this, onOpen);
        emscripten_websocket_set_onmessage_callback(socket, this, onMessage);
        // No error callback is needed: a browser follows a failed connection with a close event,
        // so failed attempts reach ended() too.
        emscripten_websocket_set_onclose_callback(socket, this, onClose);
    }

    void closeSocket() {
        if (socket > 0) {
            // The callbacks go first, so that closing the socket here cannot come back through
            // onClose and plan a second retry.
            emscripten_websocket_set_onopen_callback(socket, nullptr, nullptr);
            emscripten_websocket_set_onmessage_callback(socket, nullptr, nullptr);
            emscripten_websocket_set_onclose_callback(socket, nullptr, nullptr);
            emscripten_websocket_close(socket, 1000, "");
            emscripten_websocket_delete(socket);
            socket = 0;
        }
        open = false;
    }

    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* data) {
        auto* self = static_cast<Impl*>(data);
        self->open = true;
        self->reported = true;
        self->retryDelay.reset();
        self->events.push({SocketEvent::Kind::Open, {}});
        return EM_TRUE;
    }

    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* data) {
        auto* self = static_cast<Impl*>(data);
        // Binary frames are skipped. The text "hi" comes with numBytes 3 and is queued as 2 bytes;
        // an empty text comes with 1 and is queued as an empty message.
        if (event->isText && event->numBytes > 0) {
            // The text arrives with its terminating NUL counted.
            self->events.push(
                {SocketEvent::Kind::Message,
                 std::string(reinterpret_cast<const char*>(event->data), event->numBytes - 1)});
        }
        return EM_TRUE;
    }

    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void* data) {
        static_cast<Impl*>(data)->ended();
        return EM_TRUE;
    }

    void ended() {
        // Must be read before closeSocket(), which clears `open`.
        bool wasOpen = open;
        closeSocket();
        if (stopping) {
            return;
        }
        // If the first attempt fails, Close is queued and `reported` set; a second failure queues
        // nothing. After an open, `wasOpen` lets the next loss through once more.
        if (wasOpen || !reported) {
            reported = true;
            events.push({SocketEvent::Kind::Close, {}});
        }
        // The delay is in seconds and the timer takes milliseconds: 1, 2, 4 become 1000, 2000,
        // 4000. Going through a timer also keeps repeated failures from nesting connect() calls.
        retryTimer = emscripten_set_timeout([](void* data) { static_cast<Impl*>(data)->connect(); },
                                            retryDelay.next() * 1000, this);
    }

    ServerUrl url;
    std::string deviceKey;
    ReconnectDelay retryDelay;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    long retryTimer = 0;
    bool started = false;
    bool open = false;
    bool stopping = false;
    // Whether the engine has heard how the first attempt went.
    bool reported = false;
};

// The browser checks a wss:// server's certificate against its own
// authorities: a file of further ones is the desktop's alone.
WebSocketConnection::WebSocketConnection(ServerUrl url, std::string deviceKey, Delays delays,
                                         std::string /*caFile*/)
    : impl(std::make_unique<Impl>(std::move(url), std::move(deviceKey), delays)) {}

WebSocketConnection::~WebSocketConnection() = default;

void WebSocketConnection::start() {
    impl->start();
}

void WebSocketConnection::send(std::string text) {
    impl->send(text);
}

std::vector<SocketEvent> WebSocketConnection::takeEvents() {
    return impl->events.takeAll();
}
