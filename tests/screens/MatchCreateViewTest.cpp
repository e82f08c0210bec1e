/*
 * Drives the screen that starts a match, either with a recent opponent from a list or with anyone
 * through the play-now button. Taps go in as screen touches, and the results are read from the
 * messages sent, the recorded events, the floating messages and the view's busy flag. That flag
 * ties the two ways together: once it is set, recent opponents are ignored. The progress overlay
 * is a shared object that outlives a screen, so tests that bring it up hide it before they end.
 */
#include "SecondaryScreenFixture.h"

#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/SpriteFrameCache.h"
#include "screens/MatchCreateView.h"
#include "ui/ProgressView.h"

namespace {

class MatchCreateViewTest : public SecondaryScreenFixture {
protected:
    // Clears the host calls made while opening, so a test sees only what its own actions cause.
    MatchCreateView* open() {
        MatchCreateView* view = MatchCreateView::create();
        push(view->getScene());
        host.clearCalls();
        return view;
    }
    // The cast is unchecked and relies on the table holding only PlayersViewCell rows.
    static PlayersViewCell* row(MatchCreateView* view, size_t index) {
        return static_cast<PlayersViewCell*>(view->getPlayersTable()->cellAtIndex(index));
    }
    static bool shows(const Sprite* sprite, const char* frame) {
        return sprite->getDisplayFrame() ==
               SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
};

struct ScreenSize {
    float width;
    float height;
};

// The base fixture is already a gtest fixture, so the parameter comes in through
// WithParamInterface, which adds no second test base.
class MatchCreateViewLayoutTest : public MatchCreateViewTest,
                                  public testing::WithParamInterface<ScreenSize> {};

TEST_P(MatchCreateViewLayoutTest, PlacesEveryElementFromTheVisibleSize) {
    const float w = GetParam().width;
    const float h = GetParam().height;
    Director::getInstance()->setDesignResolutionSize(w, h);
    MatchCreateView* view = MatchCreateView::create();
    push(view->getScene());
    EXPECT_EQ(view->getColor4B(), (Color4B{224, 224, 224, 255}));

    // Children in the order they were built: back, header, play now, caption, list.
    const auto& children = view->getChildren();
    ASSERT_EQ(children.size(), 5u);
    struct Expected {
        Point position;
        Size size;
    };
    // Most places hang on the middle or top of the screen, but the list starts at a fixed y of
    // 120. With a height of 1280 it is 1280 - 789 = 491 high and ends at y 611, below the caption
    // at 640. The caption's empty size means that its size is not compared.
    const Expected expected[] = {
        {{40, h - 80}, {100, 100}},         {{w / 2, h / 2 + 400}, {172, 172}},
        {{w / 2, h / 2 + 150}, {407, 115}}, {{w / 2, h / 2}, {}},
        {{0, 120}, {w, h - 789}},
    };
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->getPosition(), expected[i].position);
        if (expected[i].size.width > 0) {
            // For the list the visible window is what matters, so its view size is compared
            // instead of the node's content size.
            Size size =
                i == 4 ? view->getPlayersTable()->getViewSize() : children[i]->getContentSize();
            EXPECT_EQ(size, expected[i].size);
        }
    }
    EXPECT_EQ(children[2].get(), view->getPlayNowButton());
    auto* caption = dynamic_cast<Label*>(children[3].get());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "RECENT PLAYERS");
    EXPECT_EQ(caption->getFontName(), "androgynetb.ttf");
    EXPECT_EQ(caption->getFontSize(), 50);
    EXPECT_EQ(caption->getColor(), (Color3B{133, 133, 133}));

    Sprite* avatar = view->getAvatarSprite();
    EXPECT_EQ(avatar->getParent(), children[1].get());
    // Given in the header's own coordinates: 86 is half of its 172, which centres the avatar.
    EXPECT_EQ(avatar->getPosition(), (Point{86, 86}));
    EXPECT_EQ(avatar->getContentSize(), (Size{119, 119}));
    EXPECT_TRUE(shows(avatar, "head_8.png"));

    TableView* table = view->getPlayersTable();
    EXPECT_FALSE(table->isBounceable());
    EXPECT_EQ(table->getVerticalFillOrder(), TableViewVerticalFillOrder::TopDown);
    EXPECT_FALSE(view->getIsProcessing());
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchCreateViewLayoutTest,
                         testing::Values(ScreenSize{720, 1280}, ScreenSize{640, 1136}));

