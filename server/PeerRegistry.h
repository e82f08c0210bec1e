#pragma once

// Which connections are logged in as which user, so a push reaches every
// connection of its user. Safe to use from any thread.

#include "Peer.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class PeerRegistry {
public:
    // A connection speaks for one user at a time; a new login moves it.
    void bind(const std::shared_ptr<Peer>& peer, const std::string& userId);
    void unbind(const Peer* peer);

    void sendToUser(const std::string& userId, std::shared_ptr<const std::string> text);

    size_t getBoundCount() const;

private:
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::vector<std::weak_ptr<Peer>>> byUser;
    std::unordered_map<const Peer*, std::string> userOf;
};
