#pragma once

// What one request produced: texts for the sender, in order, and pushes for
// other users. None of it may leave the server before the request's batch
// has committed.

#include <string>
#include <vector>

struct OutgoingPush {
    std::string userId;
    std::string text;
};

struct HandlerResult {
    std::vector<std::string> replies; // the reply, then any pushes re-sent after a login
    std::vector<OutgoingPush> pushes;
    std::string boundUser; // set by a login: pushes for this user go to the sender
    bool refused = false;  // nothing of this request may be kept
};
