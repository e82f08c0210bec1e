/*
 * Gives each screen test an engine in a known state and drives it by hand, frame by frame. SetUp
 * resets the singletons before configuring them, and TearDown resets them again while the clock
 * and host members still exist. Tests put a layer on screen with runWith and then move time on
 * through step, which wait and tap use as well.
 */
#pragma once

#include "engine/Audio.h"
#include "engine/AutoreleasePool.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontAliases.h"
#include "engine/Node.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "host/TestHost.h"

#include <gtest/gtest.h>

#include <string>

// A headless screen test: clean engine singletons, the test clock, the
// generated art and word lists of the build, and a recording host.
class ScreenFixture : public testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        Director::getInstance()->setClock(&clock);
        Director::getInstance()->setDesignResolutionSize(720, 1280);
        const std::string resources = GLYPHMOOR_RESOURCE_DIR;
        FileUtils::getInstance()->setSearchPaths({resources, resources + "/words"});
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (const char* sheet : {"glyphmoorsprites.plist", "letter_gray.plist", "letter_sky.plist",
                                  "letter_blue.plist", "letter_orange.plist", "letter_red.plist"}) {
            // A failure here ends SetUp and skips the test body, but TearDown still runs.
            ASSERT_TRUE(cache->addSpriteFramesWithFile(sheet)) << sheet;
        }
        host.install();
    }
    void TearDown() override { resetEngine(); }

    static void resetEngine() {
        Director::reset();
        FileUtils::reset();
        SpriteFrameCache::removeSpriteFrames();
        FontAliases::reset();
        Audio::reset();
    }

    // A new running scene holding `layer`.
    Scene* runWith(Node* layer) {
        Scene* scene = Scene::create();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        step(0);
        return scene;
    }
    // `frames` frames of `dt` seconds each.
    void step(double dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Director::getInstance()->stepFrame(dt);
        }
    }
    // Time passes in frames of 1/60 s.
    void wait(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.6 s gives 36 frames, and less than 1/120 s
        // gives none.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        step(1.0 / 60, frames);
    }
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    void tap(Point at, double held = 0.05, int id = 1) {
        touches()->touchesBegan(id, at);
        // The hold is a single frame of `held` seconds, and the same id ties the release to its
        // press.
        step(held);
        touches()->touchesEnded(id, at);
        step(0);
    }

    // Declared first so that it is destroyed last, after the host and the clock.
    AutoreleasePool pool;
    TestClock clock;
    TestHost host;
};
