/*
 * Moves the incoming scene by elapsed time while drawing both scenes. When the time is up,
 * update() only calls the callback; the move to the resting place happens in finish(), which also
 * stops the updates.
 */
#include "engine/SlideInTransition.h"

#include "engine/Action.h"

SlideInTransition* SlideInTransition::create(float duration, Scene* incoming, Scene* outgoing,
                                             std::function<void()> onFinished) {
    return createAutoreleased<SlideInTransition>(duration, incoming, outgoing,
                                                 std::move(onFinished));
}

bool SlideInTransition::init(float seconds, Scene* in, Scene* out,
                             std::function<void()> whenFinished) {
    if (!Scene::init() || !in) {
        return false;
    }
    incoming = in;
    outgoing = out;
    restingPosition = in->getPosition();
    duration = seconds;
    onFinished = std::move(whenFinished);
    // The first drawn frame must already have the scene outside the left edge.
    place(0);
    scheduleUpdate();
    return true;
}

void SlideInTransition::place(double progress) {
    if (progress >= 1) {
        incoming->setPosition(restingPosition);
        return;
    }
    float width = getContentSize().width;
    // With width 800 and progress 0.25 the scene stands 600 left of its resting place.
    incoming->setPosition(restingPosition.x - width * static_cast<float>(1 - progress),
                          restingPosition.y);
}

void SlideInTransition::update(float dt) {
    if (finished) {
        return;
    }
    elapsed += dt;
    if (elapsed + FiniteTimeAction::kTimeEpsilon >= duration) {
        // The director's callback ends this transition, which calls finish().
        auto done = onFinished;
        // A copy is called, since the callback may release this transition and its member with it.
        done();
    } else {
        place(elapsed / duration);
    }
}

void SlideInTransition::finish() {
    if (!finished) {
        finished = true;
        place(1);
        unscheduleUpdate();
    }
}

void SlideInTransition::visit(Renderer& renderer, const Transform& parentToWorld) {
    // Drawn first, so the incoming scene covers it.
    if (outgoing) {
        outgoing->visit(renderer, parentToWorld);
    }
    incoming->visit(renderer, parentToWorld);
}