TEST_F(MatchCreateViewTest, ListsTheRecentOpponentsTopDownNumberedFromZero) {
    // No sign-in here: the list is filled from the stored opponents without a connection.
    storeOpponents({"Pia", "Quin", "Rolf"});
    MatchCreateView* view = open();
    ASSERT_EQ(view->getPlayersTable()->getNumberOfCells(), 3u);
    const char* titles[] = {"0. Pia", "1. Quin", "2. Rolf"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PlayersViewCell* cell = row(view, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getDelegate(), view);
        ControlButton* title = cell->getTitleButton();
        for (ControlState state :
             {ControlState::Normal, ControlState::Highlighted, ControlState::Selected}) {
            EXPECT_EQ(title->getTitleForState(state), titles[i]);
            EXPECT_EQ(title->getTitleColorForState(state), (Color3B{48, 35, 37}));
        }
        // Row i spans y 611 - 100 i down to 511 - 100 i, just under the caption.
        const float middle = 561 - 100 * static_cast<float>(i);
        // The list's top is 120 + 491 = 611 and a row is 100 high, so row 0 is centred at 561 and
        // row 2 at 361.
        EXPECT_EQ(centreOf(cell->getHeadButton()), (Point{240, middle}));
        EXPECT_EQ(cell->getHeadButton()->getContentSize(), (Size{50, 50}));
        // Measured inside the cell: 10 up and 80 high puts the middle at 50, half the row's
        // height.
        EXPECT_EQ(title->getBoundingBox().origin, (Point{290, 10}));
        EXPECT_EQ(title->getContentSize(), (Size{400, 80}));
        EXPECT_EQ(title->getTitleLabel()->getHorizontalAlignment(), TextHAlignment::Left);
        EXPECT_EQ(centreOf(title).y, middle);
    }
}

TEST_F(MatchCreateViewTest, NoRecentOpponentsGivesAnEmptyListAndAWorkingScreen) {
    signIn();
    MatchCreateView* view = open();
    EXPECT_EQ(view->getPlayers()->count(), 0u);
    EXPECT_EQ(view->getPlayersTable()->getNumberOfCells(), 0u);
    tap(Point{360, 400}); // where the list would be
    EXPECT_TRUE(sent().empty());
    // An empty list must not leave the screen busy, so play now still sends its request.
    tapNode(view->getPlayNowButton());
    EXPECT_EQ(sent().size(), 1u);
}

// Both buttons of a row start the same match.
class RecentOpponentTapTest : public MatchCreateViewTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter picks the button, so the same test body runs once for the title and once for
    // the head.
    ControlButton* buttonOf(PlayersViewCell* cell) {
        return GetParam() ? cell->getHeadButton() : cell->getTitleButton();
    }
};

TEST_P(RecentOpponentTapTest, AsksForAMatchWithThatPlayerOnceAndShowsTheOverlay) {
    storeOpponents({"Pia", "Quin", "Rolf"});
    signIn();
    MatchCreateView* view = open();

    tapNode(buttonOf(row(view, 1)));
    EXPECT_EQ(events(), std::vector<std::string>{"recent_player;"});
    ASSERT_EQ(sent().size(), 1u);
    // Row 1 is Quin, counting from zero. The request names that one player and carries the method
    // "player", where play now sends an empty list and "auto".
    EXPECT_NE(sent()[0].find(R"("opponent_user_id":["id-Quin"],"create_method":"player")"),
              std::string::npos)
        << sent()[0];
    EXPECT_TRUE(view->getIsProcessing());
    // Stops the test here on null, since the next lines go through the pointer.
    ASSERT_NE(ProgressView::getShared(), nullptr);
    EXPECT_EQ(ProgressView::getShared()->getParent(), view);
    EXPECT_TRUE(ProgressView::getShared()->getIsAnimating());

    // The overlay lets touches through; the busy flag turns them away.
    // So does the play-now button, out of sight under the overlay.
    tapNode(buttonOf(row(view, 0)));
    tapNode(buttonOf(row(view, 1)));
    tapNode(view->getPlayNowButton());
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(events().size(), 1u);
    ProgressView::hiden();
}

// Bool() gives false and then true; the lambda turns them into readable test name endings.
INSTANTIATE_TEST_SUITE_P(Buttons, RecentOpponentTapTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Head" : "Title";
                         });

TEST_F(MatchCreateViewTest, RecentOpponentWhileDisconnectedSaysSoAndStaysIdle) {
    storeOpponents({"Pia"});
    MatchCreateView* view = open();
    tapNode(row(view, 0)->getTitleButton());
    EXPECT_EQ(floatingMessages(view), std::vector<std::string>{"Connect to server error"});
    EXPECT_TRUE(sent().empty());
    // The connection is checked before the event is recorded. Play now differs: it records its
    // event even when disconnected.
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(view->getIsProcessing());

    // Once connected and signed in, the same row works.
    signIn();
    tapNode(row(view, 0)->getTitleButton());
    EXPECT_EQ(sent().size(), 1u);
    ProgressView::hiden();
}

TEST_F(MatchCreateViewTest, RowsScrolledOutOfTheListCannotBePressed) {
    storeOpponents({"A", "B", "C", "D", "E", "F", "G"});
    signIn();
    MatchCreateView* view = open();
    TableView* table = view->getPlayersTable();
    // Seven rows of 100 in a 491-high window: the last one lies below it,
    // clipped away over the bottom of the screen.
    ControlButton* hidden = row(view, 6)->getHeadButton();
    // Row 6 is centred at 561 - 600 = -39, well under the list's lower edge at 120. Its button
    // still exists as a node, so only the clipping can turn the touch away.
    ASSERT_LT(centreOf(hidden).y, 120);
    tapNode(hidden);
    EXPECT_TRUE(sent().empty());

    // Scrolls to the end of the list, which lifts row 6 into the window. The same button pointer
    // is then tapped again, so the refusal above came from its place and not from the button.
    table->setContentOffset(table->maxContainerOffset());
    step(0);
    ASSERT_GT(centreOf(hidden).y, 120);
    tapNode(hidden);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find(R"("opponent_user_id":["id-G"])"), std::string::npos);
    ProgressView::hiden();
}

