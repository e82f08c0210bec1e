/*
 * Keeps two maps in step under one mutex, from user to connections and from connection to user.
 * Binding moves a connection out of its old user's list into the new one, unbinding takes it out
 * of both maps, and a user whose list runs empty is dropped. Sending collects the handles under
 * the lock but delivers after releasing it, so a delivery that comes back into the registry does
 * not deadlock.
 */
#include "PeerRegistry.h"

#include <algorithm>

// Nothing here takes ownership of a peer while the mutex is held: a peer
// whose last owner let go in the meantime would be destroyed under the lock,
// and its destructor unbinds itself, which takes the same lock.

void PeerRegistry::erasePeer(std::vector<Entry>& peers, const Peer* peer) {
    // Besides the given peer, this sweeps out entries whose connection is gone. The raw pointer is
    // compared because the weak handle has already expired when a peer's destructor unbinds.
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [&](const Entry& entry) {
                                   return entry.peer == peer || entry.handle.expired();
                               }),
                peers.end());
}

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
    std::vector<Entry>& peers = byUser[userId];
    // Clears out expired entries first, so the list does not grow with dead connections and holds
    // this peer once.
    erasePeer(peers, peer.get());
    peers.push_back(Entry{peer.get(), peer});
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
    // Declared before the lock, so the handles are let go after it.
    std::vector<std::shared_ptr<Peer>> targets;
    {
        std::lock_guard lock(mutex);
        auto it = byUser.find(userId);
        if (it == byUser.end()) {
            return;
        }
        targets.reserve(it->second.size());
        for (const Entry& entry : it->second) {
            // A peer that closed since gives a null handle, which the loop below skips.
            targets.push_back(entry.handle.lock());
        }
    }
    for (const std::shared_ptr<Peer>& peer : targets) {
        if (peer) {
            peer->deliver({text}, false);
        }
    }
}

bool PeerRegistry::isBound(const std::string& userId) const {
    std::lock_guard lock(mutex);
    auto it = byUser.find(userId);
    if (it == byUser.end()) {
        return false;
    }
    // The list may hold nothing but expired entries, so finding the user in the map is not enough.
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const Entry& entry) { return !entry.handle.expired(); });
}

bool PeerRegistry::isBound(const Peer* peer) const {
    std::lock_guard lock(mutex);
    return userOf.count(peer) > 0;
}

std::vector<std::shared_ptr<Peer>> PeerRegistry::getBoundPeers() const {
    std::vector<std::shared_ptr<Peer>> peers;
    std::lock_guard lock(mutex);
    for (const auto& [user, entries] : byUser) {
        for (const Entry& entry : entries) {
            if (auto peer = entry.handle.lock()) {
                peers.push_back(std::move(peer));
            }
        }
    }
    return peers;
}
