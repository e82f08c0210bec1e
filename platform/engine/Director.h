#pragma once

#include "engine/ActionManager.h"
#include "engine/Clock.h"
#include "engine/Geometry.h"
#include "engine/InputMethod.h"
#include "engine/KeypadDispatcher.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/headless/HeadlessRenderer.h"
#include "engine/headless/HeadlessTextMeasurer.h"
#include "engine/headless/HeadlessTextureLoader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Renderer;
class Scene;
class SlideInTransition;
class TextMeasurer;
class TextureLoader;

// Runs the game: the scene stack, the design area, the clock, and the frame
//   host events → input → scheduler and actions → draw → drain the pool.
//
// Scene changes take effect at once: the leaving scene gets onExit() (and,
// when it is dropped, cleanup()) and the new one onEnter() before the call
// returns. While a slide transition runs, getRunningScene() is the
// transition and new touches are ignored.
//
// Backends plug in a renderer, a texture loader and a text measurer; the
// headless ones are used until then. The director does not own them.
class Director {
public:
    static Director* getInstance();
    // Ends every scene and returns to the start-up state (headless backends,
    // monotonic clock, the start-up design size, not paused, no delegates,
    // nothing scheduled); drains the autorelease pool. For tests.
    static void reset();
    // The design size the application draws for, given before anything
    // runs: the director starts with it (a window opens in its shape) and
    // reset() returns to it. None until the application gives one.
    static void setStartupDesignSize(Size size);

    // Scenes. runWithScene starts the first scene (like replaceScene when
    // one runs already). popScene leaves the bottom scene in place.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // The scene below slides in from the left over `duration` seconds.
    void popSceneWithTransition(float duration = 0.3f);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const;
    size_t getSceneCount() const { return stack.size(); }
    bool isInTransition() const { return transition != nullptr; }

    // The design area is stretched to the window in both directions, so the
    // visible area is the whole design area.
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return designSize; }
    Size getVisibleSize() const { return designSize; }
    Point getVisibleOrigin() const { return {}; }
    Size getWinSize() const { return designSize; }
    // The window in pixels, for backends that map between the two.
    void setFrameSize(float width, float height) { frameSize = {width, height}; }
    Size getFrameSize() const { return frameSize; }

    // Time.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval; }
    Clock* getClock() const { return clock; }
    // Not owned; null goes back to the monotonic clock.
    void setClock(Clock* newClock);
    // Stops actions and timers; frames still handle input and draw. A frame
    // that starts paused moves nothing, even if its events resume.
    void pause() { paused = true; }
    void resume() { paused = false; }
    bool isPaused() const { return paused; }
    uint64_t getTotalFrames() const { return totalFrames; }

    // Services.
    Scheduler* getScheduler() { return &scheduler; }
    ActionManager* getActionManager() { return &actionManager; }
    TouchDispatcher* getTouchDispatcher() { return &touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() { return &keypadDispatcher; }
    InputMethod* getInputMethod() { return &inputMethod; }

    // Backends; null restores the headless one.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer; }
    void setTextureLoader(TextureLoader* loader);
    TextureLoader* getTextureLoader() const { return textureLoader; }
    void setTextMeasurer(const TextMeasurer* measurer);
    const TextMeasurer* getTextMeasurer() const { return textMeasurer; }
    // The headless renderer, for looking at what the last frame drew.
    const HeadlessRenderer& getHeadlessRenderer() const { return headlessRenderer; }

    // Called at the start of every frame: first the host's queued events
    // (socket messages), then the backend's input.
    void setHostEventPump(std::function<void()> pump);
    void setInputPump(std::function<void()> pump);

    // One frame of `dt` seconds. A TestClock is moved on so that it is never
    // behind the frames (advance it yourself and pass the same dt, or let
    // the frames move it).
    void stepFrame(double dt);
    // One frame of the time the clock moved since the last frame.
    void stepFrame();
    // Draws the running scene with the renderer; part of every frame.
    void drawScene();

private:
    Director();
    ~Director();
    void resetState();
    void enterScene(Scene* scene);
    void exitScene(Scene* scene, bool cleanup);
    void finishTransition();

    std::vector<RefPtr<Scene>> stack;
    RefPtr<SlideInTransition> transition;

    static inline Size startupDesignSize{};
    Size designSize = startupDesignSize;
    Size frameSize = startupDesignSize;
    double animationInterval = 1.0 / 60;
    bool paused = false;
    uint64_t totalFrames = 0;

    MonotonicClock monotonicClock;
    Clock* clock = &monotonicClock;
    double lastFrameTime = 0;

    Scheduler scheduler;
    ActionManager actionManager;
    TouchDispatcher touchDispatcher;
    KeypadDispatcher keypadDispatcher;
    InputMethod inputMethod;

    HeadlessRenderer headlessRenderer;
    HeadlessTextureLoader headlessTextureLoader;
    HeadlessTextMeasurer headlessTextMeasurer;
    Renderer* renderer = &headlessRenderer;
    TextureLoader* textureLoader = &headlessTextureLoader;
    const TextMeasurer* textMeasurer = &headlessTextMeasurer;

    // Shared so a pump may replace itself while it runs.
    std::shared_ptr<std::function<void()>> hostEventPump;
    std::shared_ptr<std::function<void()>> inputPump;
};
