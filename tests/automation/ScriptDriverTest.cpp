/*
 * Plays short scripts through ScriptParser and ScriptDriver against a running Director on a test
 * clock, and checks what reaches a recording layer. play() parses the text, hangs the driver's
 * step on the host event pump and runs frames of 1/60 s, so each input passes through the engine
 * and is stamped with the clock's time. Shots and quits come back through the driver's two
 * callbacks, which just record and count them. The Director is shared by the whole process, so
 * each test resets it before and after its run.
 */
#include "automation/ScriptDriver.h"

#include "automation/ScriptParser.h"
#include "engine/AutoreleasePool.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/Touch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One input as it reached the layer. For 'k' the point stays at its default, since a key has no
// place.
struct Heard {
    char what; // b(egan) m(oved) e(nded) k(ey back)
    Point at;
    double time;
};

// Hears every touch and the back key, with the clock's time.
class Recorder : public Layer {
public:
    static Recorder* create() { return createAutoreleased<Recorder>(); }
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch* touch) override { return note('b', touch); }
    void onTouchMoved(Touch* touch) override { note('m', touch); }
    void onTouchEnded(Touch* touch) override { note('e', touch); }
    void keyBackClicked() override { heard.push_back({'k', {}, now()}); }

    std::vector<Heard> heard;

private:
    static double now() { return Director::getInstance()->getClock()->now(); }
    // The result matters for onTouchBegan, which hands it on as its own answer; the move and end
    // handlers drop it.
    bool note(char what, Touch* touch) {
        heard.push_back({what, touch->getLocation(), now()});
        return true;
    }
};

class ScriptDriverTest : public testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that the clock and the scene go to the Director this test runs
        // on.
        Director::reset();
        Director::getInstance()->setClock(&clock);
        recorder = Recorder::create();
        scene = Scene::create();
        scene->addChild(recorder);
        Director::getInstance()->runWithScene(scene);
    }
    // Runs before the fixture's members are destroyed. The Director has been given the address of
    // `clock` and a pump that captures `this`, so it must let go of both while they still exist.
    void TearDown() override { Director::reset(); }

    // Parses `text` and plays it for `seconds` in frames of 1/60 s.
    void play(const char* text, double seconds) {
        Expected<std::vector<ScriptCommand>> commands = ScriptParser({720, 1280}).parse(text);
        ASSERT_TRUE(commands) << commands.getError();
        driver = std::make_unique<ScriptDriver>(
            std::move(*commands),
            [this](const std::string& path) {
                // Noted before the outcome is chosen, so a shot that fails is listed too. The name
                // "bad.png" is the test's way to ask for a failure.
                shots.push_back(path);
                return path != "bad.png" ? succeeded() : Outcome::failure("disk full");
            },
            [this] { ++quits; });
        // The driver is a member, not a local of play(), because the pump still refers to it after
        // play() returns and the tests then ask it for its state.
        Director::getInstance()->setHostEventPump([this] {
            // Runs ahead of the script in the same frame, so a label shown here can already
            // satisfy an `await` in this step.
            if (beforeStep) {
                beforeStep();
            }
            driver->step();
        });
        // Rounds to the nearest whole frame, as the cast alone would drop a frame when the product
        // lands just under a whole number. For 0.5 s the sum is 30.5, cut to 30.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Director::getInstance()->stepFrame(1.0 / 60);
        }
    }
    Label* addHiddenLabel(const char* text) {
        Label* label = Label::create(text, "", 30);
        label->setVisible(false);
        scene->addChild(label);
        return label;
    }
    // The inputs heard, one letter each, in order: a tap alone reads "be", two back keys and a tap
    // "kkbe".
    std::string kinds() const {
        std::string text;
        for (const Heard& heard : recorder->heard) {
            text += heard.what;
        }
        return text;
    }

    // Declared first, so it exists before SetUp creates autoreleased nodes and is destroyed after
    // the other members.
    AutoreleasePool pool;
    TestClock clock;
    Scene* scene = nullptr;
    Recorder* recorder = nullptr;
    std::unique_ptr<ScriptDriver> driver;
    std::vector<std::string> shots;
    int quits = 0;
    // The game's side of each frame, before the script's step.
    std::function<void()> beforeStep;
};

TEST_F(ScriptDriverTest, TapIsADownAndAnUpFiftyMillisecondsLater) {
    play("wait 1\ntap 100 200\n", 2);
    ASSERT_EQ(kinds(), "be");
    const auto& heard = recorder->heard;
    EXPECT_EQ(heard[0].at, (Point{100, 200}));
    EXPECT_EQ(heard[1].at, (Point{100, 200}));
    EXPECT_GE(heard[0].time, 1.0);
    // The wait may end up to a frame after its second is over, and the tap may take the frame
    // after that, hence two frames of slack.
    EXPECT_LT(heard[0].time, 1.0 + 2.0 / 60);
    double held = heard[1].time - heard[0].time;
    // The release falls on a frame, so it can come up to one frame late but not early. The 1e-9
    // absorbs the rounding of many added 1/60 s steps.
    EXPECT_GE(held, ScriptDriver::kTapSeconds - 1e-9);
    EXPECT_LT(held, ScriptDriver::kTapSeconds + 1.0 / 60 + 1e-9);
    EXPECT_TRUE(driver->isFinished());
}

