// Single requests through the handler and a real SQLite store, no sockets:
// what one request costs the store's thread.
//
// The match list of a player with 200 matches, from a database of 20,000,
// next to the list of a player with one match.

#include "../BenchRatios.h"
#include "Preload.h"

#include "bot/BotRequests.h"
#include "process/RandomId.h"
#include "server/KeyHash.h"
#include "server/MessageHandler.h"
#include "server/SqliteStore.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr size_t kHistory = 20000;

// One database per player size, made on first use and kept for the run.
struct History {
    // On failure `failed` holds the reason and the store and handler stay null, so callers must
    // look at it first. The folder name carries the process id and the match count, which keeps
    // the two histories and parallel runs apart.
    explicit History(size_t heavyMatches) {
        dir = std::filesystem::temp_directory_path() /
              ("glyphmoor-requests-bench-" + std::to_string(getpid()) + "-" +
               std::to_string(heavyMatches));
        std::filesystem::create_directories(dir);
        // Made here rather than by the preload, because the request has to name this user later.
        userId = makeRandomId();
        std::string path = (dir / "history.sqlite3").string();
        failed = preloadDatabase(path, {kHistory, heavyMatches, key, userId});
        if (failed.empty()) {
            auto opened = SqliteStore::open(path);
            if (!opened) {
                failed = opened.getError();
                return;
            }
            store = std::move(*opened);
            handler = std::make_unique<MessageHandler>(*store, words);
        }
    }
    // The handler was built on the store, so it goes first, and the store is closed before its
    // files are removed. The error code keeps the removal from throwing in a destructor.
    ~History() {
        handler.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path dir;
    std::string key = "the heavy player's device key";
    std::string userId;
    std::string failed;
    WordList words = WordList::fromWords({});
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<MessageHandler> handler;
};

void getMatches(benchmark::State& state) {
    // Both databases are built on the first call, whichever size is being measured, and outside
    // the timed loop. Later calls reuse them. The heavy player gets match 0 alone in the first,
    // and every hundredth of the 20,000 matches in the second.
    static History few(1);
    static History many(200);
    History& history = state.range(0) == 200 ? many : few;
    if (!history.failed.empty()) {
        state.SkipWithError(history.failed.c_str());
        return;
    }
    // The same key was hashed into the heavy player's record by the preload, so the context and
    // the user id in the request belong together.
    RequestContext context(hashDeviceKey(history.key), "bench");
    std::string request = BotRequests::getMatches(1, history.userId);
    size_t bytes = 0;
    for (auto _ : state) {
        // Every iteration opens and commits a batch around its single request, so the time
        // reported includes the cost of both.
        Outcome begun = history.store->beginBatch();
        history.store->beginRequest();
        HandlerResult result = history.handler->handle(context, request);
        history.store->endRequest(!result.refused);
        Outcome committed = history.store->commitBatch();
        if (!begun || !committed) {
            state.SkipWithError("the store refused the batch");
            return;
        }
        // Stops the run instead of timing refusals, and makes sure there is a first reply to
        // measure below.
        if (result.refused || result.replies.empty()) {
            state.SkipWithError("the list was refused");
            return;
        }
        bytes = result.replies[0].size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
// The argument picks the history, and 200 must stay equal to the value tested in `getMatches`;
// other values get the small one.
BENCHMARK(getMatches)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // These names are the function's name and its argument, so they have to change along with the
    // registration above.
    return runWithRatios(argc, argv, {{"getMatches/200", "getMatches/1"}});
}
