/*
 * Checks the Director's scene stack, transitions, touch handling, frame loop, clock and object
 * lifetimes by stepping frames by hand. NamedScene writes its lifecycle callbacks into the shared
 * journal through JournalTest::note(), and takeCalls() empties that journal, so each expectation
 * sees what happened since the last take. Plain scene changes take effect inside the call, while a
 * transition needs steps that add up to its duration. Objects made here are autoreleased, so a raw
 * pointer stays good past a step only if something else owns the object.
 */
#include "EngineTestSupport.h"

#include "engine/Action.h"
#include "engine/AutoreleasePool.h"
#include "engine/Layer.h"
#include "engine/SlideInTransition.h"

#include <string>
#include <vector>

namespace {

class NamedScene : public Scene {
public:
    static NamedScene* create(std::string name) {
        NamedScene* scene = createAutoreleased<NamedScene>();
        scene->name = std::move(name);
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        JournalTest::note(name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        JournalTest::note(name + ":ready");
    }
    void onExit() override {
        Scene::onExit();
        JournalTest::note(name + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        JournalTest::note(name + ":cleanup");
    }
    std::string name;
};

// Counts live instances, to see what the frames release.
class Counted : public Node {
public:
    // Shared by every test in the process, so the counts below hold only if earlier tests left it
    // at 0.
    static inline int alive = 0;
    static Counted* create() { return createAutoreleased<Counted>(); }
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

class DirectorTest : public JournalTest {
protected:
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
};

TEST_F(DirectorTest, SceneStackEntersAndExitsAtOnce) {
    NamedScene* main = NamedScene::create("main");
    NamedScene* board = NamedScene::create("board");
    NamedScene* about = NamedScene::create("about");
    director()->runWithScene(main);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"main:enter", "main:ready"}));

    director()->pushScene(board);
    EXPECT_EQ(director()->getRunningScene(), board);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // A covered scene exits but is not cleaned up, since it stays on the stack and will enter
    // again.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"main:exit", "board:enter", "board:ready"}));

    director()->replaceScene(about);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // The replaced scene leaves the stack for good, so its cleanup follows its exit, before the
    // new one enters.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"board:exit", "board:cleanup", "about:enter",
                                                     "about:ready"}));

    director()->popScene();
    EXPECT_EQ(director()->getRunningScene(), main);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"about:exit", "about:cleanup", "main:enter",
                                                     "main:ready"}));

    director()->popScene(); // the bottom scene stays
    EXPECT_EQ(director()->getRunningScene(), main);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(DirectorTest, PopWithTransitionSlidesTheSceneBelowInFromTheLeft) {
    NamedScene* main = NamedScene::create("main");
    NamedScene* board = NamedScene::create("board");
    director()->runWithScene(main);
    director()->pushScene(board);
    takeCalls();

    director()->popSceneWithTransition(0.3f);
    EXPECT_TRUE(director()->isInTransition());
    // The popped scene leaves the count at once, though its cleanup and main's ready entry wait
    // for the end of the slide.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"board:exit", "main:enter"}));
    // The scene below starts one design width, 720, to the left and moves evenly: after 0.1 of 0.3
    // seconds a third is covered, leaving -480.
    EXPECT_FLOAT_EQ(main->getPositionX(), -720);

    step(0.1);
    EXPECT_NEAR(main->getPositionX(), -480, 1e-3);
    step(0.1);
    EXPECT_NE(director()->getRunningScene(), main);
    step(0.1);
    EXPECT_EQ(director()->getRunningScene(), main);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(main->getPosition(), (Point{0, 0}));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"board:cleanup", "main:ready"}));
}

TEST_F(DirectorTest, TouchesAreIgnoredWhileATransitionRuns) {
    struct Claimer : Layer {
        int began = 0;
        bool onTouchBegan(Touch*) override {
            ++began;
            return true;
        }
    };
    Scene* main = Scene::create();
    Claimer* layer = createAutoreleased<Claimer>();
    layer->setTouchEnabled(true);
    main->addChild(layer);
    director()->runWithScene(main);
    director()->pushScene(Scene::create());
    director()->popSceneWithTransition();
    // This touch begins and ends during the slide and must not be counted. The one after it comes
    // 0.3 seconds later, which has to cover the default duration, so began ends at 1.
    touches()->touchesBegan(1, {10, 10});
    touches()->touchesEnded(1, {10, 10});
    step(0.3);
    touches()->touchesBegan(2, {10, 10});
    EXPECT_EQ(layer->began, 1);
}

TEST_F(DirectorTest, SceneChangeDuringATransitionFinishesItFirst) {
    NamedScene* main = NamedScene::create("main");
    director()->runWithScene(main);
    director()->pushScene(NamedScene::create("board"));
    director()->popSceneWithTransition();
    step(0.1);
    takeCalls();
    // The push completes the running slide first: board is cleaned up and main becomes ready at
    // its final position, and only then does main exit for the new scene.
    director()->pushScene(NamedScene::create("settings"));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"board:cleanup", "main:ready", "main:exit",
                                                     "settings:enter", "settings:ready"}));
    EXPECT_EQ(main->getPosition(), (Point{0, 0}));
    EXPECT_EQ(director()->getSceneCount(), 2u);
}

