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

    // True while some connection is logged in as the user.
    bool isBound(const std::string& userId) const;
    bool isBound(const Peer* peer) const;

    // Every connection logged in as someone, still open.
    std::vector<std::shared_ptr<Peer>> getBoundPeers() const;

private:
    struct Entry {
        const Peer* peer; // compared, never followed
        std::weak_ptr<Peer> handle;
    };

    static void erasePeer(std::vector<Entry>& peers, const Peer* peer);

    mutable std::mutex mutex;
    std::unordered_map<std::string, std::vector<Entry>> byUser;
    std::unordered_map<const Peer*, std::string> userOf;
};
