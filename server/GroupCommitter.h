#pragma once

// The threads that own the stores: one per store, usually one store. Each
// thread's requests that arrive while its commit is under way wait and are
// then handled together and committed in one transaction, so one disk flush
// acknowledges many turns. Nothing a request produced is sent before its
// transaction has committed. With several stores (connections to a database
// that orders concurrent changes itself) a connection's requests always go
// to the same thread, so they are answered in the order they came.
// The first thread also looks at the move clocks that are due, once a
// second, in a batch like any other.
//
// A thread with nothing to do probes its store now and then, so that what
// the health check says stays true while no turns come in.

#include "MessageHandler.h"
#include "ParsedRequest.h"
#include "Peer.h"
#include "PeerRegistry.h"
#include "Store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class GroupCommitter {
public:
    static constexpr size_t kMaxBatch = 1024;
    static constexpr std::chrono::milliseconds kSweepInterval{1000};
    // How long a thread waits idle before it probes its store.
    static constexpr std::chrono::milliseconds kProbeInterval{500};
    // A batch or probe that has not finished in this long means commits
    // cannot be made now.
    static constexpr std::chrono::milliseconds kStallLimit{1000};

    GroupCommitter(Store& store, MessageHandler& handler, PeerRegistry& registry);
    GroupCommitter(const std::vector<std::pair<Store*, MessageHandler*>>& lanes,
                   PeerRegistry& registry);
    ~GroupCommitter();

    void start();
    // Handles what is queued, then ends the threads.
    void stop();

    // After stop, requests are dropped unanswered: their connections are
    // closing, and holding them here would outlive the transport.
    void enqueue(std::shared_ptr<Peer> peer, std::unique_ptr<ParsedRequest> request);
    void enqueue(std::shared_ptr<Peer> peer, std::string_view text);
    // Sends the peer's user, if it has logged in, the pushes still stored
    // for them, as after a login: for when some may have gone unnoticed.
    void enqueueReplay(std::shared_ptr<Peer> peer);

    // Committed batches and requests, for the log and the benchmarks.
    uint64_t getBatchCount() const;
    uint64_t getRequestCount() const;
    // Looks at the due move clocks now rather than at the next second; for
    // tests that move their clock.
    void sweepNow();
    // Has each store write a backup (Store::backUp) after its current batch;
    // the outcome goes to the log.
    void requestBackup();

    // Whether a turn could be committed now: false from a batch or probe
    // that failed to commit, or one that has taken longer than kStallLimit,
    // until one commits again. Safe from any thread.
    bool canCommitNow() const;

private:
    struct Job {
        std::shared_ptr<Peer> peer;
        std::unique_ptr<ParsedRequest> request; // none: replay the stored pushes
    };
    struct Lane {
        Store* store;
        MessageHandler* handler;
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::vector<Job> queue;
        bool stopping = false;
        bool finished = false;
        bool sweeps = false;     // this lane looks at the move clocks
        bool sweepAsked = false; // by sweepNow, before the next second
        uint64_t batches = 0;
        uint64_t requests = 0;
        bool backupRequested = false;
        std::atomic<bool> lastCommitted{true};
        // When the store call under way began, on the steady clock; 0: none.
        std::atomic<int64_t> busySince{0};
        std::thread thread;
    };

    void run(Lane& lane);
    void processBatch(Lane& lane, std::vector<Job>& jobs, bool sweep);
    void probe(Lane& lane);
    void noteCommitted(Lane& lane, bool committed);
    void push(std::shared_ptr<Peer> peer, std::unique_ptr<ParsedRequest> request);

    std::vector<std::unique_ptr<Lane>> lanes;
    PeerRegistry& registry;
};
