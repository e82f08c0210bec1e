/*
 * Scrolls a container node behind a fixed window by moving the container's position, which doubles
 * as the content offset. A touch goes through onTouchBegan(), onTouchMoved() and releaseTouch();
 * the release may start a glide or an animation, which update() advances each frame, an animation
 * taking precedence over a glide. When neither is left, update() unschedules itself. Drags,
 * glides, animations and offsets set by the program go through applyOffset(), which tells the
 * delegate.
 */
#include "engine/ScrollView.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace {
// A release later than this after the last move is a stop, not a flick.
constexpr double kFlickWindow = 0.1;
// Glides end below this speed (units per 1/60 s).
constexpr float kGlideStopSpeed = 0.5f;
// Glide speeds are distances per this unit, so a frame of 1/30 s counts as two units.
constexpr double kFrameUnit = 1.0 / 60;
} // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    return initWithViewSize(Director::getInstance()->getVisibleSize(), nullptr);
}

// The container has to be in place before setContentSize(), which passes the size on to it. A
// container that has no width yet takes the view's size.
bool ScrollView::initWithViewSize(Size size, Node* node) {
    if (!Layer::init()) {
        return false;
    }
    viewSize = size;
    setContainer(node ? node : Node::create());
    setContentSize(container->getContentSize().width > 0 ? container->getContentSize() : size);
    setTouchEnabled(true);
    return true;
}

// Anchor and position are zeroed so that the container's position can serve directly as the
// content offset; a new container therefore starts at offset (0, 0). Null and the current
// container are ignored.
void ScrollView::setContainer(Node* node) {
    if (!node || node == container) {
        return;
    }
    if (container) {
        removeChild(container, true);
    }
    container = node;
    node->setAnchorPoint({0, 0});
    node->setPosition(0, 0);
    Layer::addChild(node, 0, node->getTag());
}

// The container itself, and children added before there is one, attach to this node. Everything
// else goes into the container and scrolls with it.
void ScrollView::addChild(Node* child, int z, int tag) {
    if (child == container || !container) {
        Layer::addChild(child, z, tag);
    } else {
        container->addChild(child, z, tag);
    }
}

void ScrollView::setContentSize(Size size) {
    Layer::setContentSize(size);
    if (container) {
        container->setContentSize(size);
    }
}

Point ScrollView::getContentOffset() const {
    return container->getPosition();
}

// The container's scale counts: a view 300 high over content 1000 high gives a lower limit of -700
// at scale 1 and -1700 at scale 2.
Point ScrollView::minContainerOffset() const {
    Size content = container->getContentSize();
    return {viewSize.width - content.width * container->getScaleX(),
            viewSize.height - content.height * container->getScaleY()};
}

Point ScrollView::maxContainerOffset() const {
    return {0, 0};
}

Point ScrollView::clampOffset(Point offset) const {
    // When the content is smaller than the view the lower limit is above the
    // upper one and wins: short content hangs from the top.
    Point low = minContainerOffset(), high = maxContainerOffset();
    // With a view 300 high and content 200 high, low.y is 100 and high.y is 0: min caps the offset
    // at 0, then max lifts it to 100. With the two calls swapped the result would be 0.
    return {std::max(low.x, std::min(high.x, offset.x)),
            std::max(low.y, std::min(high.y, offset.y))};
}

Point ScrollView::restrictToDirection(Point delta) const {
    switch (direction) {
    case ScrollViewDirection::Horizontal:
        return {delta.x, 0};
    case ScrollViewDirection::Vertical:
        return {0, delta.y};
    case ScrollViewDirection::Both:
        break;
    }
    return delta;
}

// An unchanged offset returns early, so the delegate hears only of real movement.
void ScrollView::applyOffset(Point offset) {
    if (offset == container->getPosition()) {
        return;
    }
    container->setPosition(offset);
    if (delegate) {
        delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (animated) {
        startAnimation(offset, kAnimatedScrollDuration);
    } else {
        // Without this, a running glide or animation would carry the content away from the new
        // offset in the next frame.
        stopScrolling();
        applyOffset(offset);
    }
}

void ScrollView::setContentOffsetInDuration(Point offset, float duration) {
    if (duration <= 0) {
        setContentOffset(offset, false);
    } else {
        startAnimation(offset, duration);
    }
}

// Starts from wherever the content is now, so it can take over from a glide or an earlier
// animation without a jump.
void ScrollView::startAnimation(Point target, float duration) {
    gliding = false;
    animating = true;
    animationFrom = getContentOffset();
    animationTo = target;
    animationElapsed = 0;
    animationDuration = duration;
    wakeUp();
}

void ScrollView::wakeUp() {
    scheduleUpdate();
}

void ScrollView::stopScrolling() {
    gliding = false;
    animating = false;
    unscheduleUpdate();
}

// Tests viewSize because this node's own content size is the container's and may reach far beyond
// the window.
bool ScrollView::isInView(Point local) const {
    return Rect{{0, 0}, viewSize}.containsPoint(local);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // Follows one finger at a time: touchID is -1 while there is none, and a second touch is
    // refused until releaseTouch() or onExit() resets it.
    if (touchID >= 0 || !isVisibleOnStage()) {
        return false;
    }
    Point local = convertTouchToNodeSpace(touch);
    if (!isInView(local)) {
        return false;
    }
    // A press halts a glide or animation, so update() does not move the content against the
    // finger.
    stopScrolling();
    touchID = touch->getID();
    touchStart = local;
    offsetAtStart = getContentOffset();
    lastDelta = {};
    lastMoveTime = Director::getInstance()->getClock()->now();
    dragging = false;
    touchMoved = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getID() != touchID) {
        return;
    }
    Point local = convertTouchToNodeSpace(touch);
    // Restricted before the threshold test: a sideways move of 20 in a Vertical view counts as 0
    // and starts no drag.
    Point moved = restrictToDirection(local - touchStart);
    if (!dragging) {
        if (std::hypot(moved.x, moved.y) <= kDragThreshold) {
            return;
        }
        dragging = true;
        touchMoved = true;
    }
    Point previous = convertToNodeSpace(touch->getPreviousLocation());
    // Just the latest step, unlike moved, which spans the whole touch; releaseTouch() uses it as
    // the glide's starting speed.
    lastDelta = restrictToDirection(local - previous);
    lastMoveTime = Director::getInstance()->getClock()->now();
    // Computed from the press instead of summed move by move, so clamping loses nothing. From
    // offset 0 with an upper limit of 0, a pull to 50 stays at 0, and moving the finger back to
    // -10 gives -10.
    Point offset = offsetAtStart + moved;
    applyOffset(bounceable ? offset : clampOffset(offset));
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getID() == touchID) {
        releaseTouch(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getID() == touchID) {
        releaseTouch(false);
    }
}

