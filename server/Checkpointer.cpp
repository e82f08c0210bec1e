/*
 * Runs SQLite checkpoints and decides from the log's last noted length whether writes may go on. A
 * batch asks mayWrite first; after its commit the new length is noted and afterCommit may empty
 * the log. Both share the failure state and the retry pause.
 */
#include "Checkpointer.h"

#include "Log.h"

#include <sqlite3.h>

namespace {

std::string mebibytes(int frames) {
    // Adding half a MiB before the shift rounds to the nearest: 700 pages are about 2.7 MiB and
    // read "3 MiB".
    return std::to_string((static_cast<long>(frames) * 4096 + (1 << 19)) >> 20) + " MiB";
}

} // namespace

bool Checkpointer::checkpoint(int mode) {
    auto now = std::chrono::steady_clock::now();
    if (failing && now - lastFailure < kRetryInterval) {
        return false;
    }
    int logged = 0;
    int copied = 0;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &logged, &copied);
    // A passive checkpoint can return SQLITE_OK with pages left behind, so the counts are compared
    // too.
    if (rc != SQLITE_OK || copied < logged) {
        failing = true;
        lastFailure = now;
        Log::line("checkpoint failed with " + mebibytes(logFrames) + " in the log: " +
                  (rc != SQLITE_OK ? std::string(sqlite3_errmsg(db))
                                   : std::to_string(logged - copied) + " pages not copied"));
        return false;
    }
    if (failing) {
        Log::line("checkpoints succeed again");
    }
    failing = false;
    ++checkpoints;
    // The next commit starts the log over from its beginning.
    logFrames = 0;
    return true;
}

bool Checkpointer::afterCommit() {
    return logFrames < kThresholdFrames || checkpoint(SQLITE_CHECKPOINT_PASSIVE);
}

bool Checkpointer::mayWrite() {
    if (logFrames < kMaxFrames) {
        return true;
    }
    // Truncating gives the disk back what the long log took.
    if (checkpoint(SQLITE_CHECKPOINT_TRUNCATE)) {
        if (capped) {
            Log::line("the database takes writes again");
        }
        capped = false;
        return true;
    }
    // The text is built and logged only when refusing begins; later refused batches reuse it.
    if (!capped) {
        refusal = "the write-ahead log holds " + mebibytes(logFrames) +
                  ", its cap, and cannot be copied into the database file: writes are "
                  "refused until it can";
        Log::line(refusal);
    }
    capped = true;
    return false;
}
