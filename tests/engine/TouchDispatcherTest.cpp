/*
 * Feeds touches and back-key presses into the dispatcher and checks who hears them, in which
 * order, and what happens when handlers change the scene while a touch is being delivered.
 * Recorder layers append each call to the shared journal `calls` as name, event and x position, so
 * most tests compare one list of strings. A touch is followed by its id from began through moved
 * to ended or cancelled, and only layers that claimed it at began hear the rest.
 */
#include "EngineTestSupport.h"

#include "engine/Layer.h"
#include "engine/Touch.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A layer that writes every touch call to the journal and answers
// onTouchBegan with `claims`.
class Recorder : public Layer {
public:
    static Recorder* create(std::string name, bool claims) {
        Recorder* layer = createAutoreleased<Recorder>();
        layer->name = std::move(name);
        layer->claims = claims;
        return layer;
    }
    bool onTouchBegan(Touch* touch) override {
        note("began", touch);
        // Runs after the note, so a hook already finds its own call in the journal. One test
        // counts on that.
        if (onBegan) {
            onBegan();
        }
        return claims;
    }
    void onTouchMoved(Touch* touch) override { note("moved", touch); }
    void onTouchEnded(Touch* touch) override {
        note("ended", touch);
        if (onEnded) {
            onEnded();
        }
    }
    void onTouchCancelled(Touch* touch) override { note("cancelled", touch); }
    void keyBackClicked() override { JournalTest::note(name + ":back"); }

    std::string name;
    bool claims = false;
    std::function<void()> onBegan;
    std::function<void()> onEnded;

private:
    void note(const char* what, Touch* touch) {
        // The position is cut to a whole number, so tests use whole x values to tell touches
        // apart.
        JournalTest::note(name + ":" + what + "@" + std::to_string(int(touch->getLocation().x)));
    }
};

class TouchDispatcherTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        scene = runScene();
    }
    // Priority, swallowing and enabling are set before the layer joins the scene. Layers of equal
    // priority are called latest first, so the order of calls to this helper matters.
    Recorder* add(const std::string& name, int priority, bool claims, bool swallows) {
        Recorder* layer = Recorder::create(name, claims);
        layer->setTouchPriority(priority);
        layer->setSwallowsTouches(swallows);
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        return layer;
    }
    Scene* scene = nullptr;
};

