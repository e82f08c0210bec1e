// The SQLite store's write-ahead log under steady commits and when the
// database file stops taking writes: it stays small, is capped with a clear
// refusal rather than filling the disk, and the store recovers by itself.

#include "server/Log.h"
#include "server/SqliteStore.h"

#include "LoopMount.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A log that does not exist yet counts as 0 bytes instead of throwing, so callers can take a
// running maximum from the very first batch.
uintmax_t logBytes(const std::string& path) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path + "-wal", error);
    return error ? 0 : size;
}

// One batch storing `count` new players, numbered on from `next`.
Outcome storePlayers(SqliteStore& store, int& next, int count) {
    Outcome began = store.beginBatch();
    // A batch that never began has nothing to roll back, and `next` has not moved.
    if (!began) {
        return began;
    }
    // Remembers a failure across the whole batch, because the store's own flag covers a single
    // request and is cleared by the next beginRequest.
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        store.beginRequest();
        // `next` moves on even when the batch is rolled back later, so a refused batch leaves a
        // gap in the ids and a retry never collides with an earlier one.
        std::string id = std::to_string(next++);
        id.insert(id.begin(), 'u');
        store.insertUser({id, std::string(400, 'n'), "hash"});
        failed = failed || store.getRequestFailed();
        store.endRequest(true);
    }
    // A failed write skips the commit, and a failed commit takes the same path, so the batch is
    // closed by a rollback either way and the next call can begin a new one.
    Outcome committed = failed ? Outcome::failure("a write failed") : store.commitBatch();
    if (!committed) {
        store.rollbackBatch();
    }
    return committed;
}

// Until a batch commits, trying every 50 ms for `limit`.
bool recovers(SqliteStore& store, int& next, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!storePlayers(store, next, 1)) {
        // The limit is checked only after a refused batch, so at least one attempt is made however
        // short the limit is.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(SqliteLogTest, LogStaysSmallUnderSteadyCommitsAndNoIndexFileIsMapped) {
    TempDir dir;
    std::string path = dir.file("db.sqlite3");
    auto opened = SqliteStore::open(path);
    ASSERT_TRUE(opened) << opened.getError();
    SqliteStore& store = **opened;
    int next = 0;
    uintmax_t largest = 0;
    // 2000 batches of 5 players carry 4,000,000 bytes of nicknames alone, more than the 3 MiB
    // (3,145,728 bytes) allowed below, so a log that was never reused would fail the check.
    for (int batch = 0; batch < 2000; ++batch) {
        ASSERT_TRUE(storePlayers(store, next, 5));
        largest = std::max(largest, logBytes(path));
    }
    EXPECT_LE(largest, uintmax_t{3} << 20);
    EXPECT_GT(store.getCheckpointer()->getCheckpointCount(), 0);
    // SQLite keeps the log's index in a "-shm" file unless the connection holds the database
    // exclusively, in which case the index lives in ordinary memory.
    EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
    EXPECT_TRUE(store.findUser("u0"));
}

TEST(SqliteLogTest, UnwritableFilesStopWritesAtTheCapAndTheStoreRecoversByItself) {
    LoopMount disk(LoopMount::Kind::kExt4, 64);
    if (!disk.getProblem().empty()) {
        GTEST_SKIP() << disk.getProblem();
    }
    std::string path = disk.file("db.sqlite3");
    auto opened = SqliteStore::open(path);
    ASSERT_TRUE(opened) << opened.getError();
    SqliteStore& store = **opened;
    int next = 0;
    // Commits first, so that both the database and its log exist before they are made immutable.
    for (int batch = 0; batch < 20; ++batch) {
        ASSERT_TRUE(storePlayers(store, next, 5));
    }
    struct Case {
        const char* name;
        std::vector<std::string> files;
    };
    // With only the database blocked, commits still reach the log until the cap refuses them. With
    // the log blocked too, writes fail earlier and for another reason, so the messages are checked
    // in the first case alone.
    const Case cases[] = {
        {"the database file", {path}},
        {"the database file and its log", {path, path + "-wal"}},
    };
    // The checkpoint message is looked for in the captured stderr, so logging has to be on.
    Log::setEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : c.files) {
            if (!LoopMount::setImmutable(file, true)) {
                Log::setEnabled(false);
                GTEST_SKIP() << "chattr +i did not take on " << file;
            }
        }
        testing::internal::CaptureStderr();
        int refused = 0;
        std::string reason;
        uintmax_t largest = 0;
        // Goes on past the first refusal to five of them, and the batch limit ends the loop if the
        // store never refuses.
        for (int batch = 0; batch < 3000 && refused < 5; ++batch) {
            Outcome stored = storePlayers(store, next, 10);
            if (!stored) {
                ++refused;
                reason = stored.getError();
            }
            largest = std::max(largest, logBytes(path));
        }
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(refused, 5);
        // The cap, and at most a batch beyond it.
        EXPECT_LE(largest, static_cast<uintmax_t>(Checkpointer::kMaxFrames + 256) * 4096);
        if (c.files.size() == 1) {
            EXPECT_NE(reason.find("write-ahead log"), std::string::npos) << reason;
            EXPECT_NE(log.find("checkpoint failed"), std::string::npos) << log;
        }
        // The files must be writable again before recovery is tried, and the same store object
        // stays open throughout.
        for (const std::string& file : c.files) {
            ASSERT_TRUE(LoopMount::setImmutable(file, false));
        }
        testing::internal::CaptureStderr();
        EXPECT_TRUE(recovers(store, next, std::chrono::seconds(3)));
        testing::internal::GetCapturedStderr();
        EXPECT_LE(logBytes(path), static_cast<uintmax_t>(Checkpointer::kKeptLogBytes));
    }
    Log::setEnabled(false);
    EXPECT_TRUE(store.findUser("u0"));
    // recovers returns at its first committed batch, which holds one player, so `next - 1` is the
    // id of a player that was really stored.
    std::string last = std::to_string(next - 1);
    last.insert(last.begin(), 'u');
    EXPECT_TRUE(store.findUser(last));
}

} // namespace
