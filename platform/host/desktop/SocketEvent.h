#pragma once

#include <string>

// Something that happened on the WebSocket, as the engine thread learns it.
struct SocketEvent {
    // Trouble: why attempts fail, in words for the player, each time that
    // changes while there is no connection (a refused certificate).
    enum class Kind { Open, Message, Close, Trouble };
    Kind kind = Kind::Close;
    // The message text for Message, the words for Trouble; empty otherwise.
    std::string text;

    bool operator==(const SocketEvent&) const = default;
};
