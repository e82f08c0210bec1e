/*
 * Checks when and in what order per-frame updates and keyed timers are called, including callbacks
 * that change the schedule while it runs. Ticker nodes write their name to the journal and add up
 * the time they are given. The fixture starts a scene before any ticker is made, since the
 * schedule of a node outside a running scene is paused.
 */
#include "EngineTestSupport.h"

#include "engine/Node.h"

#include <string>
#include <vector>

namespace {

class Ticker : public Node {
public:
    static Ticker* create(std::string name) {
        Ticker* ticker = createAutoreleased<Ticker>();
        ticker->name = std::move(name);
        return ticker;
    }
    void update(float dt) override {
        JournalTest::note(name);
        total += dt;
        if (onUpdate) {
            onUpdate();
        }
    }
    std::string name;
    double total = 0;
    std::function<void()> onUpdate;
};

class SchedulerTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        scene = runScene();
    }
    // The ticker joins the running scene at once, so anything scheduled on it is live from the
    // next step.
    Ticker* addTicker(const std::string& name) {
        Ticker* ticker = Ticker::create(name);
        scene->addChild(ticker);
        return ticker;
    }
    Scene* scene = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderWithTheFrameTime) {
    Ticker* late = addTicker("late");
    Ticker* early = addTicker("early");
    Ticker* second = addTicker("second");
    late->scheduleUpdateWithPriority(5);
    early->scheduleUpdateWithPriority(-1);
    second->scheduleUpdateWithPriority(5);
    // Lower priorities run first, and late precedes second at 5 because it was scheduled earlier.
    // Two frames of 0.25 s give a total of 0.5.
    step(0.25, 2);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"early", "late", "second", "early", "late", "second"}));
    EXPECT_DOUBLE_EQ(early->total, 0.5);
}

TEST_F(SchedulerTest, TimersFireOncePerIntervalThatPassed) {
    Ticker* node = addTicker("node");
    int every = 0, once = 0;
    float onceDelay = 0;
    node->schedule(
        [&](float dt) {
            ++every;
            EXPECT_FLOAT_EQ(dt, 0.5f);
        },
        0.5f, "every");
    node->scheduleOnce(
        [&](float dt) {
            ++once;
            onceDelay = dt;
        },
        1.0f, "once");
    // Four frames reach 0.8 s, past the first 0.5 s mark only. The fifth reaches 1.0 s and brings
    // the second repeat and the single shot. The long frame then goes to 2.5 s, passing 1.5, 2.0
    // and 2.5, and every call still receives the interval, not the frame time.
    step(0.2, 4); // 0.8 s
    EXPECT_EQ(every, 1);
    EXPECT_EQ(once, 0);
    step(0.2); // 1.0 s
    EXPECT_EQ(every, 2);
    EXPECT_EQ(once, 1);
    EXPECT_FLOAT_EQ(onceDelay, 1.0f);
    step(1.5); // one long frame: three intervals
    EXPECT_EQ(every, 5);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndRescheduleSafely) {
    Ticker* a = addTicker("a");
    Ticker* b = addTicker("b");
    Ticker* c = addTicker("c");
    a->scheduleUpdate();
    b->scheduleUpdate();
    c->scheduleUpdate();
    // It runs in the middle of the update pass. b must be skipped although its turn was still to
    // come, and c must run exactly once in this frame although its place in the order changes.
    a->onUpdate = [&] {
        b->unscheduleUpdate();              // not called any more, this frame included
        a->unscheduleUpdate();              // itself
        c->scheduleUpdateWithPriority(-10); // moved first, from the next frame
    };
    step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(SchedulerTest, TimerMayRemoveItsOwnNode) {
    Ticker* node = addTicker("node");
    int fired = 0;
    // The removal cleans up the node's timers while this very callback is running, so the callable
    // and the node must outlive the call. The two later frames then find nothing to fire.
    node->schedule(
        [&](float) {
            ++fired;
            node->removeFromParent();
        },
        0, "suicide");
    step(0.1, 3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, RescheduleReplacesTheTimerWithTheSameKey) {
    Ticker* node = addTicker("node");
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0, "key");
    node->schedule([&](float) { ++second; }, 0, "key");
    step(0.1, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    node->unschedule("key");
    step(0.1);
    EXPECT_EQ(second, 2);
}

} // namespace