// The layer's own onTouchEnded() removes the scene that owns the layer. The layer must therefore
// survive until its method returns, even when the stack held the last reference to that scene.
TEST_F(DirectorTest, ButtonHandlerMayLeaveItsOwnScene) {
    struct Case {
        const char* name;
        void (*leave)();
        double settle; // time for the change to finish
    };
    const Case cases[] = {
        {"pop", [] { Director::getInstance()->popScene(); }, 0},
        {"pop with the slide", [] { Director::getInstance()->popSceneWithTransition(0.3f); }, 0.3},
        {"replace", [] { Director::getInstance()->replaceScene(Scene::create()); }, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // SetUp() ran once for the whole test, so each case needs a fresh Director, and the reset
        // also drops the test clock.
        Director::reset();
        director()->setClock(&clock);
        Scene* main = Scene::create();
        director()->runWithScene(main);
        Scene* board = Scene::create();
        struct Back : Layer {
            void (*leave)() = nullptr;
            bool onTouchBegan(Touch*) override { return true; }
            void onTouchEnded(Touch*) override { leave(); }
        };
        Back* back = createAutoreleased<Back>();
        back->leave = test.leave;
        back->setTouchEnabled(true);
        board->addChild(back);
        director()->pushScene(board);
        step(0); // the board's only owner is now the stack
        tap({10, 10});
        step(test.settle);
        // Replacing swaps the top one of two scenes, so two remain; both pops leave main alone.
        EXPECT_EQ(director()->getSceneCount(), test.leave == cases[2].leave ? 2u : 1u);
        EXPECT_NE(director()->getRunningScene(), board);
        // Only board held a touch layer, so a delegate left here would be a registration that
        // outlived its scene.
        EXPECT_EQ(touches()->getDelegateCount(), 0u);
    }
}

TEST_F(DirectorTest, FramesReleaseWhatWasAutoreleasedAndKeepWhatIsOwned) {
    Scene* scene = runScene();
    RefPtr<Counted> owned = Counted::create();
    scene->addChild(Counted::create()); // owned by the scene
    for (int frame = 0; frame < 3; ++frame) {
        Counted::create(); // a throwaway each frame
        step(1.0 / 60);
        // The two are owned and the scene's child; the throwaway is gone by the end of its frame.
        EXPECT_EQ(Counted::alive, 2) << "frame " << frame;
    }
    // Earlier frames drained the pool's reference, so dropping this one destroys the object on the
    // spot.
    owned = nullptr;
    EXPECT_EQ(Counted::alive, 1);
    Director::reset();
    EXPECT_EQ(Counted::alive, 0) << "ending the scenes releases their nodes";
}

TEST_F(DirectorTest, ObjectsRetainedByActionsLiveUntilTheActionsEnd) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    {
        RefPtr<Counted> captured = Counted::create();
        // Once this block ends and the pool has drained, the lambda's copy of captured is what
        // keeps the object alive. At 0.2 seconds the callback runs and the sequence is finished,
        // and the object must go in that same frame.
        node->runAction(Sequence::create(DelayTime::create(0.2f),
                                         CallFunc::create([captured] { captured->setTag(1); })));
    }
    step(0.1);
    EXPECT_EQ(Counted::alive, 1);
    step(0.1);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(DirectorTest, TestClockNeverFallsBehindTheFrames) {
    EXPECT_DOUBLE_EQ(clock.now(), 0);
    step(0.25);
    EXPECT_DOUBLE_EQ(clock.now(), 0.25);
    clock.advance(0.25); // a test that moves time itself and passes the same dt
    // The clock already stands at 0.5, which is where this frame ends, so step() must not move it
    // on to 0.75.
    step(0.25);
    EXPECT_DOUBLE_EQ(clock.now(), 0.5);
    clock.advance(1.0);
    director()->stepFrame(); // the time the clock moved
    EXPECT_DOUBLE_EQ(clock.now(), 1.5);
}

TEST_F(DirectorTest, FrameRunsHostEventsThenInputThenUpdatesThenDraws) {
    Scene* scene = runScene();
    struct Updater : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
        void draw(Renderer&, const Transform&) override { log->push_back("draw"); }
    };
    Updater* node = createAutoreleased<Updater>();
    node->log = &calls;
    node->scheduleUpdate();
    scene->addChild(node);
    director()->setHostEventPump([&] { calls.push_back("host"); });
    director()->setInputPump([&] { calls.push_back("input"); });
    step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"host", "input", "update", "draw"}));
}

TEST_F(DirectorTest, PausedFramesMoveNothingNotEvenTheOneThatResumes) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveTo::create(1.0f, Point{100, 0}));
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    director()->pause();
    step(0.25, 4);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    // Back from the background: the host's event arrives in the frame whose
    // time went by while paused.
    director()->setHostEventPump([this] { director()->resume(); });
    // The pump resumes the director early in this frame, yet its 30 seconds belong to the pause.
    // If they counted, the one-second move would jump to 100 instead of staying at 25.
    step(30);
    director()->setHostEventPump(nullptr);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FLOAT_EQ(node->getPosition().x, 25);
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50);
}

TEST_F(DirectorTest, ResetLeavesACleanDirector) {
    runScene();
    director()->setDesignResolutionSize(100, 200);
    director()->pause();
    director()->pushScene(Scene::create());
    director()->popSceneWithTransition();
    Director::reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(director()->isInTransition());
    // This is the startup design size set by resetEngine(), not the 100 x 200 set above.
    EXPECT_EQ(director()->getVisibleSize(), (Size{720, 1280}));
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEnabled());
    // The director must let go of the fixture's clock, which is destroyed with the test.
    EXPECT_NE(director()->getClock(), &clock);
}

} // namespace
