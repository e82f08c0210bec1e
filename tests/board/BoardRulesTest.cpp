/*
 * Checks the rules of a board without showing it: neighbours, ownership, protection, scores, turns
 * and which words are accepted. boardFor turns a record's text into a match and a board with its
 * tiles, select fills the word, and submitMatch either refuses the turn or writes it into the
 * board's match, which the tests read back as JSON. Tile states are written as 25 digits, one for
 * each tile: 0 is neutral, 1 mine, 2 mine and protected, 3 the opponent's.
 */
#include "BoardTestSupport.h"
#include "FrameFixture.h"
#include "FreshDataCenter.h"
#include "MatchFixture.h"

#include "board/MatchDirector.h"
#include "engine/FileUtils.h"
#include "engine/Integer.h"
#include "engine/SpriteFrameCache.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// A signed-in "me" on a settings store of the test's own, the tile
// pictures, and a tiny word list.
class BoardRulesTest : public MatchFixture {
protected:
    void SetUp() override {
        // The store is made before the base set-up runs and dropped after the base tear-down, so
        // the base fixture has the test's own store under it from start to end.
        store = std::make_unique<FreshDataCenter>("glyphmoor-rules");
        MatchFixture::SetUp();
        // Each file is named after the first two letters of its words. The words are in lower case
        // although the tiles spell capitals: DOG is accepted through dog.
        std::ofstream(frames.getFolder() + "/ca") << "cat\ncats\n";
        std::ofstream(frames.getFolder() + "/do") << "dog\n";
        std::ofstream(frames.getFolder() + "/at") << "at\n";
    }
    void TearDown() override {
        MatchFixture::TearDown();
        store.reset();
    }

    static std::string matchText(const std::string& statsJson, const std::string& extra = "",
                                 bool meFirst = true) {
        return boardtest::matchText(statsJson, extra, meFirst, "");
    }

    // The order matters: createAllLetterSprites makes no tiles while the board has no match, and
    // updateWithGameMatch needs the tiles to set their states. With convert true, a record stored
    // from the creator's side is turned to the second player's when that is who is signed in.
    MatchDirector* boardFor(const std::string& text, bool convert = true) {
        MatchDirector* board = MatchDirector::create();
        EXPECT_NE(board, nullptr);
        GameMatch* match = matchOf(text);
        board->setGameMatch(match);
        board->createAllLetterSprites();
        board->updateWithGameMatch(match, convert);
        return board;
    }

    static std::string statesOf(MatchDirector* board) { return boardtest::statesOf(board); }
    static std::string stats(const std::string& digits) { return boardtest::stats(digits); }

    // Fills the word directly, without touches. The order of the list is the order of the letters,
    // so 4, 5, 6 gives DOG.
    void select(MatchDirector* board, std::initializer_list<int> tiles) {
        for (int i : tiles) {
            board->getSelectedLetterItems()->addObject(board->getLetterItem(i));
        }
    }

    std::unique_ptr<FreshDataCenter> store;
    FrameFixture frames{FrameFixture::tileFrameNames()};
    static constexpr const char* kNeutral = "0000000000000000000000000";
};

