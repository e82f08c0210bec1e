#pragma once

#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "net/WebSocketClientDelegate.h"

#include <cstdint>

// The game's end of the host's WebSocket: asks the host to open it, numbers
// and sends messages as JSON text, and turns the host's socket events into
// calls on its delegate.
class WebSocketClient : public Ref {
public:
    static WebSocketClient* create();
    bool init();
    ~WebSocketClient() override;

    // True from the host's open event until its close event.
    virtual bool getConnected() const { return connected; }
    virtual void setConnected(bool value) { connected = value; }
    // Not retained.
    virtual WebSocketClientDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(WebSocketClientDelegate* value) { delegate = value; }

    // Asks the host to open the socket.
    void start();
    // Writes the next message id into `message` as "msg_id", sends the JSON
    // text and returns the id, whether or not the host could take it.
    uint32_t sendDataWithDictionary(Dictionary* message);

    // The socket notifications.
    void socketDidRecvData(Ref* text);
    void socketDidOpen(Ref* object);
    void socketDidClose(Ref* object);

    // The id the last send used (1 before the first send of the run).
    static uint32_t getLastMessageID();

private:
    bool connected = false;
    WebSocketClientDelegate* delegate = nullptr;
};
