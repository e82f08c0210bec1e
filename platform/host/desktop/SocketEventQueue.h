#pragma once

#include "host/desktop/SocketEvent.h"

#include <mutex>
#include <vector>

// Hands socket events from the network thread to the engine thread, in the
// order they happened.
class SocketEventQueue {
public:
    void push(SocketEvent event);
    // Everything queued so far, oldest first; the queue is then empty.
    std::vector<SocketEvent> takeAll();

private:
    std::mutex mutex;
    std::vector<SocketEvent> events;
};