TEST_F(TouchDispatcherTest, PriorityThenLatestRegisteredFirstWithClaimAndSwallow) {
    struct Case {
        const char* name;
        bool menuSwallows;
        std::vector<std::string> expected;
    };
    // With swallowing off, all three layers see began: menu by its priority, then newer before
    // older. Newer does not claim, so moved and ended reach only menu and older.
    const Case cases[] = {
        {"menu swallows what it claims", true, {"menu:began@5", "menu:moved@6", "menu:ended@7"}},
        {"a claim without swallowing passes the touch on",
         false,
         {"menu:began@5", "newer:began@5", "older:began@5", "menu:moved@6", "older:moved@6",
          "menu:ended@7", "older:ended@7"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The layers of the previous case must go first, or they would answer these touches too.
        scene->removeAllChildren();
        calls.clear();
        add("older", 0, true, false);
        add("newer", 0, false, false); // looks, never claims
        add("menu", TouchDispatcher::kMenuHandlerPriority, true, test.menuSwallows);
        touches()->touchesBegan(1, {5, 0});
        touches()->touchesMoved(1, {6, 0});
        touches()->touchesEnded(1, {7, 0});
        EXPECT_EQ(calls, test.expected);
        EXPECT_EQ(touches()->getActiveTouchCount(), 0u);
    }
}

// Keeps what the touch said at its end.
class Reader : public Layer {
public:
    // Copied out at the end of the touch for the test to compare afterwards.
    Point start, previous, now;
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchEnded(Touch* touch) override {
        start = touch->getStartLocation();
        previous = touch->getPreviousLocation();
        now = touch->getLocation();
    }
};

TEST_F(TouchDispatcherTest, TouchKnowsWhereItStartedAndWhereItWas) {
    Reader* reader = createAutoreleased<Reader>();
    reader->setTouchEnabled(true);
    scene->addChild(reader);
    touches()->touchesBegan(5, {1, 2});
    touches()->touchesMoved(5, {3, 4});
    touches()->touchesEnded(5, {6, 8});
    EXPECT_EQ(reader->start, (Point{1, 2}));
    // The previous location is that of the last move, (3,4), not the start.
    EXPECT_EQ(reader->previous, (Point{3, 4}));
    EXPECT_EQ(reader->now, (Point{6, 8}));
}

TEST_F(TouchDispatcherTest, DelegateRemovedDuringDispatchIsNotCalledAfterwards) {
    Recorder* first = add("first", -1, true, false);
    Recorder* second = add("second", 0, true, false);
    // With priority -1 first is called ahead of second, so second is switched off after the
    // dispatch has begun but before its turn. It must then hear neither this began nor the later
    // end.
    first->onBegan = [&] { second->setTouchEnabled(false); };
    touches()->touchesBegan(1, {0, 0});
    touches()->touchesEnded(1, {0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:began@0", "first:ended@0"}));
}

TEST_F(TouchDispatcherTest, HandlerMayRemoveNodesIncludingItselfDuringDispatch) {
    Recorder* killer = add("killer", -1, true, false);
    Recorder* victim = add("victim", 0, true, false);
    // Victim has claimed the touch and still gets no ended, because it is gone before its turn.
    // The running function is itself a member of killer, so freeing killer at once would destroy
    // the code's own captures in mid-call.
    killer->onEnded = [&] {
        victim->removeFromParent();
        killer->removeFromParent(); // its last owner: kept alive until it returns
    };
    touches()->touchesBegan(1, {0, 0});
    touches()->touchesEnded(1, {0, 0});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"killer:began@0", "victim:began@0", "killer:ended@0"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(touches()->getDelegateCount(), 0u);
    director()->stepFrame(0); // both die here; nothing may reach them later
    touches()->touchesBegan(2, {0, 0});
    touches()->touchesEnded(2, {0, 0});
    // Still the three calls of the first touch: a new touch finds no one.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TouchDispatcherTest, DelegateAddedDuringDispatchWaitsForTheNextTouch) {
    Recorder* first = add("first", 0, false, false);
    first->onBegan = [&] {
        // The journal holds one entry only during the very first began, so the layer is added
        // once. By the second touch the count is higher, and there the added layer, registered
        // later, is called before first.
        if (calls.size() == 1) {
            add("added", 0, true, false);
        }
    };
    touches()->touchesBegan(1, {0, 0});
    touches()->touchesEnded(1, {0, 0});
    touches()->touchesBegan(2, {9, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:began@0", "added:began@9", "first:began@9"}));
}

TEST_F(TouchDispatcherTest, LayersHearTouchesOnlyWhileOnStageAndEnabled) {
    Recorder* layer = add("layer", 0, true, false);
    layer->setTouchEnabled(true); // twice: still one registration
    EXPECT_EQ(touches()->getDelegateCount(), 1u);
    // Holds a reference across the removal so that the same layer can be added again.
    RefPtr<Recorder> keep(layer);
    layer->removeFromParent();
    touches()->touchesBegan(1, {0, 0});
    scene->addChild(layer);
    touches()->touchesBegan(2, {1, 0});
    layer->setTouchEnabled(false);
    touches()->touchesBegan(3, {2, 0});
    // Touch 1 comes while the layer is off stage and touch 3 after it was disabled, which leaves
    // only touch 2 at x 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"layer:began@1"}));
}

TEST_F(TouchDispatcherTest, CancelGoesToTheClaimersAndUnknownTouchesAreIgnored) {
    add("layer", 0, true, false);
    // Touch 9 never began, so its move and end have no claimer to go to.
    touches()->touchesMoved(9, {1, 0});
    touches()->touchesEnded(9, {1, 0});
    touches()->touchesBegan(1, {2, 0});
    touches()->touchesCancelled(1);
    // The cancel has already finished touch 1, so this end counts as unknown. The cancel carries
    // no position of its own and reports the last one, x 2.
    touches()->touchesEnded(1, {3, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"layer:began@2", "layer:cancelled@2"}));
}

TEST_F(TouchDispatcherTest, BackKeyGoesToTheTopMostKeypadLayerOfTheRunningScene) {
    Recorder* screen = add("screen", 0, false, false);
    Recorder* dialog = Recorder::create("dialog", false);
    // Screen is already on stage when its keypad is switched on, while dialog is switched on
    // before it is added. Both orders have to work.
    screen->setKeypadEnabled(true);
    EXPECT_TRUE(touches()->keyBack());
    dialog->setKeypadEnabled(true);
    scene->addChild(dialog, 10);
    EXPECT_TRUE(touches()->keyBack());
    dialog->removeFromParent();
    Scene* other = Scene::create();
    director()->pushScene(other);
    // False means that no layer took the key. The pushed scene has no keypad layer, and the press
    // must not fall through to the scene underneath.
    EXPECT_FALSE(touches()->keyBack()) << "the screen below is off stage";
    director()->popScene();
    EXPECT_TRUE(touches()->keyBack());
    EXPECT_EQ(calls, (std::vector<std::string>{"screen:back", "dialog:back", "screen:back"}));
}

} // namespace
