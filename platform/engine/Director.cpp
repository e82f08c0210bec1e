/*
 * Runs the frame loop and the stack of scenes. A frame moves the clock, runs the pumps, updates
 * actions and scheduled calls unless paused, draws, and then drains the autorelease pool. Scene
 * changes first finish a running transition, then go through exitScene and enterScene so the
 * lifecycle callbacks come in order. During a transition the slide stands in for the running scene
 * while the arriving scene is already on top of the stack. Backends given as null fall back to the
 * built-in ones.
 */
#include "engine/Director.h"

#include "engine/AutoreleasePool.h"
#include "engine/Scene.h"
#include "engine/SlideInTransition.h"

#include <algorithm>

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive main() still reach it from their
    // destructors.
    static Director* instance = new Director();
    return instance;
}

Director::Director() {
    lastFrameTime = clock->now();
}

Director::~Director() = default;

void Director::reset() {
    getInstance()->resetState();
}

void Director::setStartupDesignSize(Size size) {
    // Only stored here; resetState copies it to the design and frame sizes.
    startupDesignSize = size;
}

void Director::resetState() {
    if (transition) {
        // The outgoing scene of a transition is no longer on the stack, so the loop below would
        // not clean it up.
        finishTransition();
    }
    while (!stack.empty()) {
        RefPtr<Scene> scene = stack.back();
        stack.pop_back();
        exitScene(scene, true);
    }
    scheduler.clear();
    actionManager.clear();
    touchDispatcher.reset();
    keypadDispatcher.reset();
    inputMethod.reset();
    designSize = frameSize = startupDesignSize;
    animationInterval = 1.0 / 60;
    paused = false;
    totalFrames = 0;
    renderer = &headlessRenderer;
    textureLoader = &headlessTextureLoader;
    textMeasurer = &headlessTextMeasurer;
    hostEventPump.reset();
    inputPump.reset();
    setClock(nullptr);
    // Releases what the teardown above autoreleased, without waiting for a frame.
    AutoreleasePool::getCurrent().drain();
}

// --- scenes ---

void Director::enterScene(Scene* scene) {
    scene->onEnter();
    // The scene may have been changed again from its own onEnter.
    if (getRunningScene() == scene) {
        scene->onEnterTransitionDidFinish();
    }
}

void Director::exitScene(Scene* scene, bool cleanup) {
    // A scene covered by a push has already exited; when it is removed later it only needs its
    // clean-up.
    if (scene->isRunning()) {
        scene->onExit();
    }
    if (cleanup) {
        scene->cleanup();
    }
}

