// Keyboard play on a real board, typed through the script driver the way
// `--script` does, and checked on what the board does and sends.

#include "BoardKeyPlay.h"
#include "BoardScreenFixture.h"
#include "DesktopTestSupport.h"

#include "automation/ScriptDriver.h"
#include "automation/ScriptParser.h"
#include "board/BoardKeys.h"

#include <SDL_keycode.h>

namespace {

using namespace boardtest;

// Adds a BoardKeys to the board fixture and two ways to reach it: scripts, which go through the
// driver's key play, and direct calls, which also show whether a key was taken.
class BoardKeysTest : public BoardScreenFixture {
protected:
    // Plays `text` as a script, one frame after another until it is done.
    void play(const std::string& text) {
        Expected<std::vector<ScriptCommand>> commands = ScriptParser({720, 1280}).parse(text);
        ASSERT_TRUE(commands) << commands.getError();
        // No callbacks for shots and quitting, so a script given to play() must not use `shot` or
        // `quit`.
        ScriptDriver driver(std::move(*commands), nullptr, nullptr);
        // Sends the script's letters and keys to the same `keys` object that the tests call
        // directly.
        driver.setKeyPlay(makeBoardKeyPlay(keys));
        // The cap of 600 frames is 10 s of board time, so a script that hangs fails the check
        // below instead of looping. The longest wait here, 6 s, takes about 360 frames.
        for (int frame = 0; frame < 600 && !driver.isFinished(); ++frame) {
            driver.step();
            step(1.0 / 60);
        }
        ASSERT_TRUE(driver.isFinished());
    }
    // The board indexes of the word's tiles, in order.
    std::vector<int> wordTiles() const {
        std::vector<int> tiles;
        Array* word = board->getSelectedLetterItems();
        for (size_t i = 0; i < word->count(); ++i) {
            for (int index = 0; index < 25; ++index) {
                // Compares the tiles themselves, not their letters, because E stands on 18 of the
                // 25 tiles.
                if (board->getLetterItem(index) == word->objectAtIndex(i)) {
                    tiles.push_back(index);
                }
            }
        }
        return tiles;
    }

    // A board whose word DOG, typed and sent, is being eaten.
    MatchDirector* boardEatingDog() {
        MatchDirector* b = showBoard(matchText(stats(kNeutral)));
        // A tile needs 0.3 s to reach the row, so 0.4 s lets the last letter land before Return.
        play("type dog\nwait 0.4\n");
        // Stops partway: the crossing has begun but is not over, and the callers assert that
        // before relying on it.
        play("key return\nwait 0.5\n");
        return b;
    }

    BoardKeys keys;
};

// Letters "CATSDOGEEEEEEEEEEEEEEEEEE": D is 4, O 5, G 6, E from 7 on.
TEST_F(BoardKeysTest, TypedWordIsSubmittedWithReturn) {
    showBoard(matchText(stats(kNeutral)));
    play("type dog\nwait 0.4\n");
    EXPECT_EQ(board->getSelectedWord(), "DOG");
    play("key return\nwait 0.1\n");
    EXPECT_TRUE(board->getIsEating());
    // Long enough for the crossing to end, so that a second message sent at its close would be
    // caught by the count below.
    play("wait 6\n");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find(R"("type":"submit_match")"), std::string::npos) << sent()[0];
    EXPECT_NE(sent()[0].find(R"({"word":"DOG","index":[4,5,6]})"), std::string::npos) << sent()[0];
}

