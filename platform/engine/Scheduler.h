#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Node;
class Ref;

// Per-frame updates and timers. Each frame first calls the update() of every
// scheduled node (lower priority first, then in order of scheduling), then
// the timers in order of scheduling. Targets are retained while they are
// called, and anything scheduled or unscheduled from a callback takes effect
// safely: a removed entry is not called again, a new one first runs in the
// next frame. Nodes pause their entries while they are off stage.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);

    // Calls `callback` every `interval` seconds (every frame when 0) until
    // unscheduled. A frame longer than the interval fires it once per
    // interval that passed, so the count of calls follows time exactly.
    // Scheduling a key again for the same target replaces the old timer.
    void schedule(Callback callback, Ref* target, float interval, std::string_view key,
                  bool paused);
    // Calls `callback` once, `delay` seconds from now, with the time that passed.
    void scheduleOnce(Callback callback, Ref* target, float delay, std::string_view key,
                      bool paused);
    void unschedule(std::string_view key, const Ref* target);
    bool isScheduled(std::string_view key, const Ref* target) const;
    // Both the update and every timer of `target`.
    void unscheduleAllForTarget(const Ref* target);

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);

    void update(float dt);
    // Drops everything; for a director reset.
    void clear();

    size_t getTimerCount() const;

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        uint64_t order;
        bool paused;
        bool removed;
        bool retiring; // replaced during a pass: runs out the pass, then goes
    };
    struct Timer {
        Ref* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed;
        bool once;
        bool paused;
        bool removed;
    };

    void addTimer(Callback callback, Ref* target, double interval, std::string_view key,
                  bool paused, bool once);
    void insertUpdate(const UpdateEntry& entry);
    void fire(size_t index, float dt);
    void compact();
    // Entries of `target` held in the lists, removed or not yet dropped.
    bool holdsAny(const Ref* target) const { return held.contains(target); }
    void hold(const Ref* target, int delta);

    std::vector<UpdateEntry> updates;
    std::vector<UpdateEntry> pendingUpdates; // scheduled during a pass
    std::vector<std::unique_ptr<Timer>> timers;
    // So that a target with nothing scheduled (most nodes entering and
    // leaving the stage) costs no walk of every entry.
    std::unordered_map<const Ref*, int> held;
    // Something was removed or waits to be inserted.
    bool untidy = false;
    uint64_t nextOrder = 0;
    int passDepth = 0;
};
