#include "BoardScreenFixture.h"

#include "rules/BoardRules.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace {

using namespace boardtest;
using BoardSelectionTest = BoardScreenFixture;

constexpr float kRowY = 980; // the word row on a 720 x 1280 screen

std::vector<int> wordTiles(MatchDirector* b) {
    std::vector<int> tiles;
    for (Ref* item : *b->getSelectedLetterItems()) {
        tiles.push_back(static_cast<LetterSprite*>(item)->getTag() - 1000);
    }
    return tiles;
}

TEST_F(BoardSelectionTest, TapsToggleTilesInAndOutWithTheScorePreview) {
    // Tile 1 is the opponent's unprotected tile, tile 0 mine.
    MatchDirector* b = showBoard(matchText(stats("1300000000000000000000000")));
    ASSERT_EQ(b->getOwnScoreShown(), 1);
    ASSERT_EQ(b->getOppScoreShown(), 1);
    struct Step {
        int tile;
        std::vector<int> word;
        int own, opp, ownChange, oppChange;
    };
    const Step steps[] = {
        {1, {1}, 2, 0, 1, -1},       // an opponent tile is won
        {2, {1, 2}, 3, 0, 2, -1},    // a neutral one
        {0, {1, 2, 0}, 3, 0, 2, -1}, // my own changes nothing
        {1, {2, 0}, 2, 1, 1, 0},     // taken back
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tile);
        tap(b->getLetterItem(s.tile)->getPosition(), 0.15);
        wait(0.4);
        EXPECT_EQ(wordTiles(b), s.word);
        EXPECT_EQ(b->getOwnScoreShown(), s.own);
        EXPECT_EQ(b->getOppScoreShown(), s.opp);
        EXPECT_EQ(b->getOwnScoreChange(), s.ownChange);
        EXPECT_EQ(b->getOppScoreChange(), s.oppChange);
    }
    EXPECT_EQ(b->getOwnScoreButton()->getTitleForState(ControlState::Normal), "2");
    EXPECT_EQ(Audio::getInstance()->getPlayedEffects().size(), 4u);
    // The word row: two tiles in the first slots of five, at the row line.
    EXPECT_FLOAT_EQ(b->getLetterItem(2)->getPosition().x, 72);
    EXPECT_FLOAT_EQ(b->getLetterItem(2)->getPosition().y, kRowY);
    EXPECT_FLOAT_EQ(b->getLetterItem(0)->getPosition().x, 216);
}

// The preview of a word's tiles, as the rule core scores its capture.
rules::Score capturedScore(const std::string& states, const std::vector<int>& word) {
    std::vector<int> board;
    for (char digit : states) {
        board.push_back(digit - '0');
    }
    for (int tile : word) {
        board[tile] = rules::capturedState(board[tile]);
    }
    return rules::countScore(board);
}

