/*
 * Shows one shared loading view over a layer and keeps its sprite turning until it is hidden.
 * showInLayer makes the view on first use, moves it to the given layer and starts the animation,
 * where each step's end starts the next while isAnimating is set. hiden takes the view off its
 * parent but keeps it for the next showing.
 */
#include "ui/ProgressView.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/RotateBy.h"
#include "engine/Sequence.h"

namespace {

// Created on the first showInLayer and kept for the run.
ProgressView* shared = nullptr;

} // namespace

ProgressView* ProgressView::create() {
    return createAutoreleased<ProgressView>();
}

bool ProgressView::init() {
    if (!ColorLayer::initWithColor(Color4B{255, 255, 255, 255})) {
        return false;
    }
    loadingSprite = Sprite::createWithSpriteFrameName("loading.png");
    if (loadingSprite) {
        addChild(loadingSprite);
    }
    isAnimating = false;
    return true;
}

ProgressView::~ProgressView() = default;

ProgressView* ProgressView::getShared() {
    return shared;
}

void ProgressView::showInLayer(Node* layer) {
    if (!layer) {
        return;
    }
    if (!shared) {
        shared = create();
        if (!shared) {
            return;
        }
        // This extra reference keeps the view alive while it has no parent.
        shared->retain();
    }
    Size size = layer->getContentSize();
    shared->setContentSize(size);
    shared->setPosition(Point{0, 0});
    if (shared->loadingSprite) {
        shared->loadingSprite->setPosition(Point{size.width / 2, size.height / 2});
    }
    // A node can have only one parent, so the view leaves its old layer before joining the new
    // one.
    if (shared->getParent()) {
        shared->removeFromParentAndCleanup(true);
    }
    layer->addChild(shared, 100);
    shared->startAction();
}

void ProgressView::hiden() {
    if (!shared || !shared->getParent()) {
        return;
    }
    shared->removeFromParentAndCleanup(true);
    shared->endAction();
}

void ProgressView::startAction() {
    isAnimating = true;
    runStep();
}

void ProgressView::actionEnded() {
    if (isAnimating) {
        runStep();
    }
}

void ProgressView::endAction() {
    isAnimating = false;
}

void ProgressView::runStep() {
    if (!loadingSprite) {
        return;
    }
    // One step is a quarter turn in 0.3 seconds and a rest of 0.3, so a full turn takes four
    // steps, 2.4 seconds.
    loadingSprite->runAction(Sequence::create(RotateBy::create(0.3f, 90), DelayTime::create(0.3f),
                                              CallFunc::create([this] { actionEnded(); })));
}
