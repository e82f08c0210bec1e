/*
 * Registered delegates live as heap-allocated entries in one sorted list, and an active touch
 * holds raw pointers to the entries that claimed it. touchesBegan offers a new touch along a
 * snapshot of the list; moves, ends and cancels go through finishTouch, which calls the claimers
 * alone. Handlers may register, remove or inject touches while they run, so removal only marks an
 * entry, and compact frees it once dispatchDepth is back to zero.
 */
#include "engine/TouchDispatcher.h"

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "engine/TouchDelegate.h"

#include <algorithm>

TouchDelegate::~TouchDelegate() {
    // The entries hold plain pointers, so a delegate has to leave the list before its memory goes.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate || isDelegateRegistered(delegate)) {
        return;
    }
    // The cast gives null for a delegate that is not an engine object. The entry itself retains
    // nothing; dispatch does so around each call.
    entries.push_back(std::make_unique<Entry>(Entry{
        delegate, dynamic_cast<Ref*>(delegate), priority, nextOrder++, swallowsTouches, false}));
    sortEntries();
}

void TouchDispatcher::sortEntries() {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Entries with priorities -128, 0 and 0 registered in that order (orders 0, 1, 2) sort to
        // orders 0, 2, 1.
        return a->priority != b->priority ? a->priority < b->priority : a->order > b->order;
    });
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto& entry : entries) {
        if (entry->delegate == delegate) {
            entry->removed = true;
        }
    }
    // During a dispatch the running loops still point at the entries, so freeing them waits for
    // the outermost call to finish.
    if (dispatchDepth == 0) {
        compact();
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& entry : entries) {
        entry->removed = true;
    }
    if (dispatchDepth == 0) {
        compact();
    }
}

bool TouchDispatcher::isDelegateRegistered(const TouchDelegate* delegate) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& e) { return !e->removed && e->delegate == delegate; });
}

size_t TouchDispatcher::getDelegateCount() const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->removed; }));
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    for (auto& entry : entries) {
        if (!entry->removed && entry->delegate == delegate) {
            entry->priority = priority;
        }
    }
    // A dispatch already under way keeps the sequence of its snapshot; the new priority counts for
    // touches that begin later.
    sortEntries();
}

TouchDispatcher::ActiveTouch* TouchDispatcher::findActive(int id) {
    for (ActiveTouch& touch : active) {
        if (touch.touch->getID() == id) {
            return &touch;
        }
    }
    return nullptr;
}

void TouchDispatcher::touchesBegan(int id, Point location) {
    if (findActive(id)) {
        touchesCancelled(id); // a lost end: the old touch is over
    }
    // Tested after the cancel above, so a stale touch is closed even while dispatch is off.
    // Touches already claimed still get their moves and ends.
    if (!dispatchEnabled) {
        return;
    }
    RefPtr<Touch> touch(Touch::create(id, location));
    // Recorded before any handler runs, so a handler that injects a move or an end for this id
    // finds the touch.
    active.push_back({touch, {}});
    ++dispatchDepth;
    // A handler may grow or re-sort the entries vector, which would upset iteration over it. The
    // entries themselves stay put on the heap, so their pointers hold.
    std::vector<Entry*> snapshot;
    snapshot.reserve(entries.size());
    for (auto& entry : entries) {
        snapshot.push_back(entry.get());
    }
    for (Entry* entry : snapshot) {
        if (entry->removed) {
            continue;
        }
        RefPtr<Ref> keep(entry->object);
        if (entry->delegate->onTouchBegan(touch)) {
            // Looked up afresh after each call: the handler may have ended this touch, begun
            // another with the same id, or made the vector reallocate. Comparing the touch objects
            // tells the first two apart from the plain case.
            if (ActiveTouch* record = findActive(id); record && record->touch == touch) {
                record->claimers.push_back(entry);
            }
            if (entry->swallows) {
                break;
            }
        }
    }
    --dispatchDepth;
    ActiveTouch* record = findActive(id);
    // Nobody claimed it, so the record goes and later moves and ends of this id return early.
    if (record && record->touch == touch && record->claimers.empty()) {
        std::erase_if(active, [&](const ActiveTouch& t) { return t.touch == touch; });
    }
    if (dispatchDepth == 0) {
        compact();
    }
}

void TouchDispatcher::touchesMoved(int id, Point location) {
    finishTouch(id, Phase::Moved, location);
}

void TouchDispatcher::touchesEnded(int id, Point location) {
    finishTouch(id, Phase::Ended, location);
}

void TouchDispatcher::touchesCancelled(int id) {
    ActiveTouch* record = findActive(id);
    if (record) {
        finishTouch(id, Phase::Cancelled, record->touch->getLocation());
    }
}

void TouchDispatcher::finishTouch(int id, Phase phase, Point location) {
    ActiveTouch* record = findActive(id);
    if (!record) {
        return;
    }
    RefPtr<Touch> touch = record->touch;
    touch->moveTo(location);
    // Copied because a handler may erase the record or move it in memory while the loop runs.
    std::vector<Entry*> claimers = record->claimers;
    if (phase != Phase::Moved) {
        // Gone before the calls, so a handler that injects input sees a
        // consistent state.
        std::erase_if(active, [&](const ActiveTouch& t) { return t.touch == touch; });
    }
    ++dispatchDepth;
    for (Entry* entry : claimers) {
        if (entry->removed) {
            continue;
        }
        RefPtr<Ref> keep(entry->object);
        switch (phase) {
        case Phase::Moved:
            entry->delegate->onTouchMoved(touch);
            break;
        case Phase::Ended:
            entry->delegate->onTouchEnded(touch);
            break;
        case Phase::Cancelled:
            entry->delegate->onTouchCancelled(touch);
            break;
        }
    }
    if (--dispatchDepth == 0) {
        compact();
    }
}

bool TouchDispatcher::keyBack() {
    return Director::getInstance()->getKeypadDispatcher()->keyBack();
}

void TouchDispatcher::compact() {
    // Claimer pointers must go first: once the entries are freed, reading their removed flag would
    // touch dead memory.
    for (ActiveTouch& touch : active) {
        std::erase_if(touch.claimers, [](const Entry* e) { return e->removed; });
    }
    std::erase_if(entries, [](const auto& e) { return e->removed; });
}

void TouchDispatcher::reset() {
    // A dispatch loop still running works on its own copies, and skips the entries that are marked
    // next.
    active.clear();
    removeAllDelegates();
    dispatchEnabled = true;
}
