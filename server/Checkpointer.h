#pragma once

// Copies committed pages from the write-ahead log into the database file on
// a thread of its own, so the disk flushes that takes never hold up the
// commits that acknowledge turns.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

class Checkpointer {
public:
    // Pages in the log before a checkpoint is worth it.
    static constexpr int kThresholdFrames = 512;

    explicit Checkpointer(std::string path);
    ~Checkpointer();

    bool start();
    void stop();

    // Called after each commit with the log's size in pages.
    void noteLogFrames(int frames);

private:
    void run();

    std::string path;
    sqlite3* db = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<int> frames{0};
    bool stopping = false;
};
