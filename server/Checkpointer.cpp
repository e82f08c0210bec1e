#include "Checkpointer.h"

#include "Log.h"

#include <sqlite3.h>

#include <chrono>

Checkpointer::Checkpointer(std::string path) : path(std::move(path)) {}

Checkpointer::~Checkpointer() {
    stop();
}

bool Checkpointer::start() {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        Log::line("cannot open the database for checkpoints: " +
                  std::string(db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close_v2(db);
        db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db, 1000);
    thread = std::thread([this] { run(); });
    return true;
}

void Checkpointer::stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) {
        thread.join();
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

void Checkpointer::noteLogFrames(int count) {
    frames.store(count, std::memory_order_relaxed);
    if (count >= kThresholdFrames) {
        wake.notify_one();
    }
}

void Checkpointer::run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        wake.wait_for(lock, std::chrono::milliseconds(200),
                      [this] { return stopping || frames.load() >= kThresholdFrames; });
        if (stopping || frames.load() == 0) {
            continue;
        }
        lock.unlock();
        // Passive: it copies what it can and never waits for the writer.
        int logged = 0;
        int copied = 0;
        int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            Log::line(std::string("checkpoint failed: ") + sqlite3_errmsg(db));
        }
        frames.store(0, std::memory_order_relaxed);
        lock.lock();
    }
}
