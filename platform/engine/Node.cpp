/*
 * Links nodes into a retained tree, passes stage events and drawing down it, and turns each node's
 * placement into transforms. Actions and timers are not stored in the node: it forwards them to
 * the director's two managers with itself as the target, paused while it is off stage. The child
 * vector stays sorted by z and then arrival, and drawing relies on that order. Stage events walk a
 * copy of the vector because their handlers may edit the tree, while drawing walks the live one.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
ActionManager& actions() {
    return *Director::getInstance()->getActionManager();
}
Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}
} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// Children may outlive this node through other references, so their raw parent pointers are
// cleared. The managers are told to drop the node before its memory goes.
Node::~Node() {
    actions().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    for (RefPtr<Node>& child : children) {
        child->parent = nullptr;
    }
}

void Node::setPosition(Point value) {
    position = value;
}

void Node::setContentSize(Size size) {
    contentSize = size;
}

void Node::setScale(float scale) {
    scaleX = scale;
    scaleY = scale;
}

bool Node::isVisibleOnStage() const {
    if (!running) {
        return false;
    }
    for (const Node* node = this; node; node = node->parent) {
        if (!node->visible) {
            return false;
        }
    }
    return true;
}

// --- tree ---

void Node::addChild(Node* child, int z, int childTag) {
    // A child that already has a parent is ignored, not moved: remove it from the old parent
    // first.
    if (!child || child->parent) {
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // the recursive walks endless and the references keep each other alive.
    for (const Node* node = this; node; node = node->parent) {
        if (node == child) {
            return;
        }
    }
    child->zOrder = z;
    child->tag = childTag;
    child->parent = this;
    insertChild(child);
    if (running) {
        // onEnter() may remove the child again and drop the tree's reference, yet the child is
        // still read on the next line.
        RefPtr<Node> keep(child);
        child->onEnter();
        // A child added while the transition runs is told later, by this node's own
        // onEnterTransitionDidFinish(); one added afterwards has to be told here.
        if (transitionFinished && child->parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::insertChild(Node* child) {
    // The fresh number places the child after its equals in z. With z values 0, 0, 5 in place, a
    // new child of z 0 goes in at index 2, before the 5.
    child->arrival = nextArrival++;
    auto at = std::upper_bound(
        children.begin(), children.end(), child, [](const Node* a, const RefPtr<Node>& b) {
            return a->zOrder != b->zOrder ? a->zOrder < b->zOrder : a->arrival < b->arrival;
        });
    children.insert(at, RefPtr<Node>(child));
}

size_t Node::indexOfChild(const Node* child) const {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) {
            return i;
        }
    }
    // The size stands for "not found"; callers test for it before indexing.
    return children.size();
}

void Node::detachChild(size_t index, bool cleanupChild) {
    // Holds the child until the end, since erasing it below may drop the last other reference. The
    // exit and cleanup calls come first, while the parent link is still set.
    RefPtr<Node> child = children[index];
    if (child->running) {
        child->onExit();
    }
    if (cleanupChild) {
        child->cleanup();
    }
    // onExit may have rearranged the children: look again.
    index = indexOfChild(child.get());
    // If a handler already took the child out, its parent link is left alone, as it may belong to
    // another node by now.
    if (index < children.size()) {
        children.erase(children.begin() + static_cast<long>(index));
        child->parent = nullptr;
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    size_t index = indexOfChild(child);
    if (index < children.size()) {
        detachChild(index, cleanupChild);
    }
}

void Node::removeChildByTag(int childTag, bool cleanupChild) {
    if (Node* child = getChildByTag(childTag)) {
        removeChild(child, cleanupChild);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    // The vector is read afresh on each pass, so children that an exit handler adds are removed as
    // well.
    while (!children.empty()) {
        detachChild(children.size() - 1, cleanupChildren);
    }
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    if (parent) {
        parent->removeChild(this, cleanupSelf);
    }
}

Node* Node::getChildByTag(int childTag) const {
    for (const RefPtr<Node>& child : children) {
        if (child->tag == childTag) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::setZOrder(int z) {
    if (parent) {
        parent->reorderChild(this, z);
    } else {
        zOrder = z;
    }
}

void Node::reorderChild(Node* child, int z) {
    size_t index = indexOfChild(child);
    if (index == children.size()) {
        return;
    }
    // Without this reference the erase could destroy the child before it is inserted again.
    RefPtr<Node> keep = children[index];
    children.erase(children.begin() + static_cast<long>(index));
    child->zOrder = z;
    // Even an unchanged z moves the child: with A and B both at z 0, reordering A to 0 gives B, A,
    // so A is drawn last. No stage event is sent.
    insertChild(child);
}

// --- stage ---

void Node::onEnter() {
    // Set before the children enter, so one added by a handler enters at once through addChild().
    // The running check in the loop keeps children already entered from entering twice.
    running = true;
    actions().resumeTarget(this);
    scheduler().resumeTarget(this);
    // A copy: an entering child may add or remove its siblings.
    std::vector<RefPtr<Node>> snapshot = children;
    for (RefPtr<Node>& child : snapshot) {
        if (child->parent == this && !child->running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk: a child added during it is not in the copy and is told by addChild()
    // instead.
    transitionFinished = true;
    std::vector<RefPtr<Node>> snapshot = children;
    for (RefPtr<Node>& child : snapshot) {
        if (child->parent == this && child->running) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExit() {
    running = false;
    transitionFinished = false;
    // Paused, not removed, so a node taken out without cleanup resumes its actions and timers when
    // it enters again.
    actions().pauseTarget(this);
    scheduler().pauseTarget(this);
    std::vector<RefPtr<Node>> snapshot = children;
    for (RefPtr<Node>& child : snapshot) {
        if (child->parent == this && child->running) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> snapshot = children;
    for (RefPtr<Node>& child : snapshot) {
        child->cleanup();
    }
}

// --- spaces ---

Transform Node::getNodeToParentTransform() const {
    float ax = anchorPoint.x * contentSize.width;
    float ay = anchorPoint.y * contentSize.height;
    float cosine = 1, sine = 0;
    if (rotation != 0) {
        // Clockwise on a y-up screen is the negative mathematical angle.
        double radians = -static_cast<double>(rotation) * std::numbers::pi / 180.0;
        cosine = static_cast<float>(std::cos(radians));
        sine = static_cast<float>(std::sin(radians));
    }
    Transform t{cosine * scaleX, sine * scaleX, -sine * scaleY, cosine * scaleY, 0, 0};
    // Chooses the offset that puts the anchor on the position. For a 100 by 50 box, anchor (0.5,
    // 0.5), scale 2, no rotation and position (200, 100), the offset is (200 - 100, 100 - 50) =
    // (100, 50).
    t.tx = position.x - (t.a * ax + t.c * ay);
    t.ty = position.y - (t.b * ax + t.d * ay);
    return t;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    for (const Node* node = parent; node; node = node->parent) {
        // The ancestor goes on the left because its transform applies after the child's. Nothing
        // is cached, so a moved ancestor counts from the next call.
        t = node->getNodeToParentTransform() * t;
    }
    return t;
}

Transform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Point Node::convertToNodeSpace(Point worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(Point nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point{};
}

Rect Node::getBoundingBox() const {
    // Only this node's own content size counts; children that stick out do not widen the box.
    return getNodeToParentTransform().applyToRect({{0, 0}, contentSize});
}

// --- actions ---

Action* Node::runAction(Action* action) {
    // An action started off stage is added paused and waits for onEnter() to resume it; the timer
    // methods below do the same.
    actions().addAction(action, this, !running);
    return action;
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The target check keeps a node from stopping an action that runs on another one.
    if (action && action->getTarget() == this) {
        actions().removeAction(action);
    }
}

void Node::stopActionByTag(int actionTag) {
    actions().removeActionByTag(actionTag, this);
}

Action* Node::getActionByTag(int actionTag) const {
    return actions().getActionByTag(actionTag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- timers ---

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler().scheduleUpdate(this, priority, !running);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, std::string_view key) {
    scheduler().schedule(std::move(callback), this, interval, key, !running);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, std::string_view key) {
    scheduler().scheduleOnce(std::move(callback), this, delay, key, !running);
}

void Node::unschedule(std::string_view key) {
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!visible) {
        return;
    }
    visitChildrenAndDraw(renderer, parentToWorld * getNodeToParentTransform());
}

void Node::visitChildrenAndDraw(Renderer& renderer, const Transform& nodeToWorld) {
    // The index carries over between the loops, which works because the children are sorted by z.
    // For -1, 0, 3 the first child is visited, then this node draws, then the other two follow.
    size_t i = 0;
    for (; i < children.size() && children[i]->zOrder < 0; ++i) {
        children[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < children.size(); ++i) {
        children[i]->visit(renderer, nodeToWorld);
    }
}

void Node::visitShown(Renderer& renderer, const Transform& parentToWorld, const Rect& shown) {
    if (!visible) {
        return;
    }
    const Transform toParent = getNodeToParentTransform();
    // Child boxes are in this node's coordinates, so the shown area is brought there once. With
    // the node moved to y -300, unscaled and anchored at (0, 0), an area from y 0 to 200 becomes
    // 300 to 500.
    const Rect local = toParent.inverse().applyToRect(shown);
    const Transform nodeToWorld = parentToWorld * toParent;
    auto isShown = [&](const Node& child) {
        const Size& size = child.contentSize;
        return size.width <= 0 || size.height <= 0 || child.getBoundingBox().intersectsRect(local);
    };
    size_t i = 0;
    for (; i < children.size() && children[i]->zOrder < 0; ++i) {
        if (isShown(*children[i])) {
            // Only direct children are tested; a child that passes has its whole subtree visited.
            children[i]->visit(renderer, nodeToWorld);
        }
    }
    draw(renderer, nodeToWorld);
    for (; i < children.size(); ++i) {
        if (isShown(*children[i])) {
            children[i]->visit(renderer, nodeToWorld);
        }
    }
}

void Node::draw(Renderer&, const Transform&) {}
