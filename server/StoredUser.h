#pragma once

// A player as the server keeps it. The device key is known only by its
// digest.

#include <string>

struct StoredUser {
    std::string id;
    std::string nickname;
    std::string keyHash;
};