TEST_F(BoardRulesTest, TilesAreLinkedToTheirNeighboursOnly) {
    MatchDirector* board = boardFor(matchText(stats(kNeutral)));
    ASSERT_EQ(board->getLetterItems()->count(), 25u);
    struct Case {
        int tile;
        std::vector<int> neighbours;
    };
    // Tiles run five to a row, so neighbours are one or five apart. Their order is part of the
    // check: left, right, the row after, the row before, as in 11, 13, 17, 7 for tile 12.
    const Case cases[] = {{0, {1, 5}}, {24, {23, 19}}, {12, {11, 13, 17, 7}}, {4, {3, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        std::vector<int> got;
        for (LetterSprite* n : board->getLetterItem(c.tile)->getNeighbors()) {
            got.push_back(static_cast<int>(board->getLetterItems()->indexOfObject(n)));
        }
        EXPECT_EQ(got, c.neighbours);
        EXPECT_EQ(board->getLetterItem(c.tile)->getTag(), 1000 + c.tile);
    }
    // Tile 4 ends one row and 5 starts the next, so indexes one apart are not enough to make
    // neighbours.
    EXPECT_FALSE(board->getLetterItem(4)->isNeighbor(board->getLetterItem(5)));
    EXPECT_STREQ(board->getLetterItem(3)->getLetter(), "S");
}

TEST_F(BoardRulesTest, SecondPlayerSeesTheStoredStatesSwappedAndProtected) {
    // Stored: tiles 0 and 1 the creator's, 2 mine (the second player's).
    std::string stored = "1130000000000000000000000";
    MatchDirector* board = boardFor(matchText(stats(stored), "", false));
    // 1 and 3 change places, so the leading 113 becomes 331.
    EXPECT_EQ(statesOf(board), "3310000000000000000000000");
    // The swap is also written to the match the board holds, so its record now agrees with the
    // tiles and no longer with the stored text.
    EXPECT_EQ(JSONParser::textOfObject(board->getGameMatch()->getLetterStats()),
              stats("3310000000000000000000000"));
    EXPECT_EQ(board->getOwnScore(), 1);
    EXPECT_EQ(board->getOppScore(), 2);
    // The creator sees the record as it is.
    MatchDirector* mine = boardFor(matchText(stats(stored)));
    EXPECT_EQ(statesOf(mine), "1130000000000000000000000");
    // Without conversion nothing is swapped.
    MatchDirector* raw = boardFor(matchText(stats(stored), "", false), false);
    EXPECT_EQ(statesOf(raw), "1130000000000000000000000");
}

TEST_F(BoardRulesTest, ProtectionIsComputedWhenAMatchIsTakenIn) {
    // A corner whose neighbours are mine becomes protected; a 2 next to a
    // neutral tile becomes 1; a value the rules do not know is kept.
    MatchDirector* board = boardFor(matchText(stats("1100010000200000000000009")));
    // Tile 0 has mine at 1 and 5, its only neighbours, and turns to 2. Tile 10 is a 2 beside the
    // neutral tile 11 and falls to 1. The 9 on tile 24 passes through.
    EXPECT_EQ(statesOf(board), "2100010000100000000000009");
}

TEST_F(BoardRulesTest, WrongSizedStatsAreIgnored) {
    MatchDirector* board = boardFor(matchText("[1,1,1]"));
    // Three states do not fit 25 tiles, and not even the first three are used.
    EXPECT_EQ(statesOf(board), kNeutral);
    EXPECT_EQ(board->getOwnScoreShown(), 0);
}

TEST_F(BoardRulesTest, WhoseTurn) {
    struct Case {
        std::string name;
        std::string text;
        int playerType;
    };
    // 0 means that it is my turn. With no last_player the first listed player begins; otherwise
    // the turn belongs to the one who did not move last. A match without players counts as not my
    // turn, yet a board without a match answers 0.
    const Case cases[] = {
        {"creator first", matchText(stats(kNeutral)), 0},
        {"joiner waits", matchText(stats(kNeutral), "", false), 1},
        {"after my move", matchText(stats(kNeutral), R"(,"last_player":"me")"), 1},
        {"after their move", matchText(stats(kNeutral), R"(,"last_player":"you")"), 0},
        {"no players", R"({"match_data":{"letters":"CATSDOGEEEEEEEEEEEEEEEEEE"}})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* board = boardFor(c.text);
        EXPECT_EQ(board->getPlayerType(), c.playerType);
        EXPECT_EQ(board->getPlayerTypeShown(), c.playerType);
    }
    EXPECT_EQ(MatchDirector::create()->getPlayerType(), 0);
}

TEST_F(BoardRulesTest, NoMatchMeansNoTilesAndNoScore) {
    MatchDirector* board = MatchDirector::create();
    board->createAllLetterSprites();
    EXPECT_EQ(board->getLetterItems()->count(), 0u);
    EXPECT_EQ(board->getOwnScore(), 0);
    EXPECT_EQ(board->getOppScore(), 0);
}

TEST_F(BoardRulesTest, ShortLetterRecordGetsBlankNeutralTiles) {
    MatchDirector* board = boardFor(R"({"players":)" + playersOf({"me", "you"}) +
                                    R"(,"match_data":{"letters":"CAT","letter_stats":[1]}})");
    ASSERT_EQ(board->getLetterItems()->count(), 25u);
    EXPECT_STREQ(board->getLetterItem(2)->getLetter(), "T");
    EXPECT_STREQ(board->getLetterItem(3)->getLetter(), "");
    // The single state is ignored as well, so tile 0 stays neutral though the record gives it a 1.
    EXPECT_EQ(statesOf(board), kNeutral);
}

TEST_F(BoardRulesTest, UsedWords) {
    struct Case {
        std::string earlier; // played_words member
        std::string word;
        bool used;
    };
    const std::string mine = R"({"me":[{"word":"CATS","index":[0,1,2,3]}]})";
    const std::string theirs = R"({"you":[{"word":"CAT","index":[0,1,2]}]})";
    // A word is used when an earlier word of either player contains it: ATS lies inside CATS. The
    // reverse does not hold, so CATS may follow CAT. Case counts, so cat does not match CAT.
    const Case cases[] = {
        {mine, "CAT", true},   {mine, "ATS", true},
        {mine, "AT", true},    {theirs, "CATS", false},
        {theirs, "CAT", true}, {theirs, "cat", false},
        {"{}", "CAT", false},  {R"({"me":[]})", "CAT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earlier + " " + c.word);
        MatchDirector* board =
            boardFor(matchText(stats(kNeutral), R"(,"played_words":)" + c.earlier));
        EXPECT_EQ(board->checkInputWordUsed(String::create(c.word)), c.used);
    }
}

TEST_F(BoardRulesTest, PlayedWordIsRecordedBeforeItIsAnimated) {
    MatchDirector* board = boardFor(matchText(stats("0000300000000000000000000")));
    select(board, {4, 5, 6});
    ASSERT_EQ(board->getSelectedWord(), "DOG");
    ASSERT_EQ(board->submitMatch(false), MatchDirector::WordCheck::Accepted);
    GameMatch* match = board->getGameMatch();
    EXPECT_EQ(JSONParser::textOfObject(match->getPlayedWords()),
              R"({"me":[{"word":"DOG","index":[4,5,6]}]})");
    EXPECT_EQ(match->getLastPlayerID()->getText(), "me");
    EXPECT_EQ(board->getPlayerTypeShown(), 1);
    // The tiles change as the creature reaches them.
    EXPECT_TRUE(board->getIsEating());
    // Tile 4 is part of the word and still shows the opponent's 3, although the record already
    // holds the move. Code that reads the tiles at this point sees the position before the move.
    EXPECT_EQ(statesOf(board), "0000300000000000000000000");
}

TEST_F(BoardRulesTest, RefusedWordsChangeNothing) {
    struct Case {
        std::string name;
        std::initializer_list<int> tiles;
        MatchDirector::WordCheck check;
    };
    // Tiles 1, 0 and 3 spell ACS. CAT is in the word list, but the earlier CATS contains it, so it
    // is refused as used and not as unknown.
    const Case cases[] = {
        {"not a word", {1, 0, 3}, MatchDirector::WordCheck::NotInDictionary},
        {"one letter", {0}, MatchDirector::WordCheck::NotInDictionary},
        {"used", {0, 1, 2}, MatchDirector::WordCheck::AlreadyUsed},
    };
    const std::string played = R"(,"played_words":{"you":[{"word":"CATS","index":[0,1,2,3]}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* board = boardFor(matchText(stats(kNeutral), played));
        // Kept as a pointer: the check below asks for the very same array, not just for equal
        // content.
        Array* statsBefore = board->getGameMatch()->getLetterStats();
        select(board, c.tiles);
        // Holds back what the call prints to stderr. GoogleTest allows one such capture at a time,
        // so it has to be ended before the next case begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(board->submitMatch(false), c.check);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(board->getGameMatch()->getLetterStats(), statsBefore);
        EXPECT_EQ(JSONParser::textOfObject(board->getGameMatch()->getPlayedWords()),
                  R"({"you":[{"word":"CATS","index":[0,1,2,3]}]})");
        EXPECT_EQ(board->getGameMatch()->getLastPlayerID(), nullptr);
        EXPECT_EQ(statesOf(board), kNeutral);
    }
}

TEST_F(BoardRulesTest, PassRecordsAnEmptyEntryAndKeepsTheTiles) {
    MatchDirector* board = boardFor(matchText(stats(kNeutral)));
    Array* statsBefore = board->getGameMatch()->getLetterStats();
    // A pass is accepted with no tile chosen and still hands over the turn, since last_player
    // becomes me.
    ASSERT_EQ(board->submitMatch(true), MatchDirector::WordCheck::Accepted);
    EXPECT_EQ(JSONParser::textOfObject(board->getGameMatch()->getPlayedWords()),
              R"({"me":[{"word":"","index":[]}]})");
    EXPECT_EQ(board->getGameMatch()->getLetterStats(), statsBefore);
    EXPECT_EQ(board->getGameMatch()->getLastPlayerID()->getText(), "me");
    EXPECT_FALSE(board->getGameMatch()->checkIfMatchDone());
}

TEST_F(BoardRulesTest, TurnWhileNobodyIsSignedInIsTheStoredPlayersOrNobodys) {
    struct Case {
        const char* name;
        std::string stored;
        MatchDirector::WordCheck result;
        std::string played;
    };
    // Without a current user the stored one makes the move, so a turn can be played while the link
    // is down. With none stored the turn is refused and the match gets no played_words at all.
    const Case cases[] = {
        {"nobody stored", "", MatchDirector::WordCheck::NotSignedIn, "<none>"},
        {"me stored (the link is down)", R"({"user_id":"me","user_data":{"nickname":"Ann"}})",
         MatchDirector::WordCheck::Accepted, R"({"me":[{"word":"","index":[]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::getInstance()->setStringForKey(kLocalUserInfoKey, c.stored);
        MatchDirector* board = boardFor(matchText(stats(kNeutral)));
        // The user is taken away only after the board has been built for a signed-in player. The
        // signIn at the end of the loop restores that for the next case.
        GameDataCenter::sharedGameDataCenter()->setCurrentUser(nullptr);
        EXPECT_EQ(board->submitMatch(true), c.result);
        Dictionary* played = board->getGameMatch()->getPlayedWords();
        EXPECT_EQ(played ? textOf(played) : "<none>", c.played);
        signIn("me");
    }
}

TEST_F(BoardRulesTest, TilePictureFollowsStateAndHighlight) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Picture names join a colour for the state, n for normal or p for pressed, and the letter.
    LetterSprite* tile = LetterSprite::letterSpriteWithLetterNum(String::create("Q"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getDisplayFrame(), cache->getSpriteFrameByName("gray_n_Q.png"));
    tile->updateLetterSpriteState(LetterSpriteStateOpp);
    EXPECT_EQ(tile->getDisplayFrame(), cache->getSpriteFrameByName("orange_n_Q.png"));
    tile->setLetterSpriteHighlight(true);
    EXPECT_EQ(tile->getDisplayFrame(), cache->getSpriteFrameByName("orange_p_Q.png"));
    // A state change while pressed shows the normal picture of the new state.
    tile->updateLetterSpriteState(LetterSpriteStateOwnProtected);
    EXPECT_EQ(tile->getDisplayFrame(), cache->getSpriteFrameByName("blue_n_Q.png"));
    tile->setLetterSpriteHighlight(true);
    tile->setLetterSpriteHighlight(false);
    EXPECT_EQ(tile->getDisplayFrame(), cache->getSpriteFrameByName("blue_n_Q.png"));
    // No letter keeps the old one; an unknown state shows the neutral one.
    tile->setLetter(nullptr);
    EXPECT_STREQ(tile->getLetter(), "Q");
    tile->updateLetterSpriteState(7);
    EXPECT_EQ(tile->getDisplayFrame(), cache->getSpriteFrameByName("gray_n_Q.png"));
    // The unknown number is kept as the state; only the picture falls back to neutral.
    EXPECT_EQ(tile->getLetterSpriteState(), 7);
}

// A plain TEST, so no fixture loads tile pictures, and it brings its own pool for the autoreleased
// strings. The frame cache is shared and may still hold frames from earlier tests, hence the
// clearing. Without the neutral frame both ways of making a tile give null, which callers have to
// handle.
TEST(LetterSpriteWithoutArtTest, CreationFailsWithoutTheNeutralFrame) {
    AutoreleasePool pool;
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(LetterSprite::create(), nullptr);
    EXPECT_EQ(LetterSprite::letterSpriteWithLetterNum(String::create("A")), nullptr);
}

} // namespace
