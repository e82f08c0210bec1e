/*
 * Checks what a board shows and where, on a stage of 720 x 1280, from match records written as
 * text. Most tests put a board on stage with showBoard() and read its nodes back; the preview
 * tests build one with makeBoard() and ask it for a preview layer. Others pop the board's scene
 * and push the same one again, to check what leaving stops and what entering works out anew. Tests
 * that go through a table pop each board before the next, because the Director and its scene stack
 * are shared.
 */
#include "BoardScreenFixture.h"

#include "engine/NineSliceSprite.h"
#include "engine/TouchDispatcher.h"
#include "ui/UFOView.h"

namespace {

using namespace boardtest;
using BoardLayoutTest = BoardScreenFixture;

TEST_F(BoardLayoutTest, ElementsAtTheirPlacesOnADesignSizedScreen) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    EXPECT_FLOAT_EQ(b->getCellWidth(), 144);
    EXPECT_NEAR(b->getCellHeight(), 166.38, 0.01);
    struct Case {
        const char* name;
        Node* node;
        Point at;
    };
    // Five columns of 144 fill the width of 720. Tile 24 is in the last column and row, four steps
    // from tile 0: 72 + 4 * 144 = 648 across and 172 + 4 * 144 = 748 up. The rows are thus 144
    // apart as well, less than the cell height checked above.
    const Case cases[] = {
        {"own icon", b->getOwnIconButton(), {180, 1190}},
        {"opp icon", b->getOppIconButton(), {540, 1190}},
        {"own score", b->getOwnScoreButton(), {180, 1110}},
        {"opp score", b->getOppScoreButton(), {540, 1110}},
        {"arrow", b->getArrowSprite(), {180, 1070}},
        {"submit", b->getSubmitButton(), {660, 1230}},
        {"back", b->getBackButton(), {50, 1230}},
        {"tile 0", b->getLetterItem(0), {72, 172}},
        {"tile 24", b->getLetterItem(24), {648, 748}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.node->getPosition().x, c.at.x);
        EXPECT_FLOAT_EQ(c.node->getPosition().y, c.at.y);
    }
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        LetterSprite* tile = b->getLetterItem(i);
        // The tag is 1000 plus the board index, and the tile must be a direct child of the board
        // for the lookup by tag to find it.
        EXPECT_EQ(tile->getTag(), 1000 + i);
        EXPECT_EQ(b->getChildByTag(1000 + i), tile);
        // Wider than the 144 between columns, so neighbouring tiles overlap at their edges.
        EXPECT_FLOAT_EQ(tile->getContentSize().width, 164);
    }
    EXPECT_FALSE(b->getOwnScoreButton()->isEnabled());
    EXPECT_EQ(b->getOwnScoreButton()->getTitleForState(ControlState::Normal), "0");
    EXPECT_EQ(b->getColor().r, 224);
}

