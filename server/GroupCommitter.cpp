/*
 * Queues requests per store and has one thread per store handle them in batches, each batch one
 * transaction. push picks a lane from the connection's address and wakes its thread; run takes
 * jobs under the lane's mutex and lets go of it while processBatch works with the store, so new
 * requests can queue meanwhile. processBatch collects the results, commits or rolls back, and
 * after that binds users and delivers replies and pushes. The mutex guards the queue, the flags
 * and the counters, while busySince and lastCommitted are atomics that canCommitNow reads without
 * waiting for a lane.
 */
#include "GroupCommitter.h"

#include "Log.h"

#include <cstdint>

namespace {

// Read from the steady clock, so setting the wall clock cannot make a lane look stalled.
int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Marks the lane busy with its store for as long as it lives.
class BusyMark {
public:
    explicit BusyMark(std::atomic<int64_t>& since) : since(since) { since = steadyNanos(); }
    // Clearing in the destructor covers early returns and exceptions too. A mark left behind would
    // turn canCommitNow false once kStallLimit had passed.
    ~BusyMark() { since = 0; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    std::atomic<int64_t>& since;
};

} // namespace

GroupCommitter::GroupCommitter(Store& store, MessageHandler& handler, PeerRegistry& registry)
    : GroupCommitter({{&store, &handler}}, registry) {}

GroupCommitter::GroupCommitter(const std::vector<std::pair<Store*, MessageHandler*>>& stores,
                               PeerRegistry& registry)
    : registry(registry) {
    for (const auto& [store, handler] : stores) {
        auto lane = std::make_unique<Lane>();
        lane->store = store;
        lane->handler = handler;
        // True for the first lane alone, since lanes is still empty then. More sweeping lanes
        // would look for the same due clocks.
        lane->sweeps = lanes.empty();
        lanes.push_back(std::move(lane));
    }
}

GroupCommitter::~GroupCommitter() {
    stop();
}

void GroupCommitter::start() {
    for (auto& lane : lanes) {
        std::lock_guard lock(lane->mutex);
        // A lane with a running thread is left alone, so a second start changes nothing. After
        // stop the thread has been joined and a new one can begin.
        if (lane->thread.joinable()) {
            continue;
        }
        lane->stopping = false;
        lane->finished = false;
        lane->thread = std::thread([this, &lane = *lane] { run(lane); });
    }
}

void GroupCommitter::stop() {
    // Every lane gets the flag before the first join, so one that still has work drains it while
    // another is being joined.
    for (auto& lane : lanes) {
        std::lock_guard lock(lane->mutex);
        lane->stopping = true;
    }
    for (auto& lane : lanes) {
        lane->wake.notify_one();
        if (lane->thread.joinable()) {
            lane->thread.join();
        }
        // run leaves with an empty queue, so jobs remain here only in a lane that had no thread.
        // Declared before the lock, the vector is destroyed after the mutex is released, and the
        // peers are let go outside it.
        std::vector<Job> unanswered;
        std::lock_guard lock(lane->mutex);
        lane->finished = true;
        unanswered.swap(lane->queue);
    }
}

void GroupCommitter::enqueue(std::shared_ptr<Peer> peer, std::unique_ptr<ParsedRequest> request) {
    push(std::move(peer), std::move(request));
}

void GroupCommitter::enqueueReplay(std::shared_ptr<Peer> peer) {
    push(std::move(peer), nullptr);
}

void GroupCommitter::push(std::shared_ptr<Peer> peer, std::unique_ptr<ParsedRequest> request) {
    // Connections are aligned allocations: their low address bits are all
    // alike, so the address is mixed before it picks a lane.
    uint64_t mixed =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(peer.get())) * 0x9E3779B97F4A7C15ull;
    // The upper 32 bits choose, because the low bits of a product are the least mixed. A value of
    // 6 there with 4 lanes gives lane 2, and the same connection gives the same lane again.
    Lane& lane = *lanes[(mixed >> 32) % lanes.size()];
    {
        std::lock_guard lock(lane.mutex);
        // Tests finished, not stopping: a lane that is stopping still takes jobs and handles them
        // before it ends.
        if (lane.finished) {
            return;
        }
        lane.queue.push_back(Job{std::move(peer), std::move(request)});
    }
    lane.wake.notify_one();
}

void GroupCommitter::enqueue(std::shared_ptr<Peer> peer, std::string_view text) {
    enqueue(std::move(peer), ParsedRequest::parse(text));
}

uint64_t GroupCommitter::getBatchCount() const {
    uint64_t total = 0;
    for (const auto& lane : lanes) {
        std::lock_guard lock(lane->mutex);
        total += lane->batches;
    }
    return total;
}

