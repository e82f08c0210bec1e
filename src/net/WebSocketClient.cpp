/*
 * Links the host's socket to one delegate. The host's events arrive as notifications, which init
 * subscribes to, and each handler passes its event on if a delegate is set. Outgoing messages take
 * the other path: they are numbered from a counter shared by all clients, turned into text and
 * given to the host.
 */
#include "net/WebSocketClient.h"

#include "engine/Integer.h"
#include "engine/NotificationCenter.h"
#include "engine/String.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"
#include "net/JSONParser.h"
#include "protocol/MemberNames.h"

namespace {

// One counter for the whole run, shared by every send; ids are never reused.
uint32_t messageCounter = 1;

} // namespace

WebSocketClient* WebSocketClient::create() {
    return createAutoreleased<WebSocketClient>();
}

bool WebSocketClient::init() {
    NotificationCenter* center = NotificationCenter::getInstance();
    center->addObserver(this, kWebSocketAdapterDidRecvDataNotification,
                        [this](Ref* object) { socketDidRecvData(object); });
    center->addObserver(this, kWebSocketAdapterDidFinishOpenNotification,
                        [this](Ref* object) { socketDidOpen(object); });
    center->addObserver(this, kWebSocketAdapterDidCloseNotification,
                        [this](Ref* object) { socketDidClose(object); });
    return true;
}

WebSocketClient::~WebSocketClient() {
    // The observers registered in init capture a bare `this`, so they must be gone before the
    // object is.
    NotificationCenter::getInstance()->removeAllObservers(this);
}

void WebSocketClient::start() {
    Host::openWebSocket();
}

uint32_t WebSocketClient::sendDataWithDictionary(Dictionary* message) {
    // Incremented before use, so the first message of a run carries id 2.
    uint32_t id = ++messageCounter;
    // Changes the caller's dictionary: sending the same one again overwrites the earlier id.
    message->setObject(Integer::create(static_cast<int32_t>(id)), members::kMsgId);
    Host::sendMessage(JSONParser::textOfObject(message));
    return id;
}

void WebSocketClient::socketDidRecvData(Ref* object) {
    String* text = valueCast<String>(object);
    // Without a delegate the text is dropped unparsed; nothing is queued for a later one.
    if (!delegate || !text) {
        return;
    }
    delegate->webSocketClientDidRecvData(JSONParser::parserData(text->getText()));
}

void WebSocketClient::socketDidOpen(Ref*) {
    // Set first, so the delegate already sees the client as connected and can send from its
    // callback.
    setConnected(true);
    if (delegate) {
        delegate->webSocketClientDidOpen();
    }
}

void WebSocketClient::socketDidClose(Ref*) {
    if (delegate) {
        delegate->webSocketClientDidClose();
    }
    // Cleared after the callback, so during webSocketClientDidClose getConnected() still returns
    // true.
    setConnected(false);
}

uint32_t WebSocketClient::getLastMessageID() {
    return messageCounter;
}
