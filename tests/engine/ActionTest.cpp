/*
 * Steps the director by hand with chosen frame lengths and checks where actions leave their nodes
 * and in which frame they end. The fixture puts a node into a running scene, because actions of a
 * node off stage wait. Other tests have callbacks remove nodes, stop actions or start new ones in
 * the middle of a frame, and check that nothing stopped goes on running. Expected values follow
 * from elapsed time divided by duration, so a change to a frame length or duration changes them
 * too.
 */
#include "EngineTestSupport.h"

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        // A start away from the origin tells a move to a point from a move by an offset: MoveTo
        // {100, 50} ends there, while the same offset would end at {110, 70}.
        node->setPosition(10, 20);
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// `make` builds the action when its case runs, so an action is not shared or left waiting while
// earlier cases step frames.
struct LandingCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    double dt;
    int frames; // the frame in which the action must end, not earlier
    std::function<void(Node*)> expectEnd;
};

TEST_F(ActionTest, ActionsLandOnExactEndValuesAtExactTimes) {
    const LandingCase cases[] = {
        {"move to",
         [] {
             // 0.3f is about 0.300000012, slightly more than three frames of 0.1 s. The action
             // must still end in the third frame, so a strict comparison of the summed time with
             // the duration would be one frame late.
             return MoveTo::create(0.3f, {100, 50});
         },
         0.1, 3,
         [](Node* n) {
             EXPECT_EQ(n->getPosition(), (Point{100, 50}));
         }},
        {"move by",
         [] {
             return MoveBy::create(0.5f, {7.3f, -2.1f});
         },
         1.0 / 60, 30,
         [](Node* n) {
             // Compared exactly: the end must be the start plus the whole offset, not the sum of
             // 30 small moves with their rounding errors.
             EXPECT_EQ(n->getPosition(), (Point{10 + 7.3f, 20 - 2.1f}));
         }},
        {"uniform scale", [] { return ScaleTo::create(0.3f, 1.3f); }, 0.1, 3,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.3f);
             EXPECT_EQ(n->getScaleY(), 1.3f);
         }},
        {"x/y scale", [] { return ScaleTo::create(0.3f, 120.0f / 144, 1.0f); }, 1.0 / 60, 18,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 120.0f / 144);
             EXPECT_EQ(n->getScaleY(), 1.0f);
         }},
        {"rotate by", [] { return RotateBy::create(0.3f, 90); }, 0.1, 3,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 90); }},
        {"instant scale", [] { return ScaleTo::create(0, 0.1f); }, 1.0 / 60, 1,
         [](Node* n) { EXPECT_EQ(n->getScale(), 0.1f); }},
        {"bubble sequence",
         [] {
             // The steps last 0 + 0.6 + 0.3 + 0.3 + 0.3 + 0.5 + 0.5 = 2.5 s, which is 150 frames
             // at 60 per second. Time lost at any of the joins would make the end late.
             return Sequence::create(ScaleTo::create(0, 0.1f), ScaleTo::create(0.6f, 1.1f),
                                     ScaleTo::create(0.3f, 1.0f), ScaleTo::create(0.3f, 1.1f),
                                     ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.5f),
                                     ScaleTo::create(0.5f, 0), nullptr);
         },
         1.0 / 60, 150, [](Node* n) { EXPECT_EQ(n->getScale(), 0.0f); }},
        {"wobble at a long frame rate",
         [] {
             // The joins at 0.3 s and 0.6 s fall inside frames of 0.25 s, so the total of 1.0 s
             // fits four frames only if the rest of a frame goes to the next step.
             return Sequence::create(ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 0.8f),
                                     ScaleTo::create(0.4f, 1.0f));
         },
         0.25, 4, [](Node* n) { EXPECT_EQ(n->getScale(), 1.0f); }},
    };
    for (const LandingCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one node, and a case that failed may have left its action running.
        node->stopAllActions();
        node->setPosition(10, 20);
        node->setScale(1);
        node->setRotation(0);
        node->runAction(test.make());
        // Stops one frame short to show that the action is still running, then runs the last frame
        // on its own. With `frames` at 1 this steps nothing.
        step(test.dt, test.frames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended early";
        step(test.dt);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "did not end on time";
        test.expectEnd(node);
    }
}

