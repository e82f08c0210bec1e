#pragma once

// A database that already holds a history: `matches` played matches between
// `matches / 20` players, ids and change order as the server gives them, so
// a bench run starts where a server with a past would.
//
// One player, `heavyId` with the device key `heavyKey`, plays in
// `heavyMatches` of them, for the match-list figure.

#include <cstddef>
#include <string>

struct PreloadPlan {
    size_t matches = 0;
    size_t heavyMatches = 0;
    std::string heavyKey;
    std::string heavyId; // made when empty
};

// Empty on success, else what failed.
std::string preloadDatabase(const std::string& path, const PreloadPlan& plan);