void ScrollView::releaseTouch(bool mayGlide) {
    bool wasDragging = dragging;
    touchID = -1;
    dragging = false;
    if (!wasDragging) {
        return;
    }
    double now = Director::getInstance()->getClock()->now();
    // The last step's distance is taken as the speed per 1/60 s. After a cancelled touch or a
    // longer pause there is no glide, and a bounceable view outside its limits is animated back
    // instead.
    if (mayGlide && now - lastMoveTime <= kFlickWindow && (lastDelta.x != 0 || lastDelta.y != 0)) {
        gliding = true;
        glideSpeed = lastDelta;
        wakeUp();
    } else if (bounceable && clampOffset(getContentOffset()) != getContentOffset()) {
        startAnimation(clampOffset(getContentOffset()), kAnimatedScrollDuration);
    }
}

void ScrollView::update(float dt) {
    if (animating) {
        animationElapsed += dt;
        if (animationElapsed + FiniteTimeAction::kTimeEpsilon >= animationDuration) {
            // Cleared before applyOffset(), because the delegate may start another animation from
            // its callback; the check at the end then keeps the updates scheduled.
            animating = false;
            applyOffset(animationTo);
        } else {
            auto t = static_cast<float>(animationElapsed / animationDuration);
            applyOffset(animationFrom + (animationTo - animationFrom) * t);
        }
    } else if (gliding) {
        // Distance and slowdown both scale with the frame's length. In frames of 1/60 s a speed of
        // 20 drops to 17, then 14.45, and falls below 0.5 after 23 frames, about 130 units further
        // on.
        auto frames = static_cast<float>(dt / kFrameUnit);
        Point next = getContentOffset() + glideSpeed * frames;
        glideSpeed = glideSpeed * std::pow(kGlideDeceleration, frames);
        Point clamped = clampOffset(next);
        // Passing a limit ends the glide. A bounceable view shows this one step beyond it and is
        // then animated back; otherwise the content stops at the limit.
        bool outside = clamped != next;
        applyOffset(bounceable ? next : clamped);
        if (std::hypot(glideSpeed.x, glideSpeed.y) < kGlideStopSpeed || outside) {
            gliding = false;
            if (bounceable && outside) {
                startAnimation(clamped, kAnimatedScrollDuration);
            }
        }
    }
    if (!animating && !gliding) {
        unscheduleUpdate();
    }
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    Transform toWorld = parentToWorld * getNodeToParentTransform();
    if (!clipping) {
        visitChildrenAndDraw(renderer, toWorld);
        return;
    }
    renderer.pushClip(toWorld.applyToRect({{0, 0}, viewSize}));
    // Only the container's children in or near the view are visited, so a
    // long list costs a frame what its shown part costs. The margin keeps a
    // child that paints a little beyond its box.
    const Rect shown{{-viewSize.width / 4, -viewSize.height / 4},
                     {viewSize.width * 1.5f, viewSize.height * 1.5f}};
    auto visitChild = [&](Node& child) {
        if (&child == container.get()) {
            child.visitShown(renderer, toWorld, shown);
        } else {
            child.visit(renderer, toWorld);
        }
    };
    const std::vector<RefPtr<Node>>& children = getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z order, as the loop stops at the first one that is
    // not negative. Those before it are painted beneath this node's own draw(), the others above.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        visitChild(*children[i]);
    }
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) {
        visitChild(*children[i]);
    }
    // Pairs with the pushClip above; the unclipped path has returned before pushing anything.
    renderer.popClip();
}

// Forgets the touch being followed. With touchID left set, onTouchBegan() would refuse new touches
// once the view is back on stage.
void ScrollView::onExit() {
    touchID = -1;
    dragging = false;
    Layer::onExit();
}