void Director::runWithScene(Scene* scene) {
    if (!stack.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (transition) {
        finishTransition();
    }
    // Holds the scene while callbacks run before it is on the stack, and also if its own onEnter
    // takes it off again.
    RefPtr<Scene> keep(scene);
    if (!stack.empty()) {
        // No clean-up: the covered scene is entered again when the one above is popped.
        exitScene(stack.back(), false);
    }
    stack.emplace_back(scene);
    enterScene(scene);
}

void Director::popScene() {
    if (transition) {
        finishTransition();
    }
    if (stack.size() < 2) {
        return;
    }
    RefPtr<Scene> leaving = stack.back();
    stack.pop_back();
    exitScene(leaving, true);
    enterScene(stack.back());
}

void Director::popSceneWithTransition(float duration) {
    if (transition) {
        finishTransition();
    }
    // The last scene cannot be popped, so a director that has started keeps something to show.
    if (stack.size() < 2) {
        return;
    }
    if (duration <= 0) {
        popScene();
        return;
    }
    RefPtr<Scene> leaving = stack.back();
    stack.pop_back();
    Scene* arriving = stack.back();
    exitScene(leaving, false);
    SlideInTransition* slide =
        SlideInTransition::create(duration, arriving, leaving, [this] { finishTransition(); });
    // From here getRunningScene returns the slide, so drawScene visits it instead of the arriving
    // scene.
    transition = slide;
    // Touches stay off until finishTransition turns them on again.
    touchDispatcher.setDispatchEnabled(false);
    arriving->onEnter();
    slide->onEnter();
    // The leaving scene is only drawn now; its clean-up waits for the end.
}

void Director::finishTransition() {
    // The local reference keeps the slide alive until both of its scenes have been dealt with.
    RefPtr<SlideInTransition> done = std::move(transition);
    if (!done) {
        return;
    }
    done->finish();
    done->onExit();
    done->cleanup();
    if (Scene* leaving = done->getOutgoingScene()) {
        // This is the clean-up that popSceneWithTransition put off when it made the scene exit.
        leaving->cleanup();
    }
    touchDispatcher.setDispatchEnabled(true);
    Scene* arriving = done->getIncomingScene();
    // The clean-up calls above may have changed the stack, so the arriving scene is told only if
    // it is still on top and running.
    if (!stack.empty() && stack.back() == arriving && arriving->isRunning()) {
        arriving->onEnterTransitionDidFinish();
    }
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (transition) {
        finishTransition();
    }
    RefPtr<Scene> keep(scene);
    if (!stack.empty()) {
        RefPtr<Scene> leaving = stack.back();
        stack.pop_back();
        // Unlike a push, this cleans up the old scene, since it will not be returned to from the
        // stack.
        exitScene(leaving, true);
    }
    stack.emplace_back(scene);
    enterScene(scene);
}

Scene* Director::getRunningScene() const {
    if (transition) {
        return transition.get();
    }
    return stack.empty() ? nullptr : stack.back().get();
}

// --- sizes and time ---

void Director::setDesignResolutionSize(float width, float height) {
    if (width > 0 && height > 0) {
        designSize = {width, height};
    }
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) {
        animationInterval = seconds;
    }
}

void Director::setClock(Clock* newClock) {
    clock = newClock ? newClock : &monotonicClock;
    // Two clocks may count from different starting points; without this the next frame would
    // measure the gap between them as elapsed time.
    lastFrameTime = clock->now();
}

// --- backends ---

void Director::setRenderer(Renderer* newRenderer) {
    renderer = newRenderer ? newRenderer : &headlessRenderer;
}

void Director::setTextureLoader(TextureLoader* loader) {
    textureLoader = loader ? loader : &headlessTextureLoader;
}

void Director::setTextMeasurer(const TextMeasurer* measurer) {
    textMeasurer = measurer ? measurer : &headlessTextMeasurer;
}

void Director::setHostEventPump(std::function<void()> pump) {
    // Shared ownership lets stepFrame hold the function while it runs; an empty function is stored
    // as null and skipped.
    hostEventPump = pump ? std::make_shared<std::function<void()>>(std::move(pump)) : nullptr;
}

void Director::setInputPump(std::function<void()> pump) {
    inputPump = pump ? std::make_shared<std::function<void()>>(std::move(pump)) : nullptr;
}

// --- the frame ---

void Director::stepFrame(double dt) {
    dt = std::max(0.0, dt);
    // With the last frame at 5 and dt 0.5, a hand-driven clock still at 5 moves to 5.5, while one
    // already advanced to 5.5 stays there.
    clock->catchUp(lastFrameTime + dt);
    lastFrameTime = clock->now();
    // The time of a frame that began paused was spent paused, even when its
    // events resume the director: actions must not jump ahead by it.
    const bool pausedAtStart = paused;
    // The local copy keeps the function alive if the pump replaces or removes itself.
    if (auto pump = hostEventPump) {
        (*pump)();
    }
    if (auto pump = inputPump) {
        (*pump)();
    }
    // A pause set by this frame's events also takes effect at once.
    if (!paused && !pausedAtStart) {
        actionManager.update(dt);
        scheduler.update(static_cast<float>(dt));
    }
    drawScene();
    // Drained after drawing, so objects autoreleased during the frame last until it has been
    // shown.
    AutoreleasePool::getCurrent().drain();
    ++totalFrames;
}

void Director::stepFrame() {
    // Passes the time since the previous frame, or since the clock was last set.
    stepFrame(clock->now() - lastFrameTime);
}

void Director::drawScene() {
    renderer->beginFrame(designSize);
    if (Scene* scene = getRunningScene()) {
        scene->visit(*renderer, Transform::identity());
    }
    renderer->endFrame();
}
