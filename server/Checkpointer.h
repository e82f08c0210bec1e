#pragma once

// Copies committed pages from the write-ahead log into the database file,
// on the store's own connection between two batches: the file is opened in
// exclusive mode (see SqliteStore), so no second connection can do it.
// Keeps the log small, says every time a checkpoint fails, and tells when
// the log is so long that writes must stop until the file takes pages
// again.

#include <chrono>
#include <string>

struct sqlite3;

class Checkpointer {
public:
    // Pages in the log before a checkpoint is worth it (2 MiB of 4 KiB pages).
    static constexpr int kThresholdFrames = 512;
    // Past this many pages writes are refused rather than fill the disk.
    static constexpr int kMaxFrames = 2048;
    // What the log file is cut back to once a checkpoint has emptied it.
    static constexpr long kKeptLogBytes = 4L << 20;
    // While checkpoints fail, they are tried again at most this often.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    explicit Checkpointer(sqlite3* db) : db(db) {}

    // Called after each commit with the log's size in pages.
    void noteLogFrames(int frames) { logFrames = frames; }
    int getLogFrames() const { return logFrames; }

    // Checkpoints when the log has grown past the threshold; false when that
    // failed.
    bool afterCommit();
    // Before a batch: true when writing may go on. Past the cap it tries a
    // checkpoint first, and gives back the log's space when that succeeds.
    bool mayWrite();
    // Why writes are refused, for the batch's refusal.
    const std::string& getRefusal() const { return refusal; }

    int getCheckpointCount() const { return checkpoints; }

private:
    // True when every page in the log reached the database file.
    bool checkpoint(int mode);

    sqlite3* db;
    int logFrames = 0;
    int checkpoints = 0;
    bool failing = false;
    bool capped = false;
    std::chrono::steady_clock::time_point lastFailure{};
    std::string refusal;
};
