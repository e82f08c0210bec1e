#pragma once

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontAliases.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Every engine test starts from clean singletons, a test clock at 0, a
// portrait 720 x 1280 design area and the fixture sheet's folder as the only
// search path, and leaves them clean.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        director()->setClock(&clock);
        FileUtils::getInstance()->setSearchPaths({ENGINE_FIXTURE_DIR});
    }
    void TearDown() override { resetEngine(); }

    static void resetEngine() {
        Director::setStartupDesignSize(Size{720, 1280});
        Director::reset();
        NotificationCenter::reset();
        FileUtils::reset();
        SpriteFrameCache::removeSpriteFrames();
        FontAliases::reset();
        Audio::reset();
    }

    static Director* director() { return Director::getInstance(); }
    static TouchDispatcher* touches() { return director()->getTouchDispatcher(); }

    // A new scene, running.
    Scene* runScene() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
    // `frames` frames of `dt` seconds each.
    void step(double dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director()->stepFrame(dt);
        }
    }
    // A press and release at one point, `held` seconds apart.
    void tap(Point at, double held = 0.05, int id = 1) {
        touches()->touchesBegan(id, at);
        step(held);
        touches()->touchesEnded(id, at);
    }
    bool loadFixtureSheet() {
        return SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }

    TestClock clock;
};

// An engine test whose probes write what happened to them, in order, into
// `calls`.
class JournalTest : public EngineTest {
public:
    static void note(const std::string& entry) {
        if (current) {
            current->push_back(entry);
        }
    }

protected:
    void SetUp() override {
        EngineTest::SetUp();
        current = &calls;
    }
    void TearDown() override {
        EngineTest::TearDown();
        current = nullptr;
    }

    std::vector<std::string> calls;

private:
    static inline std::vector<std::string>* current = nullptr;
};

// Rectangles equal to within float rounding.
inline ::testing::AssertionResult rectNear(const Rect& actual, const Rect& expected,
                                           float tolerance = 1e-3f) {
    auto near = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.origin.x, expected.origin.x) && near(actual.origin.y, expected.origin.y) &&
        near(actual.size.width, expected.size.width) &&
        near(actual.size.height, expected.size.height)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "{{" << actual.origin.x << ", " << actual.origin.y << "}, {" << actual.size.width
           << ", " << actual.size.height << "}} is not {{" << expected.origin.x << ", "
           << expected.origin.y << "}, {" << expected.size.width << ", " << expected.size.height
           << "}}";
}

// A folder of its own for a test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glyphmoor-engine-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& contents) const;

    std::string path;
};
