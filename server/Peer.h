#pragma once

// A connection as the request processor sees it. Implementations hand the
// texts to their own I/O thread; every call may come from any thread.

#include "RequestContext.h"

#include <memory>
#include <string>
#include <vector>

class Peer {
public:
    virtual ~Peer() = default;

    virtual const RequestContext& getContext() const = 0;

    // Sends the texts in order. `finishesRequest` tells the connection that
    // one of its requests is done, so it may read the next one.
    virtual void deliver(std::vector<std::shared_ptr<const std::string>> texts,
                         bool finishesRequest) = 0;
};
