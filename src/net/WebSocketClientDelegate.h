#pragma once

class JSONObject;

// Receives the socket client's events.
class WebSocketClientDelegate {
public:
    virtual ~WebSocketClientDelegate() = default;
    // One message, already read as JSON (possibly holding nothing usable).
    virtual void webSocketClientDidRecvData(JSONObject* json) = 0;
    virtual void webSocketClientDidOpen() = 0;
    virtual void webSocketClientDidClose() = 0;
};