TEST_F(MatchCreateViewTest, PlayNowAsksForAnyOpponentOnceThenNoLongerReacts) {
    signIn();
    MatchCreateView* view = open();
    tapNode(view->getPlayNowButton());
    EXPECT_EQ(events(), std::vector<std::string>{"auto_match;"});
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find(R"("opponent_user_id":[],"create_method":"auto")"), std::string::npos);
    // Disabled only once the request is out; when disconnected the button stays enabled for
    // another try.
    EXPECT_FALSE(view->getPlayNowButton()->isEnabled());
    EXPECT_TRUE(view->getIsProcessing());

    tapNode(view->getPlayNowButton());
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(MatchCreateViewTest, PlayNowWhileDisconnectedKeepsSearchingAndIgnoresRecentOpponents) {
    storeOpponents({"Pia"});
    MatchCreateView* view = open();
    Sprite* avatar = view->getAvatarSprite();
    tapNode(view->getPlayNowButton());
    EXPECT_EQ(events(), std::vector<std::string>{"auto_match;"});
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(floatingMessages(view), std::vector<std::string>{"Connect to server error"});
    EXPECT_TRUE(view->getPlayNowButton()->isEnabled());
    // Unlike a failed tap on a recent opponent, a failed play now leaves the screen busy and the
    // avatar animation running.
    EXPECT_TRUE(view->getIsProcessing());

    // head_0 ... head_8, 0.2 s each, round and round.
    const char* frames[] = {"head_0.png", "head_1.png", "head_2.png", "head_3.png", "head_4.png",
                            "head_5.png", "head_6.png", "head_7.png", "head_8.png", "head_0.png"};
    for (const char* frame : frames) {
        SCOPED_TRACE(frame);
        // Looks 1/60 s into each frame's slot and then steps over the rest, which keeps the check
        // off the moment of change. Ten rounds of 0.2 s go one past the nine frames, so the last
        // one proves the wrap to head_0.
        step(1.0 / 60);
        EXPECT_TRUE(shows(avatar, frame));
        step(0.2 - 1.0 / 60);
    }

    // A second press restarts the one animation instead of adding another.
    tapNode(view->getPlayNowButton());
    EXPECT_EQ(avatar->getNumberOfRunningActions(), 1u);
    // One message for each press: the busy flag does not hold back play now itself.
    EXPECT_EQ(floatingMessages(view).size(), 2u);

    // Connected now, but the screen is busy: a recent opponent is ignored.
    signIn();
    tapNode(row(view, 0)->getTitleButton());
    EXPECT_TRUE(sent().empty());
}

// The back button and the back key leave the same way.
class MatchCreateViewBackTest : public MatchCreateViewTest,
                                public testing::WithParamInterface<bool> {};

TEST_P(MatchCreateViewBackTest, SlidesBackToTheMainScreenWithoutTheAdStrip) {
    MatchCreateView* view = open();
    // Keeps the view alive, since isRunning is read after its scene has been left.
    RefPtr<MatchCreateView> keep(view);
    if (GetParam()) {
        pressBackKey();
    } else {
        // The centre of the back button, at (40, 1280 - 80).
        tap(Point{40, 1200});
    }
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_FALSE(view->isRunning());
    // Exactly one call, which hides the ads; the calls made on opening were cleared in open().
    EXPECT_EQ(adStates(), std::vector<std::string>{"false"});
    EXPECT_TRUE(backAtBottom());
    // The key is the screen's no more.
    EXPECT_FALSE(Director::getInstance()->getKeypadDispatcher()->keyBack());
}

INSTANTIATE_TEST_SUITE_P(Ways, MatchCreateViewBackTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Key" : "Button";
                         });

TEST_F(MatchCreateViewTest, LeavingWhileWaitingFreesTheOverlayForTheNextScreen) {
    storeOpponents({"Pia"});
    signIn();
    MatchCreateView* view = open();
    tapNode(row(view, 0)->getTitleButton());
    ASSERT_EQ(ProgressView::getShared()->getParent(), view);
    pressBackKey();
    EXPECT_TRUE(backAtBottom());
    // Runs a frame of no length, in which the old scene is released.
    step(0); // the screen is gone
    // The overlay survives its screen and must have let go of it, or it would still point at a
    // destroyed parent.
    EXPECT_EQ(ProgressView::getShared()->getParent(), nullptr);
    // Hiding with no parent has to work too, and must leave the overlay ready to be attached to
    // another layer.
    ProgressView::hiden();
    ProgressView::showInLayer(bottom);
    EXPECT_EQ(ProgressView::getShared()->getParent(), bottom);
    ProgressView::hiden();
}

} // namespace
