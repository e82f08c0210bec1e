// One headless frame of a board-sized scene: 25 tile sprites, 10 labels, 6
// buttons and 5 running actions over a coloured layer. Reports the time per
// frame, its ratio to an empty frame, and heap allocations per frame in
// steady state (counted by this binary's own operator new).

#include "AllocationCounter.h"
#include "BenchRatios.h"

#include "engine/Action.h"
#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <algorithm>

namespace {

constexpr double kFrame = 1.0 / 60;

void addFrames() {
    Texture* sheet = Texture::create({1024, 1024});
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::create(sheet, {{0, 0}, {148, 171}}), "tile.png");
    cache->addSpriteFrame(SpriteFrame::create(sheet, {{200, 0}, {100, 100}}), "button.png");
}

Scene* buildBoard() {
    Scene* scene = Scene::create();
    ColorLayer* board = ColorLayer::create({224, 224, 224, 255});
    scene->addChild(board);
    const float cell = 720.0f / 5;
    for (int i = 0; i < 25; ++i) {
        Sprite* tile = Sprite::createWithSpriteFrameName("tile.png");
        tile->setContentSize({cell + 20, cell * 171 / 148 + 20});
        tile->setPosition(cell / 2 + (i % 5) * cell, cell / 2 + (i / 5) * cell + 100);
        board->addChild(tile, 0, 1000 + i);
        if (i % 5 == 0) {
            tile->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 1.2f),
                                                                   ScaleTo::create(0.3f, 0.8f),
                                                                   ScaleTo::create(0.4f, 1.0f))));
        }
    }
    for (int i = 0; i < 10; ++i) {
        Label* label = Label::create("Waiting For Turn", "", 34, {600, 40}, TextHAlignment::Left,
                                     TextVAlignment::Center);
        label->setPosition(360, 900 + 30 * i);
        board->addChild(label);
    }
    for (int i = 0; i < 6; ++i) {
        ControlButton* button = ControlButton::create(Label::create("0", "", 40),
                                                      NineSliceSprite::create("button.png"));
        button->setPreferredSize({100, 100});
        button->setPosition(60 + 120 * i, 1230);
        board->addChild(button);
    }
    return scene;
}

// `input`, if set, runs at the start of every measured frame.
void runFrames(benchmark::State& state, Scene* scene, void (*input)(int frame) = nullptr) {
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    for (int i = 0; i < 120; ++i) { // steady state: pools and vectors at size
        director->stepFrame(kFrame);
    }
    long long before = allocationCount();
    int frame = 0;
    for (auto _ : state) {
        if (input) {
            input(frame++);
        }
        director->stepFrame(kFrame);
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationCount() - before) / std::max(1.0, frames);
    state.counters["drawn_quads"] =
        static_cast<double>(director->getHeadlessRenderer().getQuadCount());
    Director::reset();
    SpriteFrameCache::removeSpriteFrames();
}

void BM_EmptyFrame(benchmark::State& state) {
    runFrames(state, Scene::create());
}
BENCHMARK(BM_EmptyFrame);

void BM_BoardFrame(benchmark::State& state) {
    addFrames();
    runFrames(state, buildBoard());
}
BENCHMARK(BM_BoardFrame);

// A press and a release on a button every other frame: the cost of input.
void BM_BoardFrameWithTaps(benchmark::State& state) {
    addFrames();
    runFrames(state, buildBoard(), [](int frame) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        if (frame % 2 == 0) {
            touches->touchesBegan(1, {60, 1230});
        } else {
            touches->touchesEnded(1, {60, 1230});
        }
    });
}
BENCHMARK(BM_BoardFrameWithTaps);

} // namespace

int main(int argc, char** argv) {
    Director::setStartupDesignSize(Size{720, 1280});
    return runWithRatios(
        argc, argv,
        {{"BM_BoardFrame", "BM_EmptyFrame"}, {"BM_BoardFrameWithTaps", "BM_BoardFrame"}});
}
