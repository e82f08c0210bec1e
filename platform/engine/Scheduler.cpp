/*
 * Runs per-frame node updates and keyed timers, and lets callbacks change both while they are
 * being walked. During a pass (passDepth above zero) removals only set flags and new updates wait
 * in pendingUpdates; compact() applies both when the outermost pass ends, or at once outside a
 * pass. Each entry in the three lists is matched by one count in held, which lets calls for a
 * target without entries return early. The lists keep plain pointers and retain nothing between
 * calls, so a target has to be unscheduled before it is destroyed.
 */
#include "engine/Scheduler.h"

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <algorithm>

namespace {
// The actions' rounding slack, so a timer and an action of one length end
// in the same frame.
constexpr double kTimeEpsilon = FiniteTimeAction::kTimeEpsilon;
// A frame that covers more intervals than this (a debugger stop, a machine
// waking up) fires only this many times.
constexpr int kMaxCatchUp = 100;
} // namespace

// A node has one update at a time, so scheduling it again replaces its priority and paused state.
// Outside a pass the old entry is dropped before the new one goes in. A null target is ignored.
void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) {
        return;
    }
    UpdateEntry entry{target, priority, nextOrder++, paused, false, false};
    if (passDepth == 0) {
        unscheduleUpdate(target);
        insertUpdate(entry);
        return;
    }
    // Rescheduled from a callback: the old entry still runs in this pass so
    // the node does not miss a frame; the new one takes over afterwards.
    for (UpdateEntry& old : updates) {
        if (old.target == target && !old.removed) {
            old.retiring = true;
        }
    }
    // A node rescheduled twice in one pass keeps just the last waiting entry. The erased entries
    // never reach compact(), so their counts are taken off here.
    hold(target, -static_cast<int>(std::erase_if(
                     pendingUpdates, [&](const UpdateEntry& e) { return e.target == target; })));
    pendingUpdates.push_back(entry);
    hold(target, 1);
    untidy = true;
}

// A target whose count falls to zero leaves the map, because holdsAny() tests for presence and not
// for the number.
void Scheduler::hold(const Ref* target, int delta) {
    if (delta == 0) {
        return;
    }
    auto found = held.try_emplace(target, 0).first;
    found->second += delta;
    if (found->second <= 0) {
        held.erase(found);
    }
}

// Keeps updates sorted by priority, then by order, without a separate sort. With entries of
// priority 0, 0 and 5, a new one of priority 0 lands third, before the 5.
void Scheduler::insertUpdate(const UpdateEntry& entry) {
    auto at = std::upper_bound(
        updates.begin(), updates.end(), entry, [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    updates.insert(at, entry);
    hold(entry.target, 1);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!holdsAny(target)) {
        return;
    }
    // A running update() skips an entry flagged here, even if its turn in this pass has not come
    // yet.
    for (UpdateEntry& entry : updates) {
        if (entry.target == target) {
            entry.removed = true;
            untidy = true;
        }
    }
    hold(target, -static_cast<int>(std::erase_if(
                     pendingUpdates, [&](const UpdateEntry& e) { return e.target == target; })));
    if (passDepth == 0) {
        compact();
    }
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, std::string_view key,
                         bool paused) {
    addTimer(std::move(callback), target, std::max(0.0f, interval), key, paused, false);
}

void Scheduler::scheduleOnce(Callback callback, Ref* target, float delay, std::string_view key,
                             bool paused) {
    addTimer(std::move(callback), target, std::max(0.0f, delay), key, paused, true);
}

// Replaces a timer of the same key and target; the new one starts again from zero elapsed time.
// Timers sit behind unique_ptr so that a push_back from a callback cannot move the Timer that
// fire() is still using.
void Scheduler::addTimer(Callback callback, Ref* target, double interval, std::string_view key,
                         bool paused, bool once) {
    if (!callback) {
        return;
    }
    unschedule(key, target);
    timers.push_back(std::make_unique<Timer>(
        Timer{target, std::string(key), std::move(callback), interval, 0, once, paused, false}));
    hold(target, 1);
}

void Scheduler::unschedule(std::string_view key, const Ref* target) {
    if (!holdsAny(target)) {
        return;
    }
    for (auto& timer : timers) {
        if (timer->target == target && timer->key == key) {
            timer->removed = true;
            untidy = true;
        }
    }
    if (passDepth == 0) {
        compact();
    }
}

// Flagged timers stay in the list until compact(), so they have to be left out here.
bool Scheduler::isScheduled(std::string_view key, const Ref* target) const {
    return holdsAny(target) && std::any_of(timers.begin(), timers.end(), [&](const auto& t) {
               return !t->removed && t->target == target && t->key == key;
           });
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    if (!holdsAny(target)) {
        return;
    }
    for (UpdateEntry& entry : updates) {
        if (entry.target == target) {
            entry.removed = true;
            untidy = true;
        }
    }
    hold(target, -static_cast<int>(std::erase_if(
                     pendingUpdates, [&](const UpdateEntry& e) { return e.target == target; })));
    for (auto& timer : timers) {
        if (timer->target == target) {
            timer->removed = true;
            untidy = true;
        }
    }
    if (passDepth == 0) {
        compact();
    }
}

// Pausing is a flag, not a count: one resumeTarget() undoes any number of pauses. Waiting updates
// are marked too, so they take over already paused. A paused timer keeps its elapsed time.
void Scheduler::pauseTarget(const Ref* target) {
    if (!holdsAny(target)) {
        return;
    }
    for (UpdateEntry& entry : updates) {
        entry.paused = entry.paused || entry.target == target;
    }
    for (UpdateEntry& entry : pendingUpdates) {
        entry.paused = entry.paused || entry.target == target;
    }
    for (auto& timer : timers) {
        timer->paused = timer->paused || timer->target == target;
    }
}

void Scheduler::resumeTarget(const Ref* target) {
    if (!holdsAny(target)) {
        return;
    }
    for (UpdateEntry& entry : updates) {
        entry.paused = entry.paused && entry.target != target;
    }
    for (UpdateEntry& entry : pendingUpdates) {
        entry.paused = entry.paused && entry.target != target;
    }
    for (auto& timer : timers) {
        timer->paused = timer->paused && timer->target != target;
    }
}

void Scheduler::update(float dt) {
    ++passDepth;
    // Index loops: callbacks may append entries (which wait for the next
    // frame) but never erase them while a pass runs.
    size_t updateCount = updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (updates[i].removed || updates[i].paused) {
            continue;
        }
        // Holds a reference through the call, since the node's update() may drop the last other
        // one.
        RefPtr<Node> keep(updates[i].target);
        keep->update(dt);
    }
    size_t timerCount = timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        fire(i, dt);
    }
    // A callback may call update() again. The inner call must leave the lists as they are, because
    // the outer loops still index into them.
    if (--passDepth == 0) {
        compact();
    }
}

