/*
 * A mutex guards the shared vector; taking swaps it for an empty one, so the lock is not held
 * while events are handled.
 */
#include "host/desktop/SocketEventQueue.h"

void SocketEventQueue::push(SocketEvent event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
}

std::vector<SocketEvent> SocketEventQueue::takeAll() {
    std::vector<SocketEvent> taken;
    std::lock_guard lock(mutex);
    taken.swap(events);
    return taken;
}
