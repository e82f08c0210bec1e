#pragma once

#include <string>

// Something that happened on the WebSocket, as the engine thread learns it.
struct SocketEvent {
    enum class Kind { Open, Message, Close };
    Kind kind = Kind::Close;
    // The message text for Message; empty otherwise.
    std::string text;

    bool operator==(const SocketEvent&) const = default;
};