uint64_t GroupCommitter::getRequestCount() const {
    uint64_t total = 0;
    for (const auto& lane : lanes) {
        std::lock_guard lock(lane->mutex);
        total += lane->requests;
    }
    return total;
}

void GroupCommitter::sweepNow() {
    if (lanes.empty()) {
        return;
    }
    Lane& lane = *lanes.front();
    {
        std::lock_guard lock(lane.mutex);
        lane.sweepAsked = true;
    }
    lane.wake.notify_one();
}

void GroupCommitter::requestBackup() {
    for (auto& lane : lanes) {
        {
            std::lock_guard lock(lane->mutex);
            lane->backupRequested = true;
        }
        lane->wake.notify_one();
    }
}

bool GroupCommitter::canCommitNow() const {
    int64_t now = steadyNanos();
    int64_t limit = std::chrono::nanoseconds(kStallLimit).count();
    for (const auto& lane : lanes) {
        // Read once into a local. The lane may reset it to 0 at any moment, and a second read
        // giving 0 after the test would make now - since huge and report a stall that is not
        // there.
        int64_t since = lane->busySince;
        if (!lane->lastCommitted || (since != 0 && now - since > limit)) {
            return false;
        }
    }
    return true;
}

void GroupCommitter::probe(Lane& lane) {
    // A probe that hangs counts as a stall in the same way as a batch.
    BusyMark busy(lane.busySince);
    // While commits fail, only a write shows when they work again.
    noteCommitted(lane, static_cast<bool>(lane.store->probe(!lane.lastCommitted)));
}

void GroupCommitter::noteCommitted(Lane& lane, bool committed) {
    // Called on the lane's own thread alone, so testing and then setting the atomic needs no lock.
    if (committed && !lane.lastCommitted) {
        Log::line("the database commits again");
    }
    lane.lastCommitted = committed;
}

void GroupCommitter::run(Lane& lane) {
    std::vector<Job> jobs;
    // Due at once, so the first round of the sweeping lane looks for clocks that ran out while no
    // server was up.
    auto nextSweep = std::chrono::steady_clock::now();
    auto nextProbe = nextSweep + kProbeInterval;
    for (;;) {
        bool sweep = false;
        {
            std::unique_lock lock(lane.mutex);
            auto ready = [&] {
                return lane.stopping || lane.backupRequested || !lane.queue.empty() ||
                       (lane.sweeps && lane.sweepAsked);
            };
            // The predicate leaves out the two deadlines: when one passes, the wait ends with it
            // false, and the clock checks below decide what is due.
            lane.wake.wait_until(lock, lane.sweeps ? std::min(nextSweep, nextProbe) : nextProbe,
                                 ready);
            // The empty queue is seen and finished is set under one lock, so no job can slip in
            // between and be forgotten.
            if (lane.stopping && lane.queue.empty()) {
                lane.finished = true;
                return;
            }
            if (lane.backupRequested) {
                // Cleared before the backup starts, so a request that comes during it leads to
                // another backup. The mutex is released so that push need not wait for the file.
                lane.backupRequested = false;
                lock.unlock();
                Expected<std::string> written = lane.store->backUp();
                Log::line(written ? "backup written to " + *written
                                  : "no backup written: " + written.getError());
                continue;
            }
            auto now = std::chrono::steady_clock::now();
            if (lane.sweeps && (lane.sweepAsked || now >= nextSweep)) {
                sweep = true;
                lane.sweepAsked = false;
                // Counted from now and not from the missed time, so a long batch is not followed
                // by a burst of sweeps.
                nextSweep = now + kSweepInterval;
            }
            if (!sweep && lane.queue.empty()) {
                if (now >= nextProbe) {
                    lock.unlock();
                    probe(lane);
                    nextProbe = std::chrono::steady_clock::now() + kProbeInterval;
                }
                continue;
            }
            // With 1500 jobs waiting, 1024 are taken and 476 stay; the next round finds the queue
            // filled and does not sleep.
            if (lane.queue.size() <= kMaxBatch) {
                jobs.swap(lane.queue);
            } else {
                auto end = lane.queue.begin() + kMaxBatch;
                jobs.assign(std::make_move_iterator(lane.queue.begin()),
                            std::make_move_iterator(end));
                lane.queue.erase(lane.queue.begin(), end);
            }
        }
        bool requests = !jobs.empty();
        processBatch(lane, jobs, sweep);
        nextProbe = std::chrono::steady_clock::now() + kProbeInterval;
        // Lets go of the peers and requests now. Kept until the next batch, they would hold closed
        // connections alive while the lane idles.
        jobs.clear();
        std::lock_guard lock(lane.mutex);
        lane.batches += requests ? 1 : 0;
    }
}

