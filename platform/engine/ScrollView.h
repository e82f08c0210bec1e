#pragma once

#include "engine/Layer.h"
#include "engine/RefPtr.h"

class ScrollViewDelegate;

enum class ScrollViewDirection { Horizontal, Vertical, Both };

// A window of `viewSize` onto a larger container. The content offset is the
// container's position: (0, 0) shows the container's bottom left corner,
// and an offset of (0, viewHeight − contentHeight) its top. Children added
// to the scroll view go into the container.
//
// A finger dragged inside the view scrolls it (priority 0, not swallowing,
// so cells beneath still hear the touch); after a quick release it glides on
// briefly and slows to a stop. Not bounceable, the offset stays between the
// limits while dragging and gliding (a container shorter than the view
// keeps its top at the view's top); bounceable, it may overshoot and springs
// back after the release. Offsets set by the program are taken as given.
class ScrollView : public Layer {
public:
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(Size viewSize, Node* container);

    void setViewSize(Size size) { viewSize = size; }
    Size getViewSize() const { return viewSize; }
    // The container's size (also this node's content size).
    void setContentSize(Size size) override;
    Node* getContainer() const { return container; }
    void setContainer(Node* node);

    void setContentOffset(Point offset, bool animated = false);
    void setContentOffsetInDuration(Point offset, float duration);
    Point getContentOffset() const;
    // The limits of the offset: the lowest shows the container's top right.
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    void setDirection(ScrollViewDirection value) { direction = value; }
    ScrollViewDirection getDirection() const { return direction; }
    void setBounceable(bool value) { bounceable = value; }
    bool isBounceable() const { return bounceable; }
    void setClippingToBounds(bool value) { clipping = value; }
    bool isClippingToBounds() const { return clipping; }
    void setDelegate(ScrollViewDelegate* value) { delegate = value; }
    ScrollViewDelegate* getDelegate() const { return delegate; }

    bool isDragging() const { return dragging; }
    // Whether the current or last touch moved far enough to scroll.
    bool isTouchMoved() const { return touchMoved; }
    // Gliding after a release or running an animated offset.
    bool isScrolling() const { return gliding || animating; }

    using Layer::addChild;
    void addChild(Node* child, int z, int tag) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;
    void onExit() override;

    // Moves beyond this distance from the press turn it into a drag.
    static constexpr float kDragThreshold = 7;
    // Fraction of the glide speed kept per 1/60 s.
    static constexpr float kGlideDeceleration = 0.85f;
    static constexpr float kAnimatedScrollDuration = 0.15f;

protected:
    // Whether a point (in this node's coordinates) lies in the view.
    bool isInView(Point local) const;
    Point clampOffset(Point offset) const;
    Point restrictToDirection(Point delta) const;
    void applyOffset(Point offset);
    void releaseTouch(bool mayGlide);
    void stopScrolling();

private:
    void startAnimation(Point target, float duration);
    void wakeUp();

    Size viewSize;
    RefPtr<Node> container;
    ScrollViewDirection direction = ScrollViewDirection::Both;
    bool bounceable = true;
    bool clipping = true;
    ScrollViewDelegate* delegate = nullptr;

    int touchID = -1;
    Point touchStart; // in this node's coordinates
    Point offsetAtStart;
    Point lastDelta; // the last move, for the glide
    double lastMoveTime = 0;
    bool dragging = false;
    bool touchMoved = false;

    bool gliding = false;
    Point glideSpeed; // per 1/60 s
    bool animating = false;
    Point animationFrom;
    Point animationTo;
    double animationElapsed = 0;
    double animationDuration = 0;
};
