/*
 * Drives a scroll view and a table view through simulated touches and stepped time, then checks
 * where the content ends up and what gets drawn. Both fixtures put their view in a running scene
 * and act as its delegate; the table's fixture is its data source too. Offsets are the container's
 * position in the view, so with 2400 of content in a 1280 view they run from -1120 (top shown) to
 * 0 (bottom shown). Animations and glides advance only when a test steps the clock, so a check
 * made before the next step sees the state at that very moment.
 */
#include "EngineTestSupport.h"
#include "RecordingRenderer.h"

#include "engine/ColorLayer.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/TableView.h"

#include <string>
#include <vector>

namespace {

class ScrollViewTest : public EngineTest, public ScrollViewDelegate {
protected:
    // The smallest offset depends on both the view size and the content size, so top is read after
    // both are set: 1280 - 2400 = -1120. Bouncing is off here, and a test that wants it turns it
    // on itself.
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        view = ScrollView::create({720, 1280});
        view->setContentSize({720, 2400});
        view->setBounceable(false);
        view->setDirection(ScrollViewDirection::Vertical);
        view->setDelegate(this);
        scene->addChild(view);
        top = view->minContainerOffset();
        view->setContentOffset(top);
    }
    // Counts changes of the offset from any source, those made by setContentOffset included, so
    // tests only ask whether it is above zero.
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    // A drag in `moves` steps of 1/60 s, then a pause of `pause` seconds
    // before the finger lifts.
    void drag(Point from, Point to, int moves, double pause) {
        // The clock is stepped before each move, which gives the drag a speed. With a pause of 0
        // that speed is still there at the release and starts a glide; a pause of 0.2 s lets it
        // die, so the offset stays where the finger left it.
        touches()->touchesBegan(1, from);
        for (int i = 1; i <= moves; ++i) {
            step(1.0 / 60);
            // The last step has a factor of exactly 1, so the finger is at the end point before
            // the pause begins. From y 600 to 900 in 6 moves it passes 650, 700 and so on up to
            // 900.
            touches()->touchesMoved(1, from + (to - from) * (float(i) / float(moves)));
        }
        step(pause);
        touches()->touchesEnded(1, to);
    }
    void settle() {
        // Gives up after 600 frames, 10 s of simulated time, so a scroll that never ends fails the
        // test and does not hang it.
        for (int i = 0; i < 600 && view->isScrolling(); ++i) {
            step(1.0 / 60);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(view->isScrolling());
    }

    Scene* scene = nullptr;
    // Plain pointer: the scene holds the view, so a test that removes it from the scene must keep
    // its own reference first.
    ScrollView* view = nullptr;
    Point top;
    int scrolls = 0;
};

TEST_F(ScrollViewTest, OffsetAfterADragIsWhereTheFingerTookIt) {
    EXPECT_EQ(top, (Point{0, -1120}));
    struct Case {
        const char* name;
        float by;
        float expected;
    };
    // The offset moves with the finger and is held between -1120 and 0. Up by 300 gives -1120 +
    // 300 = -820; down by 500 would give -1620 and up by 5000 would give 3880, so these end at the
    // nearer limit.
    const Case cases[] = {
        {"up by 300", 300, -820},
        {"down past the top stops there", -500, -1120},
        {"up past the bottom stops there", 5000, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        view->setContentOffset(top);
        drag({360, 600}, {360, 600 + test.by}, 6, 0.2);
        settle();
        EXPECT_EQ(view->getContentOffset(), (Point{0, test.expected}));
    }
    EXPECT_GT(scrolls, 0);
}

TEST_F(ScrollViewTest, SmallMovesAreNotADrag) {
    touches()->touchesBegan(1, {360, 600});
    // A move of 3 across and 5 up is about 5.8 units long, too short to count as a drag, so the
    // release must leave the offset as it was.
    touches()->touchesMoved(1, {363, 605});
    EXPECT_FALSE(view->isDragging());
    touches()->touchesEnded(1, {363, 605});
    EXPECT_EQ(view->getContentOffset(), top);
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, QuickReleaseGlidesOnThenStops) {
    drag({360, 400}, {360, 700}, 10, 0); // 30 units per frame at the end
    Point released = view->getContentOffset();
    EXPECT_EQ(released, (Point{0, -820}));
    EXPECT_TRUE(view->isScrolling());
    settle();
    // The glide has 820 units of room before the bottom edge, so its length is set by the slowing
    // alone. The estimate is 170, and the limits of 100 and 200 leave slack for how the release
    // speed is measured.
    float glided = view->getContentOffset().y - released.y;
    // Each frame keeps 85 % of the speed: about 30 · 0.85 / 0.15 in all.
    EXPECT_GT(glided, 100);
    EXPECT_LT(glided, 200);

    // A glide towards an edge stops there without going past.
    view->setContentOffset({0, -100});
    // The drag alone is longer than the 100 units left to the edge: -100 + 300 would be 200.
    // Neither the drag nor the speed at its end may leave the content beyond 0.
    drag({360, 400}, {360, 700}, 10, 0);
    settle();
    EXPECT_EQ(view->getContentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, AnimatedScrollLandsOnTimeAndATouchStopsIt) {
    view->setContentOffsetInDuration({0, -500}, 0.3f);
    step(0.1);
    // The way from -1120 to -500 is 620 long and is covered at an even speed, so 0.1 s of the 0.3
    // s makes a third of it: about -913.3.
    EXPECT_NEAR(view->getContentOffset().y, -1120 + 620.0f / 3, 1e-3);
    // Uses up the remaining 0.2 s. The end is compared exactly, so the animation must set its
    // target itself and not add up rounded steps.
    step(0.1, 2);
    EXPECT_EQ(view->getContentOffset(), (Point{0, -500}));
    EXPECT_FALSE(view->isScrolling());

    view->setContentOffset({0, -1000}, true);
    step(0.05);
    touches()->touchesBegan(1, {360, 600});
    // Read after the touch begins, since that is the moment the animation must stop. Half a second
    // more with the finger down may not move the content.
    Point held = view->getContentOffset();
    step(0.5);
    EXPECT_EQ(view->getContentOffset(), held);
    touches()->touchesEnded(1, {360, 600});
}

TEST_F(ScrollViewTest, ShortContentHangsFromTheTop) {
    // With content shorter than the view the range shrinks to one offset, 1280 - 480 = 800, which
    // puts the content's top edge at the view's. Drags either way must come back to it.
    view->setContentSize({720, 480});
    view->setContentOffset({0, 1280 - 480});
    drag({360, 600}, {360, 900}, 5, 0.2);
    settle();
    EXPECT_EQ(view->getContentOffset(), (Point{0, 800}));
    drag({360, 900}, {360, 300}, 5, 0.2);
    settle();
    EXPECT_EQ(view->getContentOffset(), (Point{0, 800}));
}

TEST_F(ScrollViewTest, BounceableOvershootsThenSpringsBack) {
    view->setBounceable(true);
    drag({360, 600}, {360, 300}, 5, 0.2); // down past the top by 300
    // Checked before any further step: -1120 - 300 = -1420, so the overshoot lasts through the 0.2
    // s pause while the finger is down. The way back to top begins only after the release.
    EXPECT_EQ(view->getContentOffset(), (Point{0, -1420}));
    settle();
    EXPECT_EQ(view->getContentOffset(), top);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOffStageAreNotTaken) {
    // The view now covers y 120 to 611 on screen. Its height allows offsets down to 491 - 2400 =
    // -1909, so -1120 has room on both sides and a drag wrongly taken would show.
    view->setViewSize({720, 491});
    view->setPosition(0, 120);
    // The finger enters the view on its way to y 600, but the place where the touch begins decides
    // who gets it.
    drag({360, 50}, {360, 600}, 5, 0.2); // starts below the view
    EXPECT_EQ(view->getContentOffset(), top);
    // Removing the view drops the scene's hold on it, and this reference keeps it alive for the
    // last check.
    RefPtr<ScrollView> keep(view);
    view->removeFromParent();
    drag({360, 300}, {360, 600}, 5, 0.2);
    EXPECT_EQ(view->getContentOffset(), top);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndDrawingIsClipped) {
    Node* row = Node::create();
    row->setPosition(0, 480);
    view->addChild(row);
    EXPECT_EQ(row->getParent(), view->getContainer());
    // The row's own 480 plus the container's offset of -1120 puts it at -640 on screen, which
    // shows that its position counts from the container.
    EXPECT_EQ(row->convertToWorldSpace({0, 0}), (Point{0, 480 - 1120}));

    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    view->setViewSize({720, 491});
    view->setPosition(0, 120);
    // A step of 0 draws a frame without letting time pass. The recorder holds what the latest
    // frame did, as the empty clip list after the second step relies on.
    step(0);
    EXPECT_EQ(renderer.clips, (std::vector<Rect>{{{0, 120}, {720, 491}}}));
    view->setClippingToBounds(false);
    step(0);
    EXPECT_TRUE(renderer.clips.empty());
}

// Rows of 240 down a 2400-high container: a clipping view visits the rows
// in or near what it shows (a quarter view beyond each edge), and every row
// when it does not clip.
TEST_F(ScrollViewTest, OnlyRowsNearTheViewAreVisitedWhileClipping) {
    struct Case {
        const char* name;
        bool clipping;
        bool atTop;
        std::vector<int> drawn;
    };
    // A quarter of the 1280 view is 320. At the top the container shows 1120 to 2400, widened to
    // 800: row 3 (720 to 960) reaches in and row 2 (480 to 720) does not. At the bottom it shows 0
    // to 1280, widened to 1600: row 6 starts at 1440, row 7 only at 1680.
    const std::vector<Case> cases = {
        {"clipped at the top", true, true, {3, 4, 5, 6, 7, 8, 9}},
        {"clipped at the bottom", true, false, {0, 1, 2, 3, 4, 5, 6}},
        {"not clipped", false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (int i = 0; i < 10; ++i) {
        Node* row = ColorLayer::create({255, 255, 255, 255}, 720, 240);
        row->setPosition(0, 240.0f * static_cast<float>(i));
        view->addChild(row);
    }
    // A node without an area may hold anything anywhere: always visited.
    Node* holder = Node::create();
    // The holder sits at the container's origin, so at the top offset its child lies at y -1120,
    // far outside the widened view. It is drawn there only because the holder itself has no size
    // to judge by.
    holder->addChild(ColorLayer::create({255, 255, 255, 255}, 10, 10));
    view->addChild(holder);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setClippingToBounds(c.clipping);
        view->setContentOffset(c.atTop ? top : view->maxContainerOffset());
        step(0);
        const float offset = view->getContentOffset().y;
        std::vector<int> drawn;
        bool holderDrawn = false;
        for (const Rect& rect : renderer.rects) {
            // The height tells the holder's child, 10 high, from the rows, which are 240 high.
            if (rect.size.height == 10) {
                holderDrawn = true;
            } else {
                // Turns a screen position back into a row number: at offset -1120 row 3 is drawn
                // at -400, and (-400 + 1120) / 240 = 3. The list keeps the drawing order, so the
                // comparison checks that as well.
                drawn.push_back(static_cast<int>((rect.getMinY() - offset) / 240));
            }
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_TRUE(holderDrawn);
    }
}

// --- table view ---

class Cell : public TableViewCell {
public:
    static Cell* create() { return createAutoreleased<Cell>(); }
};

// Answers the table's questions and records its reports. The table asks for rows when it is made
// or reloaded, so a test sets the number before makeTable or calls reloadData after changing it.
class TableViewTest : public EngineTest, public TableViewDataSource, public TableViewDelegate {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    size_t numberOfCellsInTableView(TableView*) override { return rows; }
    Size tableCellSizeForIndex(TableView*, size_t) override { return {720, 100}; }
    // Hands out a new cell for each request and never an old one, so made is the number of
    // requests.
    TableViewCell* tableCellAtIndex(TableView*, size_t) override {
        ++made;
        return Cell::create();
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    TableView* makeTable() {
        TableView* table = TableView::create(this, {720, 491});
        table->setPosition(0, 120);
        table->setBounceable(false);
        table->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
        table->setDelegate(this);
        scene->addChild(table);
        return table;
    }
    Scene* scene = nullptr;
    size_t rows = 3;
    int made = 0;
    std::vector<size_t> touched;
};

TEST_F(TableViewTest, RowsFillTopDownFromTheTopOfTheView) {
    TableView* table = makeTable();
    ASSERT_EQ(table->getNumberOfCells(), 3u);
    // Row i's top edge, on screen.
    for (size_t i = 0; i < 3; ++i) {
        // The table covers y 120 to 611, and a cell's top edge is at 100 in its own space. The
        // tops are therefore at 611, 511 and 411, although three rows fill only 300 of the 491.
        SCOPED_TRACE(i);
        TableViewCell* cell = table->cellAtIndex(i);
        EXPECT_EQ(cell->getIdx(), i);
        EXPECT_EQ(cell->convertToWorldSpace({0, 100}).y, 611 - 100.0f * i);
    }
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
}

TEST_F(TableViewTest, ReloadMakesEveryRowAgain) {
    TableView* table = makeTable();
    // Holds the first cell past the reload, so that its missing parent can be checked afterwards.
    RefPtr<TableViewCell> old = table->cellAtIndex(0);
    rows = 5;
    made = 0;
    table->reloadData();
    // Five and not two: the three rows already there are asked for again. The content becomes 5 ×
    // 100 = 500 high, 9 more than the view, so the top is shown at offset 491 - 500 = -9.
    EXPECT_EQ(made, 5);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 5u);
    EXPECT_EQ(table->getContentSize(), (Size{720, 500}));
    EXPECT_EQ(table->getContentOffset(), (Point{0, -9}));
}

TEST_F(TableViewTest, TapOnARowTellsTheDelegateAndADragDoesNot) {
    makeTable();
    tap({360, 611 - 150}); // middle of row 1
    EXPECT_EQ(touched, std::vector<size_t>{1});
    touches()->touchesBegan(2, {360, 500});
    // Both ends of this touch lie on rows, so the 60 units of movement are what keeps it from
    // being a tap.
    touches()->touchesMoved(2, {360, 560});
    touches()->touchesEnded(2, {360, 560});
    EXPECT_EQ(touched.size(), 1u);
    tap({360, 50}); // below the table
    EXPECT_EQ(touched.size(), 1u);
}

TEST_F(TableViewTest, EmptyTableHasNoRows) {
    rows = 0;
    TableView* table = makeTable();
    EXPECT_EQ(table->getNumberOfCells(), 0u);
    // Inside the table's area but with no row under it, so there is no cell to report.
    tap({360, 300});
    EXPECT_TRUE(touched.empty());
}

} // namespace
