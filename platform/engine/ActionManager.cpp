/*
 * Keeps the running actions in one list, in the order they were started, and steps them from
 * update(). Removing an action stops it and marks its entry; compact() erases marked entries only
 * when no update() is under way, which passDepth tracks. Indexes therefore stay valid while a step
 * adds or removes actions.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    // An action runs on one target at a time: starting it again restarts it.
    removeAction(action);
    // Listed before it starts, so whatever the start sets off can already find or remove it.
    entries.push_back({action, target, paused, false});
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry& entry) {
    // Marked before stop(), so a call back into the manager skips this entry.
    entry.removed = true;
    if (entry.action->getTarget()) {
        entry.action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries) {
        if (!entry.removed && entry.action.get() == action) {
            removeEntry(entry);
        }
    }
    if (passDepth == 0) {
        compact();
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (Entry& entry : entries) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            removeEntry(entry);
            // Only the earliest match goes; later actions with the same tag keep running.
            break;
        }
    }
    if (passDepth == 0) {
        compact();
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (Entry& entry : entries) {
        if (!entry.removed && entry.target == target) {
            removeEntry(entry);
        }
    }
    if (passDepth == 0) {
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : entries) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return !e.removed && e.target == target;
    }));
}

void ActionManager::pauseTarget(const Node* target) {
    for (Entry& entry : entries) {
        // Entries of other targets keep the state they had.
        entry.paused = entry.paused || entry.target == target;
    }
}

void ActionManager::resumeTarget(const Node* target) {
    for (Entry& entry : entries) {
        entry.paused = entry.paused && entry.target != target;
    }
}

void ActionManager::update(double dt) {
    ++passDepth;
    // Taken once, so actions appended during the pass wait for the next one.
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].removed || entries[i].paused) {
            continue;
        }
        // Copies: the step may append entries and move the vector.
        RefPtr<Action> action = entries[i].action;
        // The entry holds a plain pointer, so this keeps the node alive if the step removes it
        // from the scene.
        RefPtr<Node> target(entries[i].target);
        action->step(dt);
        // Looked up again by index, as the vector may have moved. The step may also have removed
        // this very entry, which must not be stopped twice.
        if (!entries[i].removed && action->isDone()) {
            removeEntry(entries[i]);
        }
    }
    // If a step calls update() itself, only the outermost pass compacts.
    if (--passDepth == 0) {
        compact();
    }
}

void ActionManager::compact() {
    // Released outside the vector: an action's destructor may release its
    // captured objects, which may in turn touch this manager.
    std::vector<RefPtr<Action>> dropped;
    for (Entry& entry : entries) {
        if (entry.removed) {
            dropped.push_back(std::move(entry.action));
        }
    }
    if (!dropped.empty()) {
        std::erase_if(entries, [](const Entry& e) { return e.removed; });
    }
}

void ActionManager::clear() {
    // Entries are marked rather than erased at once, so a pass under way can finish.
    for (Entry& entry : entries) {
        if (!entry.removed) {
            removeEntry(entry);
        }
    }
    if (passDepth == 0) {
        compact();
    }
}
