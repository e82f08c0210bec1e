#pragma once

// A push waiting for its receiver's acknowledgement. The match it tells
// about is read again whenever the push is sent, so a push sent late carries
// the match as it is then.

#include <cstdint>
#include <string>

struct StoredPush {
    int64_t id = 0;
    std::string userId;
    std::string matchId;
    std::string kind; // "update_match", "join_match", "invited_match", "leave_match"
};