// While a match runs the arrow and the highlighted avatar follow the turn;
// once it is over they point at the winner, and the result shows there.
TEST_F(BoardLayoutTest, ArrowAndIconsFollowTheTurnAndThenPointAtTheWinner) {
    // Neither record has a 0, so no tile is neutral and the match is over. The digits 1 and 2
    // count for me, 3 and 4 for the opponent.
    const std::string won = "1111111111112333333333333"; // 13 mine, 12 theirs
    const std::string lost = "3333333333334111111111111";
    struct Case {
        std::string name;
        std::string text;
        float arrowX;
        const char* arrowFrame;
        const char* result; // the note under the arrow once the match is over
    };
    // Each finished match appears with either player moving last, because the last move must not
    // decide where the arrow points once there is a winner.
    const Case cases[] = {
        {"my turn", matchText(stats(kNeutral)), 180, "arrow_blue.png", nullptr},
        {"their turn", matchText(stats(kNeutral), R"(,"last_player":"me")"), 540, "arrow_red.png",
         nullptr},
        {"I won with the last word", matchText(stats(won), R"(,"last_player":"me")"), 180,
         "arrow_blue.png", "You Win"},
        {"I won, they played last", matchText(stats(won), R"(,"last_player":"you")"), 180,
         "arrow_blue.png", "You Win"},
        {"I lost with the last word", matchText(stats(lost), R"(,"last_player":"me")"), 540,
         "arrow_red.png", "You Lose"},
        {"I lost, they played last", matchText(stats(lost), R"(,"last_player":"you")"), 540,
         "arrow_red.png", "You Lose"},
    };
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(c.text);
        // Gives the arrow time to arrive before its place is read.
        wait(0.4);
        EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, c.arrowX);
        EXPECT_EQ(b->getArrowSprite()->getDisplayFrame(),
                  frames->getSpriteFrameByName(c.arrowFrame));
        // The arrow's x tells the side: 180 is the column of my icon, 540 the opponent's. The icon
        // on that side shows its "_0" frame and the other its "_1" frame.
        const bool mine = c.arrowX == 180;
        EXPECT_EQ(b->getOwnIconButton()->getBackgroundSprite()->getSpriteFrame(),
                  frames->getSpriteFrameByName(mine ? "own_icon_0.png" : "own_icon_1.png"));
        EXPECT_EQ(b->getOppIconButton()->getBackgroundSprite()->getSpriteFrame(),
                  frames->getSpriteFrameByName(mine ? "opp_icon_1.png" : "opp_icon_0.png"));
        if (c.result) {
            b->showMatchInfo();
            const UFOView* note = nullptr;
            // The board may have several bubbles and many other children, so the note is found by
            // type and text. The cast gives null for a child that is not a bubble.
            for (const auto& child : b->getChildren()) {
                auto* bubble = dynamic_cast<UFOView*>(child.get());
                if (bubble && bubble->getLabel()->getString() == c.result) {
                    note = bubble;
                }
            }
            ASSERT_NE(note, nullptr);
            EXPECT_FLOAT_EQ(note->getPosition().x, c.arrowX);
        }
        Director::getInstance()->popScene();
        step(0);
    }
}

// The time left sits beside the arrow and goes with it; the Part's
// elements keep their places.
TEST_F(BoardLayoutTest, TimeLeftForTheMoveShowsBesideTheArrowOnThePlayersTurnOnly) {
    struct Case {
        std::string name;
        std::string extra; // in the match dictionary
        std::string data;  // in its match data
        const char* shown; // null: hidden
    };
    // With 7300 s left the label says 2 hours, since 7200 s are two full hours and the remaining
    // 100 are dropped. After 3000 s more, 4300 are left, which is one full hour. The last two
    // cases have the same clock but no move of mine to wait for.
    const Case cases[] = {
        {"my turn with a clock", R"(,"move_time_left":7300)", "", "2 hours left"},
        {"my turn without one", "", "", nullptr},
        {"their turn", R"(,"move_time_left":7300)", R"(,"last_player":"me")", nullptr},
        {"left by them", R"(,"move_time_left":7300,"left_by":"you")", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = matchText(stats(kNeutral), c.data);
        // Goes in just before the closing brace, so the extra keys land in the match dictionary
        // itself, while matchText() puts its second argument inside the match data.
        text.insert(text.size() - 1, c.extra);
        MatchDirector* b = showBoard(text);
        Label* label = b->getMoveTimeLabel();
        // As a child of the arrow the label moves and hides with it, and its position is in the
        // arrow's coordinates. That is why the check below compares it with the arrow's width and
        // not with a place on the screen.
        EXPECT_EQ(label->getParent(), b->getArrowSprite());
        EXPECT_EQ(label->isVisible(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(label->getString(), c.shown);
            // Right of the arrow, at its height.
            EXPECT_GT(label->getPosition().x - label->getDimensions().width / 2,
                      b->getArrowSprite()->getContentSize().width);
            wait(3000);
            EXPECT_EQ(label->getString(), "1 hour left");
        }
        EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().y, 1070);
        Director::getInstance()->popScene();
        step(0);
    }
}

// Popping a scene stops its nodes' timers; the main screen opens the same
// board again, which then counts on from where the clock is.
TEST_F(BoardLayoutTest, TimeLeftForTheMoveCountsAgainOnceTheBoardIsOpenedAgain) {
    std::string text = matchText(stats(kNeutral), "");
    text.insert(text.size() - 1, R"(,"move_time_left":11000)");
    MatchDirector* b = showBoard(text);
    Label* label = b->getMoveTimeLabel();
    EXPECT_EQ(label->getString(), "3 hours left");
    Director::getInstance()->popScene();
    step(0);
    // The board is off stage for these 3000 s and its timers stand still, so counting ticks would
    // lose them. The time has to come from the clock: 11000 - 3000 = 8000 s, two full hours.
    wait(3000);
    Director::getInstance()->pushScene(b->getScene());
    // A frame of no length: the label must be right on entry, without waiting for the next tick of
    // its timer.
    step(0);
    EXPECT_EQ(label->getString(), "2 hours left");
    // The timer runs again after the return: 5000 s are left, one full hour.
    wait(3000);
    EXPECT_EQ(label->getString(), "1 hour left");
    Director::getInstance()->popScene();
    step(0);
}

TEST_F(BoardLayoutTest, PreviewColoursComeFromTheRecord) {
    // The board is made but not shown, so the preview has to work from the record without the
    // board having been on stage.
    MatchDirector* b = makeBoard(matchText(stats("0123470000000000000000000")));
    Layer* preview = b->getPreviewLayer(Size{192, 192});
    ASSERT_NE(preview, nullptr);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // One frame name for each of the first six digits, 0, 1, 2, 3, 4 and 7: the preview has three
    // colours, so several states share one.
    const char* expected[] = {"preview_normal.png", "preview_blue.png", "preview_blue.png",
                              "preview_red.png",    "preview_red.png",  "preview_red.png"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* square = dynamic_cast<NineSliceSprite*>(preview->getChildByTag(1000 + i));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->getSpriteFrame(), cache->getSpriteFrameByName(expected[i]));
        // The cells are 192 / 5 = 38.4 wide, so squares of 37 leave a gap of 1.4 between them.
        EXPECT_FLOAT_EQ(square->getContentSize().width, 37);
    }
    auto* last = preview->getChildByTag(1024);
    // Half a cell, 19.2, is the middle of the first square; four cells further is tile 24, tagged
    // 1024.
    EXPECT_FLOAT_EQ(last->getPosition().x, 19.2f + 4 * 38.4f);
    EXPECT_FLOAT_EQ(last->getPosition().y, 19.2f + 4 * 38.4f);
    // A board that was given no match has nothing to draw and returns null, so a caller must check
    // for it.
    EXPECT_EQ(MatchDirector::create()->getPreviewLayer(Size{192, 192}), nullptr);
}

