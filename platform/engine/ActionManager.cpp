/*
 * Keeps running actions in one start-ordered list, with two indexes that point at the live entries
 * by target and by action. Removal happens in stages: the entry is marked and leaves the indexes
 * at once, its action is parked in the released list, and the entry itself is erased later by
 * compact. Update passes and removal walks raise depth counters that hold compaction back, so
 * callbacks may add or remove actions while a loop is running. Parked actions are let go in
 * settle, once no pass runs.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace {

// Removed entries are dropped from the list once they are this many and
// at least half of it, so a removal costs no walk of every running action.
constexpr size_t kCompactAfter = 64;

} // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    // An action runs on one target at a time: starting it again restarts it.
    removeAction(action);
    entries.push_back(std::make_unique<Entry>(Entry{action, target, paused, false}));
    Entry* entry = entries.back().get();
    // Both indexes are filled before the action starts, so code run by startWithTarget can already
    // find or remove it.
    byTarget[target].push_back(entry);
    byAction[action] = entry;
    action->startWithTarget(target);
}

const std::vector<ActionManager::Entry*>* ActionManager::entriesOf(const Node* target) const {
    auto found = byTarget.find(target);
    return found == byTarget.end() ? nullptr : &found->second;
}

// Expects a live entry: a second call would count it twice in removedCount and find its action
// pointer already empty.
void ActionManager::removeEntry(Entry& entry) {
    entry.removed = true;
    ++removedCount;
    byAction.erase(entry.action.get());
    if (auto found = byTarget.find(entry.target); found != byTarget.end()) {
        std::erase(found->second, &entry);
        // Empty lists are dropped, so a target has a record only while it has live entries.
        // Pointers from entriesOf may dangle after this.
        if (found->second.empty()) {
            byTarget.erase(found);
        }
    }
    RefPtr<Action> action = std::move(entry.action);
    released.push_back(action);
    // stop runs last, when the indexes no longer know the entry, so a callback sees a consistent
    // manager. An action that already detached itself is not stopped twice.
    if (action->getTarget()) {
        action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    if (auto found = byAction.find(action); found != byAction.end()) {
        removeEntry(*found->second);
    }
    settle();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (const std::vector<Entry*>* list = entriesOf(target)) {
        for (Entry* entry : *list) {
            if (entry->action->getTag() == tag) {
                removeEntry(*entry);
                // Only the earliest started match goes. Leaving the loop is also required, since
                // the removal has changed or destroyed the list being walked.
                break;
            }
        }
    }
    settle();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (const std::vector<Entry*>* list = entriesOf(target)) {
        // Copied: each removal shortens the list and may drop it.
        std::vector<Entry*> live = *list;
        ++walkDepth;
        for (Entry* entry : live) {
            // Stopping an earlier action may have removed this one already.
            if (!entry->removed) {
                removeEntry(*entry);
            }
        }
        --walkDepth;
    }
    settle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const std::vector<Entry*>* list = entriesOf(target)) {
        for (const Entry* entry : *list) {
            if (entry->action->getTag() == tag) {
                return entry->action.get();
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const std::vector<Entry*>* list = entriesOf(target);
    return list ? list->size() : 0;
}

// Affects only entries that exist now; actions added later follow the paused argument of
// addAction. An entry not yet reached in the current pass is skipped in that same pass.
void ActionManager::pauseTarget(const Node* target) {
    if (const std::vector<Entry*>* list = entriesOf(target)) {
        for (Entry* entry : *list) {
            entry->paused = true;
        }
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (const std::vector<Entry*>* list = entriesOf(target)) {
        for (Entry* entry : *list) {
            entry->paused = false;
        }
    }
}

void ActionManager::update(double dt) {
    ++passDepth;
    // Fixed before the loop: with 3 entries, one appended during a step lands at index 3 and waits
    // for the next pass.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        // The entry stays put though the step may append to the list.
        Entry* entry = entries[i].get();
        if (entry->removed || entry->paused) {
            continue;
        }
        // Held locally because the step may remove the action, which empties entry->action, or
        // drop the last other reference to the node.
        RefPtr<Action> action = entry->action;
        RefPtr<Node> target(entry->target);
        action->step(dt);
        if (!entry->removed && action->isDone()) {
            removeEntry(*entry);
        }
    }
    if (--passDepth == 0) {
        // The pass walked every entry already.
        if (walkDepth == 0) {
            compact();
        }
        settle();
    }
}

void ActionManager::settle() {
    if (passDepth > 0) {
        return;
    }
    // 64 removed out of 128 entries compacts (128 >= 128); 64 out of 200 waits (128 < 200).
    if (walkDepth == 0 && removedCount >= kCompactAfter && removedCount * 2 >= entries.size()) {
        compact();
    }
    std::vector<RefPtr<Action>> dropped;
    // Swapped out first, so destructors running at the end of this scope can remove further
    // actions into a fresh list.
    dropped.swap(released);
}

void ActionManager::compact() {
    if (removedCount > 0) {
        std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
        removedCount = 0;
    }
}

void ActionManager::clear() {
    // By index: stopping an action may start another.
    ++walkDepth;
    // The size is read again on each turn, so actions started by a stop callback are removed too.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]->removed) {
            removeEntry(*entries[i]);
        }
    }
    --walkDepth;
    if (passDepth == 0 && walkDepth == 0) {
        compact();
    }
    settle();
}
