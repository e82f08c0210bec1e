/*
 * Collects delivered texts and counts finished requests under one mutex, so a test can hand work
 * to another thread, block in waitForFinished and then read a copy with getReceived.
 */
#pragma once

// A connection that keeps what it is sent, for tests of the request thread.

#include "server/Peer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class RecordingPeer : public Peer {
public:
    explicit RecordingPeer(const std::string& keyHash) { context = {keyHash, "recording"}; }

    const RequestContext& getContext() const override { return context; }

    void deliver(std::vector<std::shared_ptr<const std::string>> texts,
                 bool finishesRequest) override {
        std::lock_guard lock(mutex);
        for (const auto& text : texts) {
            received.push_back(*text);
        }
        // The bool adds 0 or 1, so a delivery of several texts finishes at most one request.
        finished += finishesRequest;
        changed.notify_all();
    }

    // Waits (boundedly) until `count` requests are finished.
    bool waitForFinished(int count) {
        std::unique_lock lock(mutex);
        // The count is never reset, so `count` is a total since construction.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return finished >= count; });
    }

    std::vector<std::string> getReceived() {
        std::lock_guard lock(mutex);
        return received;
    }

private:
    RequestContext context;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> received;
    int finished = 0;
};
