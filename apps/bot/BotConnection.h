#pragma once

// One WebSocket connection of the bot, with the device key in the handshake.
// The handlers and the tasks given to post() and after() of one connection
// never run at the same time, so a player's state needs no lock.

#include "BotLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BotConnection {
public:
    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(std::string)> onMessage;
        // Also called when connecting fails; the reason is for the log.
        std::function<void(const std::string&)> onClose;
    };

    static std::shared_ptr<BotConnection> open(BotLoop& loop, const std::string& host,
                                               uint16_t port, const std::string& key,
                                               Handlers handlers);
    virtual ~BotConnection() = default;

    // From any thread; messages go out in the order given.
    virtual void send(std::string text) = 0;
    virtual void post(std::function<void()> task) = 0;
    virtual void after(std::chrono::steady_clock::duration delay, std::function<void()> task) = 0;
    virtual void close() = 0;
};
