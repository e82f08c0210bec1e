// Frames of the demo board scene (25 tiles, 10 labels, 6 buttons, 5 running
// actions) drawn off screen by SDL's software renderer, against the same
// frames on the headless backend (which draws nothing). The idle board is
// the same scene with its actions stopped: its frames should paint nothing
// ("draws_per_idle_second"), against the same frames painted regardless.
//
//   SDL_VIDEODRIVER=dummy bench_sdl

#include "BenchRatios.h"
#include "DemoScene.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/sdl/SdlOffscreen.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

TestClock benchClock;

void resetEngine() {
    Director::reset();
    SpriteFrameCache::removeSpriteFrames();
    Director::getInstance()->setClock(&benchClock);
}

bool startScene() {
    Scene* scene = DemoScene::create();
    if (!scene) {
        return false;
    }
    Director::getInstance()->runWithScene(scene);
    return true;
}

void frames(benchmark::State& state, Label* counter) {
    int frame = 0;
    for (auto _ : state) {
        if (counter) {
            counter->setString(std::to_string(frame++));
        }
        Director::getInstance()->stepFrame(1.0 / 60);
    }
}

// A fresh engine drawing the demo scene into a picture of `scale`; null, and
// the benchmark skipped, when the picture or the scene cannot be made.
std::unique_ptr<SdlOffscreen> offscreenWithScene(benchmark::State& state, float scale) {
    resetEngine();
    auto made = SdlOffscreen::create(scale, false);
    if (!made || !startScene()) {
        state.SkipWithError(made ? "no generated sheets" : made.getError().c_str());
        return nullptr;
    }
    return std::move(*made);
}

void offscreenFrames(benchmark::State& state, float scale, bool changingLabel) {
    auto offscreen = offscreenWithScene(state, scale);
    if (!offscreen) {
        return;
    }
    Label* counter = nullptr;
    if (changingLabel) {
        counter = Label::create("0", "androgynetb.ttf", 56);
        counter->setPosition(600, 1180);
        Director::getInstance()->getRunningScene()->addChild(counter);
    }
    frames(state, counter);
    state.counters["pixels"] = offscreen->getWidth() * offscreen->getHeight();
    resetEngine();
}

void stopActions(Node* node) {
    node->stopAllActions();
    for (const RefPtr<Node>& child : node->getChildren()) {
        stopActions(child.get());
    }
}

// The board with nothing moving; `repaintAlways` paints every frame as if
// nothing could tell an idle frame from a busy one.
void IdleBoard(benchmark::State& state, float scale, bool repaintAlways) {
    auto offscreen = offscreenWithScene(state, scale);
    if (!offscreen) {
        return;
    }
    Director* director = Director::getInstance();
    stopActions(director->getRunningScene());
    director->stepFrame(1.0 / 60);
    SdlRenderer& renderer = offscreen->getBackend().getRenderer();
    size_t paintsBefore = renderer.getPaintCount();
    for (auto _ : state) {
        if (repaintAlways) {
            renderer.invalidate();
        }
        director->stepFrame(1.0 / 60);
    }
    double seconds = static_cast<double>(state.iterations()) / 60;
    state.counters["draws_per_idle_second"] =
        static_cast<double>(renderer.getPaintCount() - paintsBefore) / seconds;
    resetEngine();
}

void Headless(benchmark::State& state) {
    resetEngine();
    if (!startScene()) {
        state.SkipWithError("no generated sheets");
        return;
    }
    frames(state, nullptr);
    resetEngine();
}

void Offscreen405x720(benchmark::State& state) {
    offscreenFrames(state, 405.0f / 720.0f, false);
}
void Offscreen720x1280(benchmark::State& state) {
    offscreenFrames(state, 1.0f, false);
}
// A score that changes every frame: one new text picture per frame.
void Offscreen405x720NewText(benchmark::State& state) {
    offscreenFrames(state, 405.0f / 720.0f, true);
}

BENCHMARK(Headless)->Unit(benchmark::kMillisecond);
BENCHMARK(Offscreen405x720)->Unit(benchmark::kMillisecond);
BENCHMARK(Offscreen720x1280)->Unit(benchmark::kMillisecond);
BENCHMARK(Offscreen405x720NewText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleBoard, 405x720, 405.0f / 720.0f, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleBoard, 720x1280, 1.0f, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleBoard, 405x720PaintedAnyway, 405.0f / 720.0f, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(IdleBoard, 720x1280PaintedAnyway, 1.0f, true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Director::setStartupDesignSize(Size{720, 1280});
    FileUtils::getInstance()->addSearchPathFromEnvironment("GLYPHMOOR_RESOURCES",
                                                           GLYPHMOOR_RESOURCE_DIR);
    int status = runWithRatios(argc, argv,
                               {{"Offscreen405x720", "Headless"},
                                {"Offscreen720x1280", "Offscreen405x720"},
                                {"Offscreen405x720NewText", "Offscreen405x720"},
                                {"IdleBoard/405x720", "IdleBoard/405x720PaintedAnyway"},
                                {"IdleBoard/720x1280", "IdleBoard/720x1280PaintedAnyway"}});
    SDL_Quit();
    return status;
}