TEST_F(ActionTest, SequenceHandsLeftoverTimeToTheNextStep) {
    node->setPosition(0, 0);
    node->runAction(
        Sequence::create(MoveBy::create(0.25f, {100, 0}), MoveBy::create(0.25f, {0, 100})));
    step(0.2);
    // 0.2 s of 0.25 s is 80 percent of the way.
    EXPECT_NEAR(node->getPositionX(), 80, 1e-3);
    step(0.2);
    EXPECT_EQ(node->getPositionX(), 100);
    // At 0.4 s the second move has had 0.15 of its 0.25 s, which is 60 percent. Without the 0.05 s
    // left over from the first move it would still be at 0.
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythmWhateverTheFrameLength) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { ++calls; }))));
    step(0.07, 42); // 2.94 s
    // 2.94 / 0.3 is 9.8, so nine rounds are complete. Rounds that restarted at a frame boundary
    // would take five frames, or 0.35 s, and give only eight calls.
    EXPECT_EQ(calls, 9);
    step(0.07); // 3.01 s
    EXPECT_EQ(calls, 10);
    step(1.0); // a long frame catches up on every round it covered
    // 4.01 s hold 13 rounds of 0.3 s, so this one frame makes three calls.
    EXPECT_EQ(calls, 13);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelay) {
    Texture* texture = Texture::create({100, 100});
    SpriteFrame* open = SpriteFrame::create(texture, {{0, 0}, {10, 10}});
    SpriteFrame* shut = SpriteFrame::create(texture, {{10, 0}, {20, 12}});
    Sprite* sprite = Sprite::createWithSpriteFrame(open);
    scene->addChild(sprite);
    sprite->runAction(RepeatForever::create(Animate::create({open, shut}, 0.3f)));
    // Pairs of frame number and the picture expected after it. At 0.1 s a frame the picture
    // changes in frames 3, 6 and 9, and the frame that reaches the boundary already shows the next
    // one.
    const std::pair<int, SpriteFrame*> timeline[] = {{1, open}, {2, open}, {3, shut},
                                                     {5, shut}, {6, open}, {9, shut}};
    int frame = 0;
    for (const auto& [at, expected] : timeline) {
        // Steps only the frames since the last check, for example two from frame 3 to frame 5.
        step(0.1, at - frame);
        frame = at;
        SCOPED_TRACE(frame);
        EXPECT_TRUE(sprite->isFrameDisplayed(expected));
    }
    // The sprite takes its size from the picture shown, and the last one checked is `shut`.
    EXPECT_EQ(sprite->getContentSize(), (Size{20, 12}));
}

