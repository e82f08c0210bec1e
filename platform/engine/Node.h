#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Transform.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class Action;
class Renderer;
class Touch;

// A node of the scene graph: a placed, scaled, rotated box that holds child
// nodes and runs actions and timers while it is on stage.
//
// Geometry: the anchor point is a fraction of the content size (0,0 is the
// bottom left, 0.5,0.5 the centre) and is what `position` places in the
// parent's coordinates; scale and rotation (degrees, clockwise) turn about
// it. Children are kept in z order, then in order of arrival, and are drawn
// in that order (negative z behind the parent's own picture).
//
// Lifecycle: a node is "running" while it is in the tree of the running
// scene. onEnter() and onExit() follow that; off stage its actions and
// timers are paused, and cleanup() (on removal, by default) stops them.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // Placement.
    void setPosition(Point position);
    void setPosition(float x, float y) { setPosition(Point{x, y}); }
    Point getPosition() const { return position; }
    void setPositionX(float x) { setPosition(Point{x, position.y}); }
    void setPositionY(float y) { setPosition(Point{position.x, y}); }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    void setAnchorPoint(Point anchor) { anchorPoint = anchor; }
    Point getAnchorPoint() const { return anchorPoint; }
    virtual void setContentSize(Size size);
    const Size& getContentSize() const { return contentSize; }
    void setScale(float scale);
    void setScaleX(float scale) { scaleX = scale; }
    void setScaleY(float scale) { scaleY = scale; }
    // The x scale; the two are the same unless set apart.
    float getScale() const { return scaleX; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setRotation(float degreesClockwise) { rotation = degreesClockwise; }
    float getRotation() const { return rotation; }

    // Looks.
    virtual void setVisible(bool visible) { this->visible = visible; }
    bool isVisible() const { return visible; }
    // Running, and neither it nor any ancestor is hidden: it can be seen and
    // may take input.
    bool isVisibleOnStage() const;
    virtual void setColor(Color3B color) { this->color = color; }
    Color3B getColor() const { return color; }
    virtual void setOpacity(uint8_t opacity) { this->opacity = opacity; }
    uint8_t getOpacity() const { return opacity; }
    Color4B getColor4B() const { return {color.r, color.g, color.b, opacity}; }

    // Tree. A node has at most one parent; adding a node that already has
    // one, or an ancestor of itself, does nothing.
    void addChild(Node* child) { addChild(child, child ? child->zOrder : 0); }
    // Keeps the child's tag.
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag : -1); }
    virtual void addChild(Node* child, int z, int tag);
    // `cleanup` also stops the child's actions and timers (and its subtree's).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // The first child with the tag, in child order.
    Node* getChildByTag(int tag) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children; }
    size_t getChildrenCount() const { return children.size(); }
    Node* getParent() const { return parent; }
    // Moves the node among its siblings; it counts as the latest arrival of its z.
    void setZOrder(int z);
    int getZOrder() const { return zOrder; }
    void reorderChild(Node* child, int z);
    void setTag(int value) { tag = value; }
    int getTag() const { return tag; }

    // Stage.
    bool isRunning() const { return running; }
    virtual void onEnter();
    virtual void onExit();
    virtual void onEnterTransitionDidFinish();
    // Stops the actions and timers of this node and of its subtree.
    virtual void cleanup();

    // Spaces. World space is the design area of the running scene.
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Point convertToNodeSpace(Point worldPoint) const;
    Point convertToWorldSpace(Point nodePoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle as seen in the parent's coordinates.
    Rect getBoundingBox() const;

    // Actions (run by the director's ActionManager).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers (run by the director's Scheduler).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Called each frame after scheduleUpdate().
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, float interval, std::string_view key);
    void scheduleOnce(std::function<void(float)> callback, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    // Every timer and the per-frame update.
    void unscheduleAllCallbacks();

    // Drawing: visit() walks the subtree in drawing order, draw() paints
    // this node alone in its own coordinates (nothing for a plain node).
    virtual void visit(Renderer& renderer, const Transform& parentToWorld);
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld);
    // As visit(), but leaves out the children whose box lies wholly outside
    // `shown` (in the parent's coordinates): for a clipped view, where what
    // lies outside would be cut away anyway. Children without an area are
    // always visited, as they may hold anything anywhere.
    void visitShown(Renderer& renderer, const Transform& parentToWorld, const Rect& shown);

    Node() = default;

protected:
    // Visits the children with z < 0, draws, then visits the rest.
    void visitChildrenAndDraw(Renderer& renderer, const Transform& nodeToWorld);
    void setRunning(bool value) { running = value; }

    Point anchorPoint;

private:
    void insertChild(Node* child);
    size_t indexOfChild(const Node* child) const;
    void detachChild(size_t index, bool cleanup);

    Point position;
    Size contentSize;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    bool visible = true;
    Color3B color = kColorWhite;
    uint8_t opacity = 255;
    int zOrder = 0;
    uint64_t arrival = 0;
    uint64_t nextArrival = 0;
    int tag = -1;
    Node* parent = nullptr;
    std::vector<RefPtr<Node>> children;
    bool running = false;
    bool transitionFinished = false;
};