TEST_F(BoardSelectionTest, ScorePreviewIsTheRuleCoresCaptureOnManyBoards) {
    std::mt19937 random(20261224);
    // Mostly real states, now and then one a damaged record could carry.
    const std::string kinds = "0000111223334447";
    for (int round = 0; round < 60; ++round) {
        std::string digits;
        for (int i = 0; i < rules::kTileCount; ++i) {
            digits += kinds[random() % kinds.size()];
        }
        SCOPED_TRACE(digits);
        MatchDirector* b = showBoard(matchText(stats(digits)));
        const std::string shown = statesOf(b); // with protection applied
        const rules::Score before = capturedScore(shown, {});
        std::vector<int> order(rules::kTileCount);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<int> word(order.begin(), order.begin() + 1 + random() % 9);
        for (int tile : word) {
            b->selectedLetterItemWithIndex(tile);
        }
        // Then a few taken back, the last first.
        for (size_t out = random() % word.size(); out > 0; --out) {
            b->selectedLetterItemWithIndex(word.back());
            word.pop_back();
        }
        const rules::Score after = capturedScore(shown, word);
        EXPECT_EQ(b->getOwnScoreShown(), after.own);
        EXPECT_EQ(b->getOppScoreShown(), after.opp);
        EXPECT_EQ(b->getOwnScoreChange(), after.own - before.own);
        EXPECT_EQ(b->getOppScoreChange(), after.opp - before.opp);
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardSelectionTest, WordInputLayoutComesAndGoesWithTheFirstTile) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    tapTile(0);
    wait(0.4);
    EXPECT_FLOAT_EQ(b->getOwnIconButton()->getPosition().y, 1280 + 114);
    EXPECT_FLOAT_EQ(b->getOwnScoreButton()->getPosition().y, 1280 - 25 - 10);
    EXPECT_FLOAT_EQ(b->getOwnScoreButton()->getScaleX(), 1.3f);
    EXPECT_TRUE(b->getOwnScoreButton()->isEnabled());
    EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().y, 1280 - 50 - 50);
    EXPECT_EQ(b->getBackButton()->getBackgroundSprite()->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("clear_btn.png"));
    EXPECT_EQ(b->getSubmitButton()->getBackgroundSprite()->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("submit_match_btn.png"));
    // Dropping the only tile on the board leaves the layout.
    drag(Point{72, kRowY}, Point{400, 400}, 0.3);
    wait(0.4);
    EXPECT_TRUE(b->getSelectedLetterItems()->empty());
    EXPECT_FLOAT_EQ(b->getOwnIconButton()->getPosition().y, 1190);
    EXPECT_FLOAT_EQ(b->getOwnScoreButton()->getScaleX(), 1.0f);
    EXPECT_FALSE(b->getOwnScoreButton()->isEnabled());
    EXPECT_FLOAT_EQ(b->getLetterItem(0)->getPosition().x, 72);
    EXPECT_FLOAT_EQ(b->getLetterItem(0)->getPosition().y, 172);
}

TEST_F(BoardSelectionTest, DragReordersTheWordWithoutChangingScores) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    for (int tile : {0, 1, 2}) {
        tapTile(tile);
    }
    wait(0.4);
    ASSERT_EQ(b->getSelectedWord(), "CAT");
    int own = b->getOwnScoreShown();
    // T (third slot, x 360) dragged before C (first slot, x 72).
    drag(Point{360, kRowY}, Point{40, kRowY + 30}, 0.4);
    wait(0.4);
    EXPECT_EQ(b->getSelectedWord(), "TCA");
    EXPECT_EQ(b->getOwnScoreShown(), own);
}

TEST_F(BoardSelectionTest, LongPressWithoutMovingIsADropWhereTheTileWas) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    tapTile(0);
    tapTile(1);
    wait(0.4);
    // A board tile held still goes back to its place.
    press(tileAt(5), 0.25);
    wait(0.4);
    EXPECT_EQ(wordTiles(b), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(b->getLetterItem(5)->getPosition().x, 72);
    EXPECT_FLOAT_EQ(b->getLetterItem(5)->getPosition().y, 72 + 144 + 100);
    // A word tile held still stays in the word, before the first tile at
    // or right of the finger.
    press(Point{216, kRowY}, 0.25);
    wait(0.4);
    EXPECT_EQ(wordTiles(b), (std::vector<int>{0, 1}));
    EXPECT_EQ(b->getOwnScoreShown(), 2);
}

TEST_F(BoardSelectionTest, DropNearTheRowCountsOnlyAboveTheBoard) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    struct Case {
        float y;
        bool inWord;
    };
    // The band is cellWidth / 2 = 72 either side of the row line; the board
    // top is at 820.
    const Case cases[] = {
        {kRowY - 71, true}, {kRowY + 71, true}, {kRowY - 73, false}, {kRowY + 73, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        drag(tileAt(20), Point{300, c.y}, 0.3);
        wait(0.4);
        EXPECT_EQ(b->getSelectedLetterItems()->count(), c.inWord ? 1u : 0u);
        b->setAllLetterItemNormal();
        wait(0.4);
    }
}