TEST_F(BoardLayoutTest, ShortRecordsShowTheMissingTilesNeutral) {
    // The record lists two tiles. Tile 24 lies far past its end and must come out neutral instead
    // of being read from beyond the list.
    MatchDirector* b = makeBoard(matchText("[1,3]"));
    Layer* preview = b->getPreviewLayer(Size{192, 192});
    EXPECT_EQ(dynamic_cast<NineSliceSprite*>(preview->getChildByTag(1024))->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("preview_normal.png"));
}

TEST_F(BoardLayoutTest, EnteringTurnsTouchesOnOnceAndLeavingTurnsThemOff) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    EXPECT_TRUE(b->getTouchEnabled());
    EXPECT_TRUE(b->getIsOnStage());
    // Touches are already on from entering. Were the board registered twice, one press would reach
    // it twice and the count below would not be 1.
    b->setTouchState(true);
    // One press reaches the board once: a tap adds exactly one tile.
    tapTile(3);
    EXPECT_EQ(b->getSelectedLetterItems()->count(), 1u);
    Director::getInstance()->popScene();
    step(0);
    EXPECT_FALSE(b->getTouchEnabled());
    EXPECT_FALSE(b->getIsOnStage());
    // The whole list is compared, so the host must have had exactly one such call over the visit.
    EXPECT_EQ(host.textsOf("setShowAdViewState"), std::vector<std::string>{"false"});
}

TEST_F(BoardLayoutTest, ReenteringRecomputesScoresAndShowsTheNotesAgain) {
    MatchDirector* b = showBoard(matchText(stats("1100000000000000000000003")));
    EXPECT_EQ(b->getOwnScoreButton()->getTitleForState(ControlState::Normal), "2");
    EXPECT_EQ(b->getOppScoreButton()->getTitleForState(ControlState::Disabled), "1");
    EXPECT_EQ(floatingTexts(), (std::vector<std::string>{"Your Turn", "Bo"}));
    Director::getInstance()->popScene();
    // Time passes off stage before the board returns. The exact list below then shows each note
    // once, so a bubble kept from the first visit would appear as a duplicate.
    wait(3);
    Director::getInstance()->pushScene(b->getScene());
    step(0);
    EXPECT_EQ(floatingTexts(), (std::vector<std::string>{"Your Turn", "Bo"}));
}

} // namespace