TEST_F(ActionTest, CallbackMayRemoveItsNodeOrStopEveryAction) {
    // Each callback runs in the middle of a sequence; what follows must not.
    struct Case {
        const char* name;
        std::function<void(Node*)> callback;
        bool stillOnStage;
    };
    const Case cases[] = {
        {"removes its node", [](Node* n) { n->removeFromParent(); }, false},
        {"stops every action", [](Node* n) { n->stopAllActions(); }, true},
        {"removes without clean-up", [](Node* n) { n->removeFromParentAndCleanup(false); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Node* target = Node::create();
        // Keeps the node alive after its callback removes it from the scene, since the checks
        // below still read it.
        RefPtr<Node> keep(target);
        scene->addChild(target);
        int after = 0;
        target->runAction(Sequence::create(
            DelayTime::create(0.1f), CallFunc::create([&, target] { test.callback(target); }),
            CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, {5, 5})));
        target->runAction(MoveBy::create(1, {1, 0}));
        // Without the callback's interference the sequence would be through within these three
        // frames: the delay ends at 0.1 s and the move at 0.2 s.
        step(0.1, 3);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(target->getParent() == scene, test.stillOnStage);
        // The other action moves along x only, so any change in y would come from the rest of the
        // sequence.
        EXPECT_EQ(target->getPositionY(), 0);
    }
}

// An action whose stop runs `onStop` once.
class StopHook : public Action {
public:
    // The reference from `new` is handed to the autorelease pool, so the result can go straight to
    // runAction without a release.
    explicit StopHook(std::function<void()> onStop) : onStop(std::move(onStop)) { autorelease(); }
    void step(double) override {}
    bool isDone() const override { return false; }
    void stop() override {
        Action::stop();
        // The member is emptied before the hook runs, so a hook that leads back to this stop()
        // does not run again.
        if (auto hook = std::exchange(onStop, nullptr)) {
            hook();
        }
    }

private:
    std::function<void()> onStop;
};

// Stopping one action stops many others, its node's next one among them,
// while the node's actions are being stopped or everything is dropped.
TEST_F(ActionTest, StoppingActionsFromAStoppedActionLeavesTheRestConsistent) {
    const std::vector<std::pair<const char*, std::function<void(Node*)>>> cases = {
        {"stop every action of the node", [](Node* n) { n->stopAllActions(); }},
        {"drop everything", [](Node*) { Director::getInstance()->getActionManager()->clear(); }},
    };
    for (const auto& [name, stopAll] : cases) {
        SCOPED_TRACE(name);
        std::vector<RefPtr<Node>> others;
        for (int i = 0; i < 100; ++i) {
            others.emplace_back(Node::create());
            scene->addChild(others.back());
            others.back()->runAction(MoveBy::create(1, {1, 0}));
        }
        Node* target = Node::create();
        scene->addChild(target);
        Action* next = MoveBy::create(1, {1, 0});
        // This action is run before `next`, so its hook takes away the entry after its own while
        // the node's actions are being stopped. The hook captures locals by reference and
        // therefore has to fire within this round, which stopAll sees to.
        target->runAction(new StopHook([&] {
            for (const RefPtr<Node>& other : others) {
                other->stopAllActions();
            }
            target->stopAction(next);
        }));
        target->runAction(next);
        target->runAction(MoveBy::create(1, {0, 1}));
        stopAll(target);
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(others.front()->getNumberOfRunningActions(), 0u);
        step(0.5);
        // An action that was skipped and left running would have moved the node half its distance
        // by now.
        EXPECT_EQ(target->getPosition(), Point{});
        for (const RefPtr<Node>& other : others) {
            other->removeFromParent();
        }
        target->removeFromParent();
    }
}

TEST_F(ActionTest, SequenceEndingByTakingItsNodeOffStageIsDone) {
    RefPtr<Node> bubble = Node::create();
    scene->addChild(bubble);
    bubble->runAction(Sequence::create(ScaleTo::create(0.2f, 0), CallFunc::create([&] {
                                           bubble->removeFromParentAndCleanup(false);
                                       })));
    step(0.1, 2);
    EXPECT_EQ(bubble->getParent(), nullptr);
    // Removal without clean-up leaves a node's actions in place to wait off stage, but this
    // sequence finished in the same frame and must not stay behind as a waiting one.
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsStartedDuringAFrameWaitForTheNext) {
    node->setPosition(0, 0);
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                                         node->runAction(MoveBy::create(0.2f, {100, 0}));
                                     })));
    step(0.1);
    // The new move gets no part of the frame that started it. It has its first 0.1 of 0.2 s in the
    // next frame, hence 50 there and 100 one frame later.
    EXPECT_EQ(node->getPositionX(), 0);
    step(0.1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    step(0.1);
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTest, StoppingOneActionFromAnotherAndByTag) {
    // Held here so that its target can still be read after the node has dropped it.
    RefPtr<Action> slow = MoveBy::create(1, {100, 0});
    slow->setTag(3);
    node->runAction(slow);
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFunc::create([this] { node->stopActionByTag(3); })));
    EXPECT_EQ(node->getActionByTag(3), slow.get());
    step(0.1, 2);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    // Taken as found, because the action may have moved the node before it was stopped; what
    // counts is that x stays put afterwards.
    float x = node->getPositionX();
    step(0.1);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(slow->getTarget(), nullptr) << "stopped actions let go of their node";
}

TEST_F(ActionTest, ActionsOfAnOffStageNodeWaitUntilItEnters) {
    RefPtr<Node> later = Node::create();
    later->runAction(MoveTo::create(0.2f, {40, 0}));
    step(0.1, 5);
    // 0.5 s have passed, more than the whole duration, and none of it may count: the move still
    // needs its two frames once the node is on stage.
    EXPECT_EQ(later->getPositionX(), 0);
    scene->addChild(later);
    step(0.1, 2);
    EXPECT_EQ(later->getPositionX(), 40);
}

TEST_F(ActionTest, PausedDirectorFreezesActionsButStillDraws) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {100, 0}));
    director()->pause();
    size_t drawn = director()->getHeadlessRenderer().getFrameCount();
    step(0.5);
    EXPECT_EQ(node->getPositionX(), 0);
    // A paused step draws one frame as usual; only the time given to actions is held back.
    EXPECT_EQ(director()->getHeadlessRenderer().getFrameCount(), drawn + 1);
    director()->resume();
    step(0.5);
    // Half of the 1 s move, so the 0.5 s stepped during the pause was not made up.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
}

} // namespace
