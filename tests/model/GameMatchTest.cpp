/*
 * Feeds JSON text through the MatchFixture helpers into GameMatch and GameUser and checks what
 * they hold, write back and work out: the opponent, the played words, the end of a match and its
 * winner. A match keeps the objects of the dictionary it was read from, so a test can alter an
 * array in place and ask again. Questions about sides take self(), and the answers turn round when
 * another player signs in.
 */
#include "MatchFixture.h"

#include "engine/Integer.h"

#include <vector>

namespace {

using GameMatchTest = MatchFixture;

std::string statsOf(std::vector<int> states) {
    std::string out = "[";
    for (size_t i = 0; i < states.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(states[i]);
    }
    return out + "]";
}

TEST_F(GameMatchTest, ReadsEveryMemberAndWritesThemBackInOrder) {
    const std::string text =
        R"({"match_id":"m1","players":)" + playersOf({"me", "you"}) +
        R"(,"match_data":{"letters":"ABCDEFGHIKLMNOPRSTUVWYABC","letter_stats":[0,1],)"
        R"("played_words":{"me":[{"word":"AB","index":[0,1]}]},"last_player":"me"}})";
    GameMatch* match = matchOf(text);
    EXPECT_EQ(textOrNone(match->getMatchID()), "m1");
    ASSERT_EQ(match->getPlayers()->count(), 2u);
    EXPECT_EQ(textOrNone(match->getLastPlayerID()), "me");
    // Compared as text, so the order of the members counts as well as their values; one string
    // serves as both input and expected output.
    EXPECT_EQ(textOf(match->getMatchInfo()), text);
}

TEST_F(GameMatchTest, PropertiesHoldTheVeryObjectsOfTheDictionary) {
    Dictionary* info = dictionaryOf(R"({"match_data":{"letter_stats":[0,0]}})");
    GameMatch* match = GameMatch::matchWithMatchInfo(info);
    auto* data = static_cast<Dictionary*>(info->objectForKey("match_data"));
    // Pointers are compared, not contents: a copy with equal numbers would fail. DoneAndWin counts
    // on the getter handing out the live array.
    EXPECT_EQ(match->getLetterStats(), data->objectForKey("letter_stats"));
}

TEST_F(GameMatchTest, MissingMembersKeepOrClearProperties) {
    // This one match is read into again and again, so each step starts from what the last one
    // left. A missing top-level member leaves its property alone; once match_data is there, a
    // missing member inside it sets its property to null.
    GameMatch* match = matchOf(R"({"match_id":"m1","players":)" + playersOf({"me"}) +
                               R"(,"match_data":{"letters":"AB","last_player":"me"}})");
    // Without "match_data" only the id and the players change.
    match->initWithMatchInfo(dictionaryOf(R"({"match_id":"m2","players":[]})"));
    EXPECT_EQ(textOrNone(match->getMatchID()), "m2");
    // An empty array is a value, not a missing member, so it replaces the one player.
    EXPECT_EQ(match->getPlayers()->count(), 0u);
    EXPECT_EQ(textOrNone(match->getLetters()), "AB");
    // A "match_data" without "last_player" clears it; the id stays.
    match->initWithMatchInfo(dictionaryOf(R"({"match_data":{"letters":"CD"}})"));
    EXPECT_EQ(match->getLastPlayerID(), nullptr);
    EXPECT_EQ(textOrNone(match->getLetters()), "CD");
    EXPECT_EQ(textOrNone(match->getMatchID()), "m2");
    // Members of the wrong kind count as missing.
    match->initWithMatchInfo(dictionaryOf(
        R"({"match_id":7,"players":{},"match_data":{"letters":[1],"letter_stats":"x"}})"));
    EXPECT_EQ(textOrNone(match->getMatchID()), "m2");
    EXPECT_EQ(match->getLetters(), nullptr);
    EXPECT_EQ(match->getLetterStats(), nullptr);
    // Null properties are left out, but the empty players array and an empty match_data are still
    // written.
    EXPECT_EQ(textOf(match->getMatchInfo()), R"({"match_id":"m2","players":[],"match_data":{}})");
    // And null changes nothing at all.
    EXPECT_EQ(match->initWithMatchInfo(nullptr), match);
    EXPECT_EQ(textOrNone(match->getMatchID()), "m2");
}

TEST_F(GameMatchTest, UserDictionaries) {
    struct Case {
        std::string in;
        std::string out;
    };
    // user_data is written even when the input has none, while an id or nickname that is missing
    // or not a string is left out.
    const Case cases[] = {
        {R"({"user_id":"u","user_data":{"nickname":"Ann"}})",
         R"({"user_id":"u","user_data":{"nickname":"Ann"}})"},
        {R"({"user_id":"u"})", R"({"user_id":"u","user_data":{}})"},
        {R"({"user_data":{"nickname":"Ann"}})", R"({"user_data":{"nickname":"Ann"}})"},
        {R"({"user_id":5,"user_data":{"nickname":6}})", R"({"user_data":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(textOf(GameUser::userWithUserInfo(dictionaryOf(c.in))->userInfo()), c.out);
    }
    EXPECT_EQ(GameUser::userWithUserInfo(nullptr), nullptr);
}

TEST_F(GameMatchTest, OpponentIsTheFirstPlayerWhoIsNotMe) {
    struct Case {
        std::string players;
        std::string opponent;
    };
    const Case cases[] = {
        {playersOf({"me", "other"}), "other"},
        {playersOf({"other", "me"}), "other"},
        {playersOf({"me"}), "<none>"},
        {playersOf({"me", "me"}), "<none>"},
        {"[]", "<none>"},
        // An id sent as a number never equals the signed-in user.
        {R"([{"user_id":"me"},{"user_id":12,"user_data":{"nickname":"Num"}}])", "<id none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        GameMatch* match = matchOf(R"({"players":)" + c.players + "}");
        GameUser* opponent = match->getOppUser(self());
        // Tells apart no opponent at all and an opponent whose id could not be read, as with the
        // number 12.
        std::string got = !opponent                 ? "<none>"
                          : opponent->getUserUUID() ? opponent->getUserUUID()->getText()
                                                    : "<id none>";
        EXPECT_EQ(got, c.opponent);
        if (opponent && opponent->getUserUUID()) {
            EXPECT_EQ(textOrNone(match->getOppName(self())), "N" + c.opponent);
        }
    }
    EXPECT_EQ(GameMatch::create()->getOppUser(self()), nullptr);
}

TEST_F(GameMatchTest, PlayedWordsOfEachSide) {
    GameMatch* match =
        matchOf(R"({"players":)" + playersOf({"me", "you"}) +
                R"(,"match_data":{"played_words":{"me":[{"word":"CAT","index":[1,2,3]},)"
                R"({"word":"DOG","index":[4,5,6]}],"you":[]}}})");
    // The single-word getters below give the last entry of this list: DOG with 4, 5, 6, not CAT.
    EXPECT_EQ(textOf(match->getOwnPlayedWords(self())), R"(["CAT","DOG"])");
    EXPECT_EQ(textOrNone(match->getOwnPlayedWord(self())), "DOG");
    EXPECT_EQ(textOf(match->getOwnPlayedIndexs(self())), "[4,5,6]");
    // An empty list counts as nothing played.
    EXPECT_EQ(match->getOppPlayedWords(self()), nullptr);
    EXPECT_EQ(match->getOppPlayedWord(self()), nullptr);
    EXPECT_EQ(match->getOppPlayedIndexs(self()), nullptr);
    // Seen from the other side.
    signIn("you");
    // The match is untouched; only the signed-in player changed, so DOG is now the opponent's
    // word.
    EXPECT_EQ(textOrNone(match->getOppPlayedWord(self())), "DOG");
    EXPECT_EQ(match->getOwnPlayedWords(self()), nullptr);
    // Nobody signed in: no own words.
    GameDataCenter::sharedGameDataCenter()->setCurrentUser(nullptr);
    EXPECT_EQ(match->getOwnPlayedWord(self()), nullptr);
}

TEST_F(GameMatchTest, DoneAndWin) {
    // Tiles 0 to 11 get state 1, tiles 12 to 23 state 4, and tile 24 stays 0. That one open tile
    // keeps the match from being done, and 12 against 12 is no win.
    std::vector<int> board(25, 0);
    std::fill(board.begin(), board.begin() + 12, 1);
    std::fill(board.begin() + 12, board.begin() + 24, 4);
    GameMatch* match = matchOf(R"({"match_data":{"letter_stats":)" + statsOf(board) + "}}");
    EXPECT_FALSE(match->checkIfMatchDone());
    EXPECT_FALSE(match->checkIfMatchWin());
    // The last neutral tile goes to me: 13 against 12.
    auto* stats = match->getLetterStats();
    // Removing the last element and appending one keeps the count at 25 and the tile in its place.
    stats->removeObjectAtIndex(24);
    stats->addObject(Integer::create(1));
    EXPECT_TRUE(match->checkIfMatchDone());
    EXPECT_TRUE(match->checkIfMatchWin());

    struct Case {
        std::string stats;
        bool done;
        bool win;
    };
    // States 1 and 2 count for me, 3 and 4 for the opponent; a string or a 5 is an open tile. Done
    // means no open tile, so an empty list is done. A win needs more tiles than the opponent and
    // does not wait for the end: [1,5] is 1 against 0, won though not done.
    const Case cases[] = {
        {"[]", true, false},        {"[1,3]", true, false}, {"[2,2,3]", true, true},
        {"[1,\"1\"]", false, true}, {"[1,5]", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stats);
        GameMatch* m = matchOf(R"({"match_data":{"letter_stats":)" + c.stats + "}}");
        EXPECT_EQ(m->checkIfMatchDone(), c.done);
        EXPECT_EQ(m->checkIfMatchWin(), c.win);
    }
}

TEST_F(GameMatchTest, CreatorIsTheFirstPlayer) {
    // With no players, whether the array is missing or empty, the user counts as the creator.
    // Otherwise the first place decides, not mere presence.
    EXPECT_TRUE(GameMatch::create()->checkThePlayerIsCreator(self()));
    EXPECT_TRUE(matchOf(R"({"players":[]})")->checkThePlayerIsCreator(self()));
    EXPECT_TRUE(matchOf(R"({"players":)" + playersOf({"me", "you"}) + "}")
                    ->checkThePlayerIsCreator(self()));
    EXPECT_FALSE(matchOf(R"({"players":)" + playersOf({"you", "me"}) + "}")
                     ->checkThePlayerIsCreator(self()));
}

TEST_F(GameMatchTest, CurrentUserIsKeptAndComparedByText) {
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    EXPECT_EQ(center, GameDataCenter::sharedGameDataCenter());
    GameUser* me = center->getCurrentUser();
    uint32_t count = me->getReferenceCount();
    center->setCurrentUser(me);
    // Setting the same user again must neither add a reference, which would leak, nor drop one,
    // which could free an object still in use.
    EXPECT_EQ(me->getReferenceCount(), count);
    // A new String with the same text is enough. A null id matches nobody, and with no current
    // user even "me" is not self.
    EXPECT_TRUE(center->checkIsSelf(String::create("me")));
    EXPECT_FALSE(center->checkIsSelf(String::create("you")));
    EXPECT_FALSE(center->checkIsSelf(nullptr));
    center->setCurrentUser(nullptr);
    EXPECT_FALSE(center->checkIsSelf(String::create("me")));
}

} // namespace
