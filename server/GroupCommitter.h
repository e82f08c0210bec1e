#pragma once

// The one thread that owns the store. Requests that arrive while a commit is
// under way wait and are then handled together and committed in one
// transaction, so one disk flush acknowledges many turns. Nothing a request
// produced is sent before its transaction has committed.

#include "MessageHandler.h"
#include "ParsedRequest.h"
#include "Peer.h"
#include "PeerRegistry.h"
#include "Store.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class GroupCommitter {
public:
    static constexpr size_t kMaxBatch = 1024;

    GroupCommitter(Store& store, MessageHandler& handler, PeerRegistry& registry);
    ~GroupCommitter();

    void start();
    // Handles what is queued, then ends the thread.
    void stop();

    // After stop, requests are dropped unanswered: their connections are
    // closing, and holding them here would outlive the transport.
    void enqueue(std::shared_ptr<Peer> peer, std::unique_ptr<ParsedRequest> request);
    void enqueue(std::shared_ptr<Peer> peer, std::string_view text);

    // Committed batches and requests, for the log and the benchmarks.
    uint64_t getBatchCount() const;
    uint64_t getRequestCount() const;

private:
    struct Job {
        std::shared_ptr<Peer> peer;
        std::unique_ptr<ParsedRequest> request;
    };

    void run();
    void processBatch(std::vector<Job>& jobs);

    Store& store;
    MessageHandler& handler;
    PeerRegistry& registry;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<Job> queue;
    bool stopping = false;
    bool finished = false;
    uint64_t batches = 0;
    uint64_t requests = 0;
    std::thread thread;
};