void Scheduler::fire(size_t index, float dt) {
    Timer* timer = timers[index].get();
    if (timer->removed || timer->paused) {
        return;
    }
    RefPtr<Ref> keep(timer->target);
    timer->elapsed += dt;
    if (timer->once) {
        if (timer->elapsed + kTimeEpsilon >= timer->interval) {
            // Flagged before the call, so that inside the callback isScheduled() no longer counts
            // this timer and a nested update() cannot fire it twice.
            timer->removed = true;
            untidy = true;
            timer->callback(static_cast<float>(timer->elapsed));
        }
        return;
    }
    if (timer->interval <= 0) {
        timer->callback(dt);
        return;
    }
    // Time left over carries into the next frame: with an interval of 0.1, a frame of 0.25 fires
    // twice and keeps about 0.05. At the catch-up limit the backlog is thrown away instead.
    for (int fired = 0; timer->elapsed + kTimeEpsilon >= timer->interval; ++fired) {
        if (fired == kMaxCatchUp) {
            timer->elapsed = 0;
            break;
        }
        timer->elapsed -= timer->interval;
        timer->callback(static_cast<float>(timer->interval));
        // The callback may have unscheduled or paused its own timer, which ends the catching up at
        // once.
        if (timer->removed || timer->paused) {
            break;
        }
    }
}

// Erases and inserts entries, so it may run only at pass depth zero. Targets serve here just as
// map keys and are not called.
void Scheduler::compact() {
    if (!untidy && pendingUpdates.empty()) {
        return;
    }
    untidy = false;
    std::erase_if(updates, [this](const UpdateEntry& e) {
        if (e.removed || e.retiring) {
            hold(e.target, -1);
            return true;
        }
        return false;
    });
    std::vector<UpdateEntry> pending;
    pending.swap(pendingUpdates);
    for (const UpdateEntry& entry : pending) {
        // Takes off the count of the waiting entry; insertUpdate() adds one for its new place. The
        // entry keeps the order it got when scheduled.
        hold(entry.target, -1);
        insertUpdate(entry);
    }
    // Callbacks are destroyed outside the vector: their captures may
    // schedule again from a destructor.
    std::vector<std::unique_ptr<Timer>> dropped;
    for (auto& timer : timers) {
        if (timer->removed) {
            hold(timer->target, -1);
            dropped.push_back(std::move(timer));
        }
    }
    // Moving timers out left null pointers behind. They go before dropped is destroyed at the end
    // of the function, so a destructor that schedules finds a list without gaps.
    std::erase_if(timers, [](const auto& t) { return !t; });
}

// Waiting updates leave at once together with their counts. The rest are flagged, so after a clear
// from a callback the running pass skips them, and compact() settles their counts.
void Scheduler::clear() {
    for (UpdateEntry& entry : updates) {
        entry.removed = true;
    }
    for (const UpdateEntry& entry : pendingUpdates) {
        hold(entry.target, -1);
    }
    pendingUpdates.clear();
    for (auto& timer : timers) {
        timer->removed = true;
    }
    untidy = true;
    if (passDepth == 0) {
        compact();
    }
}

size_t Scheduler::getTimerCount() const {
    return static_cast<size_t>(
        std::count_if(timers.begin(), timers.end(), [](const auto& t) { return !t->removed; }));
}