namespace {

std::vector<const HandlerResult*> pointersTo(const std::vector<HandlerResult>& results,
                                             const HandlerResult& swept) {
    std::vector<const HandlerResult*> all;
    all.reserve(results.size() + 1);
    for (const HandlerResult& result : results) {
        all.push_back(&result);
    }
    all.push_back(&swept);
    return all;
}

} // namespace

void GroupCommitter::processBatch(Lane& lane, std::vector<Job>& jobs, bool sweep) {
    Store& store = *lane.store;
    MessageHandler& handler = *lane.handler;
    std::vector<HandlerResult> results;
    results.reserve(jobs.size());
    BusyMark busy(lane.busySince);
    Outcome began = store.beginBatch();
    bool storeFailed = !began;
    for (Job& job : jobs) {
        // One empty result per job keeps results and jobs in step by index; the refusals are
        // filled in after the rollback.
        if (!began) {
            results.push_back(HandlerResult{});
            continue;
        }
        store.beginRequest();
        const RequestContext& context = job.peer->getContext();
        results.push_back(job.request ? handler.handle(context, *job.request)
                                      : handler.replayPushes(context));
        storeFailed = storeFailed || store.getRequestFailed();
        store.endRequest(!results.back().refused);
    }
    // What the clocks ended or reminded of; a sweep that fails is only
    // tried again a second later.
    HandlerResult swept;
    if (began && sweep) {
        store.beginRequest();
        swept = handler.expireMoves();
        storeFailed = storeFailed || store.getRequestFailed();
        store.endRequest(!swept.refused);
    }
    if (began) {
        std::vector<const OutgoingPush*> kept;
        // The pointers lead into results and swept, so neither may change before announcePushes
        // returns. Pushes of refused requests are left out, as nothing of those is kept.
        for (const HandlerResult* result : pointersTo(results, swept)) {
            if (!result->refused) {
                for (const OutgoingPush& push : result->pushes) {
                    kept.push_back(&push);
                }
            }
        }
        store.announcePushes(kept);
    }
    Outcome committed = began ? store.commitBatch() : began;
    if (committed && !swept.refused) {
        for (OutgoingPush& push : swept.pushes) {
            registry.sendToUser(push.userId,
                                std::make_shared<const std::string>(std::move(push.text)));
        }
    }
    if (!committed) {
        store.rollbackBatch();
        // Only refusals stay true: they rest on nothing this batch wrote.
        // When it is unknown whether the batch was stored, the rest go
        // unanswered: a client sends an unanswered turn again, and it is
        // recorded once.
        bool unknown = began && store.isCommitOutcomeUnknown();
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (began && results[i].refused) {
                continue;
            }
            // Emptying the result also drops boundUser and the pushes, so a login that was rolled
            // back binds nobody below.
            results[i] = HandlerResult{};
            results[i].refused = true;
            if (jobs[i].request && !unknown) {
                results[i].replies.push_back(MessageHandler::makeRefusal(
                    *jobs[i].request, "The server could not store this; please try again"));
            }
        }
    }
    // A batch of the move clocks alone may have written nothing: it can show
    // that commits fail, not that they work again.
    bool good = committed && !storeFailed;
    if (!jobs.empty() || !good) {
        noteCommitted(lane, good);
    }

    for (size_t i = 0; i < jobs.size(); ++i) {
        HandlerResult& result = results[i];
        // Binding and sending follow the order of handling. A push from a later job reaches a user
        // who logged in earlier in the batch, and a push from an earlier job was already stored
        // when the login read the pending ones.
        if (!result.boundUser.empty()) {
            registry.bind(jobs[i].peer, result.boundUser);
        }
        std::vector<std::shared_ptr<const std::string>> texts;
        texts.reserve(result.replies.size());
        for (std::string& text : result.replies) {
            texts.push_back(std::make_shared<const std::string>(std::move(text)));
        }
        // A replay answers no request of the connection's.
        if (jobs[i].request || !texts.empty()) {
            // Called for a request even when texts is empty, so the peer still learns that this
            // request is done with.
            jobs[i].peer->deliver(std::move(texts), jobs[i].request != nullptr);
        }
        for (OutgoingPush& push : result.pushes) {
            registry.sendToUser(push.userId,
                                std::make_shared<const std::string>(std::move(push.text)));
        }
    }
    std::lock_guard lock(lane.mutex);
    lane.requests += jobs.size();
}