// Shows which of several equal letters a key picks. The digits give each tile's state by index,
// and the E tiles start at 7.
TEST_F(BoardKeysTest, EachLetterTakesTheTileThatWinsTheMost) {
    struct Case {
        const char* name;
        const char* stats;
        const char* typed;
        std::vector<int> tiles;
    };
    // In the first row E is mine at 7, neutral at 8 and the opponent's at 9, so 9 is taken. In the
    // third, tile 7 has my tiles on all four sides (2, 6, 8 and 12) while 8 lies below or above
    // the neutral 3, so 8 is taken. Equal tiles go by the lowest index, and a tile already in the
    // word is passed over, as "eee" shows. Z is on no tile and does not stop the D after it.
    const Case cases[] = {
        {"the opponent's tile before a neutral one and mine",
         "0000000103000000000000000",
         "e",
         {9}},
        {"a neutral tile before mine", "0000000110111111111111111", "E", {9}},
        {"mine before a protected one", "0010001111111111111111111", "e", {8}},
        {"each E a new tile", "0000000000000000000000000", "eee", {7, 8, 9}},
        {"a letter the board lacks adds nothing", "0000000000000000000000000", "zd", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showBoard(matchText(stats(c.stats)));
        play(std::string("type ") + c.typed + "\n");
        EXPECT_EQ(wordTiles(), c.tiles);
        // Takes this board off the stage before the next case shows its own.
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardKeysTest, BackspaceTakesBackEscapeClearsThenTheBackKeyLeaves) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    play("type cat\nkey backspace\n");
    EXPECT_EQ(wordTiles(), (std::vector<int>{0, 1}));
    // The tiles are neutral, so each one in the word adds a point to the score shown: C and A make
    // 2.
    EXPECT_EQ(b->getOwnScoreShown(), 2);
    play("key escape\nwait 0.5\n");
    EXPECT_TRUE(wordTiles().empty());
    EXPECT_EQ(b->getOwnScoreShown(), 0);
    // The first Escape had a word to clear and must not also act as the back key.
    EXPECT_TRUE(b->getIsOnStage());
    // With no word, Escape is the back key again.
    play("key escape\nwait 0.5\n");
    EXPECT_FALSE(b->getIsOnStage());
}

TEST_F(BoardKeysTest, KeysTakeTilesByTheirPlaceWhileTilesAreMoving) {
    // A tile takes 0.3 s between the board and the row; meanwhile its
    // middle lies over other tiles.
    struct Case {
        const char* name;
        const char* script;
        std::vector<int> tiles;
    };
    // The waits are shorter than the 0.3 s flight, so the next key arrives while a tile is under
    // way. In the second case A is still on its way home when it is typed again, and tile 1 must
    // be found by its place on the board. In the third, two backspaces leave C, and O and G follow
    // it.
    const Case cases[] = {
        {"backspace just after a letter", "type c\nwait 0.1\nkey backspace\nwait 0.5\n", {}},
        {"a letter retyped just after a backspace",
         "type ca\nwait 0.1\nkey backspace\nwait 0.05\ntype a\nwait 0.5\n",
         {0, 1}},
        {"fast typing with backspaces",
         "type cat\nkey backspace\nkey backspace\ntype og\nwait 0.5\n",
         {0, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(matchText(stats(kNeutral)));
        play(c.script);
        EXPECT_EQ(wordTiles(), c.tiles);
        EXPECT_EQ(b->getOwnScoreShown(), static_cast<int>(c.tiles.size()));
        // Every tile out of the word rests on its place.
        for (int index = 0; index < 25; ++index) {
            // Tiles in the word lie in the row, so just the others are compared with their board
            // places. The last wait of each script is longer than a flight, so they should have
            // come to rest.
            if (!b->getLetterItem(index)->getIsSelected()) {
                EXPECT_EQ(b->getLetterItem(index)->getPosition(), b->boardPlaceOf(index)) << index;
            }
        }
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardKeysTest, AKeyWhileTheMouseHoldsATileLetsItGoFirst) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    // The mouse picks D up and drags it a little.
    touches()->touchesBegan(1, tileAt(4));
    step(0.3);
    touches()->touchesMoved(1, Point{tileAt(4).x + 40, tileAt(4).y + 60});
    step(1.0 / 60);
    ASSERT_TRUE(b->getIsHoldingTile());
    // The key first lets the held D go home, outside the word, and then takes C. The word and the
    // score below therefore hold C alone.
    EXPECT_TRUE(keys.typeLetter('c'));
    EXPECT_FALSE(b->getIsHoldingTile());
    wait(0.5);
    EXPECT_EQ(wordTiles(), std::vector<int>{0});
    EXPECT_EQ(b->getLetterItem(4)->getPosition(), b->boardPlaceOf(4));
    EXPECT_EQ(b->getOwnScoreShown(), 1);
    // The mouse's release finds nothing left to drop.
    touches()->touchesEnded(1, Point{360, 980});
    wait(0.5);
    EXPECT_EQ(wordTiles(), std::vector<int>{0});
    EXPECT_EQ(b->getLetterItem(4)->getPosition(), b->boardPlaceOf(4));
}

TEST_F(BoardKeysTest, NoKeyOrTouchChangesTheWordWhileItIsEaten) {
    // A screen went over the board mid-crossing and the player came back.
    MatchDirector* b = boardEatingDog();
    ASSERT_TRUE(b->getIsEating());
    // A pushed scene keeps the board's scene beneath it, so the crossing is still unfinished after
    // the return.
    Director::getInstance()->pushScene(Scene::create());
    step(0.5);
    Director::getInstance()->popScene();
    step(1.0 / 60);
    ASSERT_TRUE(b->getIsOnStage());
    ASSERT_TRUE(b->getIsEating());
    // Coming back on stage turns touches on in the ordinary case; here they must wait for the
    // crossing to end.
    EXPECT_FALSE(b->getTouchEnabled());
    const size_t left = b->getSelectedLetterItems()->count();
    // The presses below need a tile still in the row to aim at; with none left, the test would
    // prove nothing.
    ASSERT_GT(left, 0u);
    auto* last = static_cast<LetterSprite*>(b->getSelectedLetterItems()->objectAtIndex(left - 1));
    tap(last->getPosition(), 0.05);
    tapTile(10);
    EXPECT_FALSE(keys.typeLetter('e'));
    EXPECT_FALSE(keys.takeBack());
    // Calls the board itself, past the touch state that already stops the fixture's tapTile(10)
    // above, so the board's own refusal is tested too.
    b->tapTile(10);
    EXPECT_EQ(b->getSelectedLetterItems()->count(), left);
    EXPECT_FALSE(b->getLetterItem(10)->getIsSelected());
    wait(6);
    ASSERT_FALSE(b->getIsEating());
    EXPECT_TRUE(b->getTouchEnabled());
    // Tiles 4, 5 and 6, the letters of DOG, are now mine, and tile 10 is untouched in spite of the
    // presses.
    EXPECT_EQ(statesOf(b).substr(0, 11), "00001110000");
    EXPECT_EQ(sentOfType("submit_match").size(), 1u);
}

TEST_F(BoardKeysTest, ABoardLeftMidCrossingIsWholeWhenOpenedAgain) {
    // A late reply replaced its scene: the crossing's actions are gone.
    MatchDirector* b = boardEatingDog();
    ASSERT_TRUE(b->getIsEating());
    // Replacing drops the scene from the stack, where pushing would keep it. The crossing cannot
    // go on later, so the board has to finish its state at once.
    Director::getInstance()->replaceScene(Scene::create());
    step(0.5);
    EXPECT_FALSE(b->getIsEating());
    Director::getInstance()->pushScene(b->getScene());
    wait(0.5);
    EXPECT_TRUE(b->getTouchEnabled());
    EXPECT_EQ(statesOf(b).substr(0, 11), "00001110000");
    EXPECT_TRUE(b->getSelectedLetterItems()->empty());
    for (int tile : {4, 5, 6}) {
        EXPECT_EQ(b->getLetterItem(tile)->getPosition(), b->boardPlaceOf(tile)) << tile;
    }
    // The word went out before the board was left; opening it again must not send it a second
    // time.
    EXPECT_EQ(sentOfType("submit_match").size(), 1u);
    // And it plays on.
    play("type cat\nwait 0.4\n");
    EXPECT_EQ(b->getSelectedWord(), "CAT");
}

TEST_F(BoardKeysTest, ReturnWithoutAWordOrOffTurnIsNotTheBoards) {
    showBoard(matchText(stats(kNeutral)));
    // False means the key was not taken and is free for its other use.
    EXPECT_FALSE(keys.submit());
    EXPECT_TRUE(alerts().empty()); // the menu did not open
    showBoard(matchText(stats(kNeutral), R"(,"last_player":"me")"));
    ASSERT_EQ(board->getPlayerTypeShown(), 1);
    // Letters may be laid out while the opponent is to move; it is sending the word that is
    // refused.
    EXPECT_TRUE(keys.typeLetter('c'));
    EXPECT_FALSE(keys.submit());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BoardKeysTest, NothingIsTakenWhileACardCoversTheBoard) {
    showBoard(matchText(stats(kNeutral)));
    bool covered = true;
    // The question is asked anew at each key, so clearing the flag later is enough for the same
    // object to start taking letters.
    BoardKeys coveredKeys([&covered] { return covered; });
    EXPECT_FALSE(coveredKeys.typeLetter('c'));
    EXPECT_FALSE(coveredKeys.clear());
    EXPECT_TRUE(wordTiles().empty());
    covered = false;
    EXPECT_TRUE(coveredKeys.typeLetter('c'));
    EXPECT_EQ(wordTiles(), std::vector<int>{0});
}

TEST_F(BoardKeysTest, WindowKeysReachTheBoardOnlyAsPlainPresses) {
    TemporaryFolder folder;
    std::unique_ptr<DesktopHost> desktop = makeHost(folder.getPath());
    // Connects the host's keys to the board before one is on stage; the board is looked up when a
    // key comes.
    playBoardWithKeys(*desktop);
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    // Escape with no word is the engine's back key: not taken.
    EXPECT_FALSE(desktop->takePlayKey(SDLK_ESCAPE, false, false));
    EXPECT_FALSE(desktop->takePlayKey(SDLK_c, false, true)); // Ctrl+C
    EXPECT_FALSE(desktop->takePlayKey(SDLK_c, true, false)); // held
    EXPECT_TRUE(wordTiles().empty());
    // With neither a modifier nor a repeat the letter is taken. Backspace then removes the A, and
    // Escape, which now has a word to clear, is taken as well and leaves the board on stage.
    EXPECT_TRUE(desktop->takePlayKey(SDLK_c, false, false));
    EXPECT_TRUE(desktop->takePlayKey(SDLK_a, false, false));
    EXPECT_TRUE(desktop->takePlayKey(SDLK_BACKSPACE, false, false));
    EXPECT_EQ(wordTiles(), std::vector<int>{0});
    EXPECT_TRUE(desktop->takePlayKey(SDLK_ESCAPE, false, false));
    EXPECT_TRUE(wordTiles().empty());
    EXPECT_TRUE(b->getIsOnStage());
}

} // namespace
