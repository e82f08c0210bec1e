#include "GroupCommitter.h"

GroupCommitter::GroupCommitter(Store& store, MessageHandler& handler, PeerRegistry& registry)
    : store(store), handler(handler), registry(registry) {}

GroupCommitter::~GroupCommitter() {
    stop();
}

void GroupCommitter::start() {
    std::lock_guard lock(mutex);
    if (thread.joinable()) {
        return;
    }
    stopping = false;
    finished = false;
    thread = std::thread([this] { run(); });
}

void GroupCommitter::stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) {
        thread.join();
    }
    std::vector<Job> unanswered;
    {
        std::lock_guard lock(mutex);
        finished = true;
        unanswered.swap(queue);
    }
}

void GroupCommitter::enqueue(std::shared_ptr<Peer> peer, std::unique_ptr<ParsedRequest> request) {
    {
        std::lock_guard lock(mutex);
        if (finished) {
            return;
        }
        queue.push_back(Job{std::move(peer), std::move(request)});
    }
    wake.notify_one();
}

void GroupCommitter::enqueue(std::shared_ptr<Peer> peer, std::string_view text) {
    enqueue(std::move(peer), ParsedRequest::parse(text));
}

uint64_t GroupCommitter::getBatchCount() const {
    std::lock_guard lock(mutex);
    return batches;
}

uint64_t GroupCommitter::getRequestCount() const {
    std::lock_guard lock(mutex);
    return requests;
}

void GroupCommitter::run() {
    std::vector<Job> jobs;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) {
                finished = true;
                return;
            }
            if (queue.size() <= kMaxBatch) {
                jobs.swap(queue);
            } else {
                auto end = queue.begin() + kMaxBatch;
                jobs.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(end));
                queue.erase(queue.begin(), end);
            }
        }
        processBatch(jobs);
        jobs.clear();
        std::lock_guard lock(mutex);
        ++batches;
    }
}

void GroupCommitter::processBatch(std::vector<Job>& jobs) {
    std::vector<HandlerResult> results;
    results.reserve(jobs.size());
    Outcome began = store.beginBatch();
    for (Job& job : jobs) {
        if (!began) {
            results.push_back(HandlerResult{});
            continue;
        }
        store.beginRequest();
        results.push_back(handler.handle(job.peer->getContext(), *job.request));
        store.endRequest(!results.back().refused);
    }
    Outcome committed = began ? store.commitBatch() : began;
    if (!committed) {
        store.rollbackBatch();
        // Only refusals stay true: they rest on nothing this batch wrote.
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (began && results[i].refused) {
                continue;
            }
            results[i] = HandlerResult{};
            results[i].refused = true;
            results[i].replies.push_back(MessageHandler::makeRefusal(
                *jobs[i].request, "The server could not store this; please try again"));
        }
    }

    for (size_t i = 0; i < jobs.size(); ++i) {
        HandlerResult& result = results[i];
        if (!result.boundUser.empty()) {
            registry.bind(jobs[i].peer, result.boundUser);
        }
        std::vector<std::shared_ptr<const std::string>> texts;
        texts.reserve(result.replies.size());
        for (std::string& text : result.replies) {
            texts.push_back(std::make_shared<const std::string>(std::move(text)));
        }
        jobs[i].peer->deliver(std::move(texts), true);
        for (OutgoingPush& push : result.pushes) {
            registry.sendToUser(push.userId,
                                std::make_shared<const std::string>(std::move(push.text)));
        }
    }
    std::lock_guard lock(mutex);
    requests += jobs.size();
}