TEST_F(ScriptDriverTest, PressHoldsForItsSeconds) {
    play("press 50 60 0.5\n", 1);
    ASSERT_EQ(kinds(), "be");
    double held = recorder->heard[1].time - recorder->heard[0].time;
    EXPECT_GE(held, 0.5 - 1e-9);
    EXPECT_LT(held, 0.5 + 1.0 / 60 + 1e-9);
}

TEST_F(ScriptDriverTest, DragMovesEveryFrameAlongTheLine) {
    play("drag 0 0 300 600 0.5\n", 1);
    const auto& heard = recorder->heard;
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front().what, 'b');
    EXPECT_EQ(heard.front().at, (Point{0, 0}));
    EXPECT_EQ(heard.back().what, 'e');
    EXPECT_EQ(heard.back().at, (Point{300, 600}));
    // About one move a frame for half a second, each further along the line.
    size_t moves = heard.size() - 2;
    // Half a second at 60 frames a second is 30 moves; two either way allow for how the first and
    // last frames fall.
    EXPECT_GE(moves, 28u);
    EXPECT_LE(moves, 32u);
    for (size_t i = 1; i + 1 < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].what, 'm');
        // The line from (0, 0) to (300, 600) climbs two units for each one across.
        EXPECT_NEAR(heard[i].at.y, 2 * heard[i].at.x, 0.01);
        EXPECT_GE(heard[i].at.x, heard[i - 1].at.x);
    }
    // The last move already stands on the end point, so the release adds no jump of its own.
    EXPECT_EQ(heard[heard.size() - 2].at, (Point{300, 600}));
}

TEST_F(ScriptDriverTest, EachInputGetsAFrameOfItsOwn) {
    play("key back\nkey back\ntap 1 1\n", 0.5);
    ASSERT_EQ(kinds(), "kkbe");
    const auto& heard = recorder->heard;
    // The clock moves between frames, not within one, so a later time proves a later frame.
    EXPECT_LT(heard[0].time, heard[1].time);
    EXPECT_LT(heard[1].time, heard[2].time);
}

TEST_F(ScriptDriverTest, AwaitHoldsTheNextInputUntilTheTextIsOnTheScreen) {
    Label* ready = addHiddenLabel("Ready");
    // A decoy: it is visible from the start and contains "Ready", but is not that text. If part of
    // a label or a hidden label were enough, the tap would come before 1 s.
    scene->addChild(Label::create("Ready now", "", 30));
    beforeStep = [&] { ready->setVisible(clock.now() >= 1.0); };
    play("await 5 Ready\ntap 1 1\n", 2);
    ASSERT_EQ(kinds(), "be");
    EXPECT_GE(recorder->heard[0].time, 1.0);
    EXPECT_LT(recorder->heard[0].time, 1.0 + 2.0 / 60);
    EXPECT_EQ(driver->getFailureCount(), 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(driver->isFinished());
}

// A wait that runs out ends the script: the tap and the shot behind it are dropped, one failure is
// counted and the quit callback is called once.
TEST_F(ScriptDriverTest, AwaitInVainStopsTheScriptAndFailsTheRun) {
    addHiddenLabel("Ready");
    play("await 0.5 Ready\ntap 1 1\nshot after.png\n", 1);
    EXPECT_EQ(kinds(), "");
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(driver->getFailureCount(), 1);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(driver->isFinished());
}

TEST_F(ScriptDriverTest, TypesIntoTheAttachedFieldAndPressesReturn) {
    TextField* field = TextField::create("name", "", 30);
    scene->addChild(field);
    ASSERT_TRUE(field->attachWithIME());
    // Return closes the keyboard, so the second `type` has no field to go to. It leaves the text
    // as it was and does not hold the script up.
    play("type Ada L\nkey return\ntype ignored\n", 0.5);
    EXPECT_EQ(field->getString(), "Ada L");
    EXPECT_FALSE(Director::getInstance()->getInputMethod()->isKeyboardOpen());
    EXPECT_TRUE(driver->isFinished());
}

// Unlike an `await` in vain, a failed shot is counted and the script goes on to the next line.
TEST_F(ScriptDriverTest, ShotsAreTakenAndFailuresCounted) {
    play("shot one.png\nshot bad.png\nshot two.png\n", 0.2);
    EXPECT_EQ(shots, (std::vector<std::string>{"one.png", "bad.png", "two.png"}));
    EXPECT_EQ(driver->getFailureCount(), 1);
}

TEST_F(ScriptDriverTest, QuitEndsTheScript) {
    // The quit callback here just counts, so frames keep running afterwards; the tap and the shot
    // must stay unplayed because the driver itself has stopped.
    play("quit\ntap 5 5\nshot after.png\n", 0.5);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(kinds(), "");
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(driver->isFinished());
}

} // namespace
