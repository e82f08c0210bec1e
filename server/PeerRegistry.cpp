#include "PeerRegistry.h"

#include <algorithm>

namespace {

void erasePeer(std::vector<std::weak_ptr<Peer>>& peers, const Peer* peer) {
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [&](const std::weak_ptr<Peer>& p) {
                                   auto locked = p.lock();
                                   return !locked || locked.get() == peer;
                               }),
                peers.end());
}

} // namespace

void PeerRegistry::bind(const std::shared_ptr<Peer>& peer, const std::string& userId) {
    std::lock_guard lock(mutex);
    auto previous = userOf.find(peer.get());
    if (previous != userOf.end()) {
        if (previous->second == userId) {
            return;
        }
        auto it = byUser.find(previous->second);
        if (it != byUser.end()) {
            erasePeer(it->second, peer.get());
            if (it->second.empty()) {
                byUser.erase(it);
            }
        }
    }
    userOf[peer.get()] = userId;
    std::vector<std::weak_ptr<Peer>>& peers = byUser[userId];
    erasePeer(peers, peer.get());
    peers.push_back(peer);
}

void PeerRegistry::unbind(const Peer* peer) {
    std::lock_guard lock(mutex);
    auto previous = userOf.find(peer);
    if (previous == userOf.end()) {
        return;
    }
    auto it = byUser.find(previous->second);
    if (it != byUser.end()) {
        erasePeer(it->second, peer);
        if (it->second.empty()) {
            byUser.erase(it);
        }
    }
    userOf.erase(previous);
}

void PeerRegistry::sendToUser(const std::string& userId, std::shared_ptr<const std::string> text) {
    std::vector<std::shared_ptr<Peer>> targets;
    {
        std::lock_guard lock(mutex);
        auto it = byUser.find(userId);
        if (it == byUser.end()) {
            return;
        }
        for (const std::weak_ptr<Peer>& weak : it->second) {
            if (auto peer = weak.lock()) {
                targets.push_back(std::move(peer));
            }
        }
    }
    for (const std::shared_ptr<Peer>& peer : targets) {
        peer->deliver({text}, false);
    }
}

size_t PeerRegistry::getBoundCount() const {
    std::lock_guard lock(mutex);
    return userOf.size();
}
