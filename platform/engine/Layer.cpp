/*
 * Keeps a layer's registrations with the director's touch and keypad dispatchers in step with its
 * enabled flags and its presence on stage. The enabling setters, onEnter() and onExit() lead to
 * the same two update methods, which add or remove the layer from the current state. A flag set
 * off stage therefore just waits until onEnter() acts on it.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/KeypadDispatcher.h"
#include "engine/TouchDispatcher.h"

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled != touchEnabled) {
        touchEnabled = enabled;
        updateTouchRegistration();
    }
}

void Layer::setTouchPriority(int priority) {
    if (priority != touchPriority) {
        touchPriority = priority;
        Director::getInstance()->getTouchDispatcher()->setPriority(this, priority);
    }
}

// The swallow flag is handed over at registration, so a registered layer is removed and added
// again with its priority. An unregistered one keeps the flag for its next registration.
void Layer::setSwallowsTouches(bool swallows) {
    if (swallows != swallowsTouches) {
        swallowsTouches = swallows;
        TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
        if (dispatcher->isDelegateRegistered(this)) {
            dispatcher->removeDelegate(this);
            dispatcher->addTargetedDelegate(this, touchPriority, swallowsTouches);
        }
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled != keypadEnabled) {
        keypadEnabled = enabled;
        updateKeypadRegistration();
    }
}

void Layer::updateTouchRegistration() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (touchEnabled && isRunning()) {
        dispatcher->addTargetedDelegate(this, touchPriority, swallowsTouches);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void Layer::updateKeypadRegistration() {
    KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher();
    if (keypadEnabled && isRunning()) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

// Claims no touch, so a touch-enabled layer stays passive until a subclass overrides this.
bool Layer::onTouchBegan(Touch*) {
    return false;
}

void Layer::onTouchMoved(Touch*) {}

void Layer::onTouchEnded(Touch*) {}

void Layer::onTouchCancelled(Touch*) {}

void Layer::keyBackClicked() {}

void Layer::onEnter() {
    Node::onEnter();
    updateTouchRegistration();
    updateKeypadRegistration();
}

void Layer::onExit() {
    // Must come before the updates: once the node has stopped running, they take their removing
    // branch.
    Node::onExit();
    updateTouchRegistration();
    updateKeypadRegistration();
}
