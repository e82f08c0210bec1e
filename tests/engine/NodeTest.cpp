/*
 * Exercises the node tree: child order, drawing, tags, entering and leaving the running scene,
 * pausing and clean-up, and the mapping between a node's space and its parent's. Probe nodes write
 * their calls to the journal kept by JournalTest, and the tests compare that list with the
 * expected order. Nodes come out of create autoreleased, so a test that steps a frame while a node
 * is off the tree must hold it in a RefPtr.
 */
#include "EngineTestSupport.h"

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/headless/HeadlessRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A node that writes its enter, exit and draw calls to the journal and can
// run a hook from its onEnter.
class Probe : public Node {
public:
    static Probe* create(std::string name) {
        Probe* probe = createAutoreleased<Probe>();
        probe->name = std::move(name);
        return probe;
    }
    // The base call comes first and brings the children in, so a child's note lands before its
    // parent's. The hook runs last, after this node's own note.
    void onEnter() override {
        Node::onEnter();
        note("enter");
        if (onEnterHook) {
            onEnterHook();
        }
    }
    void onExit() override {
        Node::onExit();
        note("exit");
    }
    void draw(Renderer&, const Transform&) override { note("draw"); }

    std::string name;
    std::function<void()> onEnterHook;

private:
    void note(const char* what) { JournalTest::note(name + ":" + what); }
};

class NodeTest : public JournalTest {
protected:
    // The cast is unchecked, so parent may hold nothing but Probe children.
    std::vector<std::string> childNames(const Node* parent) {
        std::vector<std::string> names;
        for (const auto& child : parent->getChildren()) {
            names.push_back(static_cast<Probe*>(child.get())->name);
        }
        return names;
    }
};

TEST_F(NodeTest, ChildrenAreKeptInZThenArrivalOrderAndDrawnSo) {
    Probe* parent = Probe::create("parent");
    parent->addChild(Probe::create("a"), 1);
    parent->addChild(Probe::create("b"), -1);
    parent->addChild(Probe::create("c"), 1);
    parent->addChild(Probe::create("d"));
    Probe* e = Probe::create("e");
    parent->addChild(e, 0);
    // Lower z comes first and equal z keeps the order of arrival; d was added without a z and
    // sorts with e at 0.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "e", "a", "c"}));

    // A reordered child is the latest arrival of its new z.
    e->setZOrder(1);
    // The order is b, d, a, c, e at this point, so index 2 is a. Setting the z it already has
    // still counts as a new arrival.
    parent->getChildren()[2]->setZOrder(1); // "a" moves behind "e"
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "d", "c", "e", "a"}));

    HeadlessRenderer renderer;
    parent->visit(renderer, Transform::identity());
    // Children with a negative z are drawn before their parent and the rest after it, which puts b
    // ahead of parent.
    EXPECT_EQ(calls, (std::vector<std::string>{"b:draw", "parent:draw", "d:draw", "c:draw",
                                               "e:draw", "a:draw"}));
}

TEST_F(NodeTest, HiddenSubtreesAreNotDrawn) {
    Probe* parent = Probe::create("parent");
    Probe* child = Probe::create("child");
    parent->addChild(child);
    child->addChild(Probe::create("grandchild"));
    child->setVisible(false);
    HeadlessRenderer renderer;
    parent->visit(renderer, Transform::identity());
    EXPECT_EQ(calls, std::vector<std::string>{"parent:draw"});
}

TEST_F(NodeTest, TreeRefusesCyclesAndSecondParents) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    // A refused addChild leaves the existing links as they were, so the checks below only need to
    // look at the final tree.
    grandchild->addChild(root);           // would make a cycle
    child->addChild(child);               // itself
    Node::create()->addChild(grandchild); // already has a parent
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(grandchild->getParent(), child);
    EXPECT_EQ(child->getChildrenCount(), 1u);
}

TEST_F(NodeTest, TagsDefaultToMinusOneAndAreKeptUnlessGiven) {
    Node* parent = Node::create();
    Node* plain = Node::create();
    Node* tagged = Node::create();
    tagged->setTag(7);
    EXPECT_EQ(plain->getTag(), -1);
    parent->addChild(plain);
    parent->addChild(tagged, 2);
    Node* given = Node::create();
    parent->addChild(given, 0, 1000);
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByTag(1000), given);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);
    parent->removeChildByTag(1000);
    EXPECT_EQ(parent->getChildByTag(1000), nullptr);
    EXPECT_EQ(given->getParent(), nullptr);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    Scene* scene = runScene();
    Probe* parent = Probe::create("parent");
    Probe* child = Probe::create("child");
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    // Nothing is noted while the subtree stands outside the scene, and in both directions the
    // child comes before its parent.
    EXPECT_EQ(calls, (std::vector<std::string>{"child:enter", "parent:enter", "child:exit",
                                               "parent:exit"}));
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersWithoutItPausesThem) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->runAction(MoveBy::create(1, {100, 0}));
    node->schedule([&](float) { ++ticks; }, 0, "tick");

    // A quarter of the one second move covers 25 of its 100 units, and a timer with interval 0
    // fires once per frame.
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    EXPECT_EQ(ticks, 1);

    // The scene gives up its reference on removal, so without keep the node would be destroyed and
    // the lines below would use a dead pointer.
    RefPtr<Node> keep(node);
    node->removeFromParentAndCleanup(false);
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 25) << "paused off stage";
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    scene->addChild(node);
    // Time spent off stage is not made up: 0.25 s before and 0.25 s after give 50, not 75.
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50) << "resumed on stage";
    EXPECT_EQ(ticks, 2);

    node->removeFromParent(); // with clean-up
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    scene->addChild(node);
    step(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    EXPECT_EQ(ticks, 2);
}

