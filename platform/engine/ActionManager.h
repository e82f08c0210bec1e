#pragma once

#include "engine/RefPtr.h"

#include <cstddef>
#include <vector>

class Action;
class Node;

// Runs the actions of every node, in the order they were started. Actions and
// their targets are retained while they step, so an action may stop itself,
// stop others or remove its node; an action started during a frame first
// steps in the next one. Nodes pause their actions while they are off stage.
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

    void removeEntry(Entry& entry);
    void compact();

    std::vector<Entry> entries;
    int passDepth = 0;
};