// Past five tiles the row narrows its slots, and each tile's picture (164
// wide on a 144 cell) shrinks to its slot.
TEST_F(BoardSelectionTest, SixthTileMakesTheRowNarrower) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    for (int tile = 0; tile < 6; ++tile) {
        tapTile(tile);
    }
    wait(0.4);
    for (int tile = 0; tile < 6; ++tile) {
        SCOPED_TRACE(tile);
        EXPECT_NEAR(b->getLetterItem(tile)->getScaleX(), 120.0 / 164.0, 1e-5);
        EXPECT_FLOAT_EQ(b->getLetterItem(tile)->getScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(b->getLetterItem(tile)->getPosition().x, 60 + tile * 120);
    }
}

// However long the word, every tile of the row is drawn whole on the screen,
// while it is spelled and while a dragged tile opens a gap in it.
TEST_F(BoardSelectionTest, ALongWordKeepsEveryTileOfTheRowOnTheScreen) {
    const float width = Director::getInstance()->getVisibleSize().width;
    auto expectOnScreen = [&](MatchDirector* b) {
        for (Ref* item : *b->getSelectedLetterItems()) {
            auto* tile = static_cast<LetterSprite*>(item);
            Rect box = tile->getBoundingBox();
            EXPECT_GE(box.getMinX(), -1e-3) << tile->getTag();
            EXPECT_LE(box.getMaxX(), width + 1e-3) << tile->getTag();
        }
    };
    for (int length : {5, 6, 15, 16, 25}) {
        SCOPED_TRACE(length);
        MatchDirector* b = showBoard(matchText(stats(kNeutral)));
        for (int tile = 0; tile < length; ++tile) {
            tapTile(tile);
        }
        wait(0.4);
        ASSERT_EQ(b->getSelectedLetterItems()->count(), static_cast<size_t>(length));
        if (length > 5) {
            expectOnScreen(b);
        }
        if (length < 25) {
            // A tile held over the row opens a gap for itself.
            touches()->touchesBegan(1, tileAt(length));
            touches()->touchesMoved(1, Point{width / 2, kRowY});
            wait(0.2);
            expectOnScreen(b);
            touches()->touchesEnded(1, Point{width / 2, kRowY});
            wait(0.4);
        }
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardSelectionTest, BackButtonClearsTheWordAndStays) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    tapTile(0);
    tapTile(1);
    wait(0.4);
    tap(Point{50, 1230});
    wait(0.4);
    EXPECT_TRUE(b->getSelectedLetterItems()->empty());
    EXPECT_EQ(b->getOwnScoreShown(), 0);
    EXPECT_EQ(b->getOwnScoreChange(), 0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b->getParent());
    // Now empty, the back button leaves the board.
    tap(Point{50, 1230});
    wait(0.5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), mainScreen->getParent());
}

std::string ownTitle(MatchDirector* b) {
    return b->getOwnScoreButton()->getTitleForState(ControlState::Normal);
}