TEST_F(NodeTest, EnteringChildMayRemoveItselfAndItsSiblings) {
    Scene* scene = runScene();
    Probe* parent = Probe::create("parent");
    Probe* first = Probe::create("first");
    Probe* second = Probe::create("second");
    Probe* third = Probe::create("third");
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(third);
    // This runs while parent is still bringing its children in, so the list changes under that
    // walk. second is gone before its turn and never enters, third still gets its turn, and late
    // enters once, neither missed nor entered twice. The removed probes stay valid for the
    // captured pointers because no frame is stepped after they are created.
    first->onEnterHook = [&] {
        parent->removeChild(second);
        first->removeFromParent();
        parent->addChild(Probe::create("late"));
    };
    scene->addChild(parent);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"third", "late"}));
    EXPECT_TRUE(third->isRunning());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "second:enter"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late:enter"), 1);
}

struct BoxCase {
    const char* name;
    Point anchor;
    Size size;
    Point position;
    // The rotation is in degrees and turns clockwise.
    float scaleX, scaleY, rotation;
    Rect expected;
};

class BoundingBoxTest : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, BoxInParentSpace) {
    const BoxCase& test = GetParam();
    Node* node = Node::create();
    node->setAnchorPoint(test.anchor);
    node->setContentSize(test.size);
    node->setPosition(test.position);
    node->setScaleX(test.scaleX);
    node->setScaleY(test.scaleY);
    node->setRotation(test.rotation);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), test.expected.getMinX(), 1e-3);
    EXPECT_NEAR(box.getMinY(), test.expected.getMinY(), 1e-3);
    EXPECT_NEAR(box.size.width, test.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, test.expected.size.height, 1e-3);
}

// A centred 164 by 186 box at {72, 172} starts at 72 - 82 = -10 and 172 - 93 = 79. A clockwise
// quarter turn takes {x, y} to {y, -x}, so in the last case the far corner {10, 20} lands on {20,
// -10} and the box hangs below the origin.
INSTANTIATE_TEST_SUITE_P(
    Geometry, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"origin anchor", {0, 0}, {100, 50}, {10, 20}, 1, 1, 0, {{10, 20}, {100, 50}}},
        BoxCase{
            "centre anchor", {0.5f, 0.5f}, {164, 186}, {72, 172}, 1, 1, 0, {{-10, 79}, {164, 186}}},
        BoxCase{"scaled about the anchor",
                {0.5f, 0.5f},
                {100, 100},
                {0, 0},
                1.3f,
                0.5f,
                0,
                {{-65, -25}, {130, 50}}},
        BoxCase{"quarter turn", {0.5f, 0.5f}, {100, 40}, {0, 0}, 1, 1, 90, {{-20, -50}, {40, 100}}},
        BoxCase{"turn about a corner", {0, 0}, {10, 20}, {0, 0}, 1, 1, 90, {{0, -10}, {20, 10}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the spaces have to go.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(NodeTest, ClockwiseRotationAndSpaceConversionRoundTrip) {
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setContentSize({10, 10});
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(5, 5);
    inner->setRotation(90);
    outer->addChild(inner);

    // Inner's right edge midpoint, turned clockwise, points down.
    Point world = inner->convertToWorldSpace({10, 5});
    // The point lies 5 to the right of the anchor, which the turn makes 5 below it: {5, 0} in
    // outer's space. Doubled and moved by {100, 200}, that is {110, 200}.
    EXPECT_NEAR(world.x, 110, 1e-3);
    EXPECT_NEAR(world.y, 200, 1e-3);
    Point back = inner->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
}

TEST_F(NodeTest, VisibleOnStageNeedsEveryAncestorShown) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isVisibleOnStage()) << "not running";
    scene->addChild(parent);
    EXPECT_TRUE(child->isVisibleOnStage());
    parent->setVisible(false);
    EXPECT_FALSE(child->isVisibleOnStage());
}

} // namespace
