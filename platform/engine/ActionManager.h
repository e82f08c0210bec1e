#pragma once

#include "engine/RefPtr.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class Action;
class Node;

// Runs the actions of every node, in the order they were started. Actions and
// their targets are retained while they step, so an action may stop itself,
// stop others or remove its node; an action started during a frame first
// steps in the next one. Nodes pause their actions while they are off stage.
//
// Lookups by target and by action are indexed, so asking a node for its
// action by tag costs the same with ten running actions or ten thousand.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` at once (start values are taken now).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(double dt);
    // Drops everything; for a director reset.
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool paused;
        bool removed;
    };

    const std::vector<Entry*>* entriesOf(const Node* target) const;
    void removeEntry(Entry& entry);
    // Outside a pass: releases what was removed and now and then drops the
    // removed entries from the list.
    void settle();
    void compact();

    // In start order; entries stay put in memory, so the indexes point at them.
    std::vector<std::unique_ptr<Entry>> entries;
    // The live entries of each target, in start order, and of each action.
    std::unordered_map<const Node*, std::vector<Entry*>> byTarget;
    std::unordered_map<const Action*, Entry*> byAction;
    // Removed actions wait here until no pass runs: an action's destructor
    // may release its captured objects, which may in turn touch this manager.
    std::vector<RefPtr<Action>> released;
    size_t removedCount = 0;
    int passDepth = 0;
    // A removal walk runs: a stopped action's callback may remove more, but
    // the entries stay put until the walk ends.
    int walkDepth = 0;
};