SpriteFrame* frameNamed(const char* name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

const std::string kTheirMove =
    matchText(stats(kNeutral),
              R"(,"played_words":{"you":[{"word":"EE","index":[22,23]}]},"last_player":"you")");

TEST_F(BoardSelectionTest, ScoreTitlesFollowEveryWayATileLeavesTheWord) {
    // Tiles 0 and 1 are in the word (own score 2) when `act` happens; then
    // the title must read `title` and no tile may be left off its place.
    struct Case {
        std::string name;
        std::function<void(MatchDirector*)> act;
        std::string title;
    };
    // Tile 1 is held from the row while the opponent's move comes in.
    auto holdThroughPush = [this](Point letGo) {
        return [this, letGo](MatchDirector* b) {
            touches()->touchesBegan(1, Point{216, kRowY});
            wait(0.3);
            b->updateMatchDirector(matchOf(kTheirMove), false);
            touches()->touchesMoved(1, letGo);
            touches()->touchesEnded(1, letGo);
        };
    };
    const Case cases[] = {
        {"dropped on the board",
         [this](MatchDirector*) {
             drag(Point{216, kRowY}, Point{400, 400}, 0.3);
         },
         "1"},
        {"touch cancelled",
         [this](MatchDirector*) {
             touches()->touchesBegan(1, Point{216, kRowY});
             wait(0.3);
             touches()->touchesCancelled(1);
         },
         "1"},
        {"held through a push, let go on the board", holdThroughPush(Point{400, 400}), "0"},
        {"held through a push, let go in the row", holdThroughPush(Point{300, kRowY}), "1"},
        {"back key during a drag from the board",
         [this](MatchDirector* b) {
             touches()->touchesBegan(1, tileAt(7));
             wait(0.3);
             touches()->touchesMoved(1, Point{500, 600});
             b->keyBackClicked();
             wait(0.5);
             Director::getInstance()->pushScene(b->getScene());
         },
         "0"},
        {"off screen and back",
         [](MatchDirector* b) {
             Director::getInstance()->popScene();
             Director::getInstance()->pushScene(b->getScene());
         },
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(matchText(stats(kNeutral)));
        tapTile(0);
        tapTile(1);
        wait(0.4);
        ASSERT_EQ(ownTitle(b), "2");
        c.act(b);
        wait(0.5);
        EXPECT_EQ(ownTitle(b), c.title);
        EXPECT_EQ(b->getOwnScoreShown(), std::stoi(c.title));
        for (int tile = 2; tile < 25; ++tile) {
            if (!b->getLetterItem(tile)->getIsSelected()) {
                EXPECT_EQ(b->getLetterItem(tile)->getPosition(), tileAt(tile)) << tile;
            }
        }
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardSelectionTest, WordRowKeepsItsShapeAndTheButtonsTheirPictures) {
    // My last word CAT lies in the row; tapping my score ripples only the
    // tiles resting on the board, so the narrow row stays narrow.
    MatchDirector* b = showBoard(
        matchText(stats(kNeutral), R"(,"played_words":{"me":[{"word":"CAT","index":[0,1,2]}]})"));
    for (int tile = 0; tile < 6; ++tile) {
        tapTile(tile);
    }
    wait(0.4);
    tap(Point{180, 1280 - 25 - 10});
    wait(1.5);
    for (int tile = 0; tile < 6; ++tile) {
        SCOPED_TRACE(tile);
        EXPECT_NEAR(b->getLetterItem(tile)->getScaleX(), 120.0 / 164.0, 1e-5);
    }

    // Cleared with the cross, the top-right button offers the list again.
    ASSERT_EQ(b->getSubmitButton()->getBackgroundSprite()->getSpriteFrame(),
              frameNamed("submit_match_btn.png"));
    tap(Point{50, 1230});
    wait(0.4);
    EXPECT_EQ(b->getSubmitButton()->getBackgroundSprite()->getSpriteFrame(),
              frameNamed("option_list.png"));

    // Left with the back key, the word does not wait in the row.
    tapTile(0);
    tapTile(1);
    wait(0.4);
    b->keyBackClicked();
    wait(0.5);
    Director::getInstance()->pushScene(b->getScene());
    step(0);
    EXPECT_TRUE(b->getSelectedLetterItems()->empty());
    tapTile(3);
    wait(0.4);
    EXPECT_EQ(wordTiles(b), std::vector<int>{3});
    EXPECT_EQ(ownTitle(b), "1");
    EXPECT_EQ(b->getOwnScoreChange(), 1);
}

TEST_F(BoardSelectionTest, ArrowComesToRestAtItsTurnsPlace) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral), R"(,"last_player":"me")"));
    ASSERT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 540);
    // The opponent moves; a tile is tapped while the arrow is on its way.
    b->updateMatchDirector(matchOf(kTheirMove), false);
    host.dismissAlert(report("update_match_info", 0));
    wait(0.1);
    tapTile(0);
    wait(0.5);
    EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 180);
    tap(Point{72, kRowY}); // back out of the row
    wait(0.5);
    EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 180);
    EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().y, 1280 - 210);
}

} // namespace
