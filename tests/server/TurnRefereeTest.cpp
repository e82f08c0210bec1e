/*
 * Plays turns on the test board and checks what TurnReferee::judge makes of them: apply, already
 * applied or refused with a reason. The helpers stand in for a client: clientTurn computes a turn
 * from the stored match, submission wraps it as the message a client sends, and play stores it.
 * The table of cases sets up earlier turns with play, builds one submission, alters it where a
 * forgery is wanted and compares the verdict. The resend tests build a submission first and store
 * the turn afterwards, so the referee meets a turn it already holds.
 */
#include "server/TurnReferee.h"

#include "ClientRequests.h"
#include "TestWords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string kLetters = kTestBoard;
// The list is written in lower case while turns are played in capitals; the cases expect "CATS" to
// be found as "cats".
const WordList kWords = WordList::fromWords(kTestWords);

// A match in which nothing has been played. The order of `players` gives the seats, and a single
// name makes a match still waiting for its opponent.
StoredMatch newMatch(std::vector<std::string> players) {
    StoredMatch match;
    match.id = "m1";
    match.letters = kLetters;
    match.players = std::move(players);
    return match;
}

// What the client computes for a turn, applied to the stored record.
PlayedTurn clientTurn(const StoredMatch& match, const std::string& user, const std::string& word) {
    PlayedTurn turn;
    turn.userId = user;
    turn.word = word;
    // The current states go in with the letters, so the tiles must be chosen before the word is
    // applied.
    turn.tiles = client::tilesFor(match.letters, word,
                                  std::vector<int>(match.states.begin(), match.states.end()));
    turn.statesAfter = match.states;
    // The record keeps the states as the first player sees them, but applyWord works in the view
    // of whoever moves. For seat 1 the sides are therefore swapped before the word and swapped
    // back after it; without the second swap the result would be in the wrong view, which the
    // StatesInTheWrongView case expects to be refused.
    bool second = match.getSeatOf(user) == 1;
    if (second) {
        rules::swapSides(turn.statesAfter);
    }
    rules::applyWord(turn.statesAfter, turn.tiles);
    if (second) {
        rules::swapSides(turn.statesAfter);
    }
    return turn;
}

// Stores a turn without asking the referee, so callers must keep to the order of play themselves.
// States and turn list change together, because the next clientTurn reads the states and the next
// submission reads the list.
void play(StoredMatch& match, const std::string& user, const std::string& word) {
    PlayedTurn turn = clientTurn(match, user, word);
    match.states = turn.statesAfter;
    match.turns.push_back(turn);
}

// The submission the client makes from `match` with `turn` added.
SubmittedMatch submission(const StoredMatch& match, const PlayedTurn& turn) {
    SubmittedMatch sent;
    sent.id = match.id;
    sent.letters = match.letters;
    // Words are grouped by player, each list in the order played. After CATS by p0 and DOG by p1,
    // p0's list holds CATS and p1's holds DOG; the order between the players is gone, and
    // lastPlayer tells whose word is new.
    for (const PlayedTurn& t : match.turns) {
        sent.playedWords[t.userId].push_back({t.word, t.tiles});
    }
    sent.playedWords[turn.userId].push_back({turn.word, turn.tiles});
    sent.lastPlayer = turn.userId;
    // These states come from `turn`, so `turn` must have been computed from this same `match`.
    // They stay in the stored view, whoever the sender is.
    sent.states = turn.statesAfter;
    return sent;
}

using Kind = TurnVerdict::Kind;

// One row of the table: the match so far, the turn sent and the verdict expected.
struct Case {
    const char* name;
    std::vector<std::string> players;
    std::vector<std::pair<std::string, std::string>> before; // turns already stored
    std::string sender;
    std::string word;
    // Runs after the submission is built. It may also change the stored match, as LeftMatch and
    // FinishedMatch do, so that the submission was made before the match ended.
    std::function<void(StoredMatch&, SubmittedMatch&)> change; // forge the submission
    Kind expected;
    const char* reason; // part of the refusal
};

const auto kAsIs = [](StoredMatch&, SubmittedMatch&) {};

class TurnRefereeTest : public testing::TestWithParam<Case> {};

// The earlier turns are stored first, then the sender's turn is computed, altered and judged.
TEST_P(TurnRefereeTest, Judges) {
    const Case& c = GetParam();
    StoredMatch match = newMatch(c.players);
    for (const auto& [user, word] : c.before) {
        play(match, user, word);
    }
    PlayedTurn turn = clientTurn(match, c.sender, c.word);
    // An empty word is a pass: it takes no tiles and leaves the states as stored, so both are set
    // here whatever clientTurn made of the empty word.
    if (c.word.empty()) {
        turn.tiles.clear();
        turn.statesAfter = match.states;
    }
    SubmittedMatch sent = submission(match, turn);
    c.change(match, sent);

    TurnVerdict verdict = TurnReferee(kWords).judge(match, sent, c.sender);
    EXPECT_EQ(verdict.kind, c.expected) << verdict.reason;
    // The reason is matched as a part of the message, so its other wording is free to change. The
    // turn in the verdict is looked at for applied turns only; there sent.states must hold a
    // value, and the MissingStates row, which empties it, expects a refusal.
    if (c.expected == Kind::kRefused) {
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
    } else if (c.expected == Kind::kApply) {
        EXPECT_EQ(verdict.turn.statesAfter, *sent.states);
        EXPECT_EQ(verdict.turn.word, c.word);
    }
}

const std::vector<std::string> kTwo = {"p0", "p1"};

// Rows with kAsIs send what an unaltered client would compute, including turns that break the
// order of play or the word rules. The others spoil a submission or the stored match. In
// TileUsedTwice CAT gets tiles 0, 1, 0, which also spell CAC, yet the refusal must speak of
// distinct tiles. In TileOffTheBoard 25 is the first index past the 25 letters. The name of a row
// becomes part of the test's name, so it must be unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Turns, TurnRefereeTest,
    testing::Values(
        Case{"FirstPlayerOpens", kTwo, {}, "p0", "CATS", kAsIs, Kind::kApply, ""},
        Case{"SecondPlayerAnswers", kTwo, {{"p0", "CATS"}}, "p1", "DOG", kAsIs, Kind::kApply, ""},
        Case{"Pass", kTwo, {{"p0", "CATS"}}, "p1", "", kAsIs, Kind::kApply, ""},
        Case{"CreatorMovesBeforeAnyoneJoins", {"p0"}, {}, "p0", "DOG", kAsIs, Kind::kApply, ""},
        Case{"LongerWordAfterShorterOne",
             kTwo,
             {{"p0", "CAT"}},
             "p1",
             "CATS",
             kAsIs,
             Kind::kApply,
             ""},
        Case{"SecondPlayerOpens", kTwo, {}, "p1", "CATS", kAsIs, Kind::kRefused, "not your turn"},
        Case{"SamePlayerTwice",
             kTwo,
             {{"p0", "CATS"}},
             "p0",
             "DOG",
             kAsIs,
             Kind::kRefused,
             "not your turn"},
        Case{"CreatorAgainWhileWaiting",
             {"p0"},
             {{"p0", "CATS"}},
             "p0",
             "DOG",
             kAsIs,
             Kind::kRefused,
             "waiting for an opponent"},
        Case{"Stranger", kTwo, {}, "p9", "CATS", kAsIs, Kind::kRefused, "not a player"},
        Case{"NotInDictionary", kTwo, {}, "p0", "TAC", kAsIs, Kind::kRefused, "dictionary"},
        Case{"ContainedInEarlierWord",
             kTwo,
             {{"p0", "CATS"}},
             "p1",
             "CAT",
             kAsIs,
             Kind::kRefused,
             "part of an earlier word"},
        Case{"SameWordAgain",
             kTwo,
             {{"p0", "DOG"}, {"p1", "CAT"}},
             "p0",
             "DOG",
             kAsIs,
             Kind::kRefused,
             "played already"},
        Case{"OwnEarlierWordCounts",
             kTwo,
             {{"p0", "CATS"}, {"p1", "DOG"}},
             "p0",
             "AT",
             kAsIs,
             Kind::kRefused,
             "earlier word"},
        Case{"ForgedTileStates",
             kTwo,
             {},
             "p0",
             "CATS",
             [](StoredMatch&, SubmittedMatch& s) { (*s.states)[24] = 2; },
             Kind::kRefused,
             "tile states"},
        Case{"StatesInTheWrongView",
             kTwo,
             {{"p0", "CATS"}},
             "p1",
             "DOG",
             [](StoredMatch&, SubmittedMatch& s) { rules::swapSides(*s.states); },
             Kind::kRefused,
             "tile states"},
        Case{"PassThatTakesTiles",
             kTwo,
             {},
             "p0",
             "",
             [](StoredMatch&, SubmittedMatch& s) { (*s.states)[0] = 1; },
             Kind::kRefused,
             "tile states"},
        Case{"ChangedLetters",
             kTwo,
             {},
             "p0",
             "CATS",
             [](StoredMatch&, SubmittedMatch& s) { (*s.letters)[24] = 'Z'; },
             Kind::kRefused,
             "letters"},
        Case{"TilesDoNotSpellTheWord",
             kTwo,
             {},
             "p0",
             "CATS",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p0"].back().tiles[0] = 4; },
             Kind::kRefused,
             "do not spell"},
        Case{"TileUsedTwice",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p0"].back().tiles[2] = 0; },
             Kind::kRefused,
             "distinct"},
        Case{"TileOffTheBoard",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p0"].back().tiles[2] = 25; },
             Kind::kRefused,
             "0-24"},
        Case{"FewerTilesThanLetters",
             kTwo,
             {},
             "p0",
             "CATS",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p0"].back().tiles.pop_back(); },
             Kind::kRefused,
             "one tile for each"},
        Case{"LowerCaseWord",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p0"].back().word = "cat"; },
             Kind::kRefused,
             "capital letters"},
        Case{"TwoNewWords",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) {
                 // DOG is in the dictionary and 4, 5, 6 are its tiles, so the second word is sound
                 // in itself; sending two at once is what must be refused.
                 s.playedWords["p0"].push_back({"DOG", {4, 5, 6}});
             },
             Kind::kRefused,
             "exactly one"},
        Case{"WordFiledUnderTheOpponent",
             kTwo,
             {{"p0", "CATS"}},
             "p1",
             "DOG",
             [](StoredMatch&, SubmittedMatch& s) {
                 // The copy has to come before the erase, which removes the only place DOG is
                 // held. p0 then has CATS and DOG, while lastPlayer still says p1.
                 s.playedWords["p0"].push_back(s.playedWords["p1"].back());
                 s.playedWords.erase("p1");
             },
             Kind::kRefused,
             "the sender's"},
        Case{"EarlierWordRewritten",
             kTwo,
             {{"p0", "CATS"}},
             "p1",
             "DOG",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p0"][0].word = "CAT"; },
             Kind::kRefused,
             "keep every earlier one"},
        Case{"WordsOfAStranger",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) { s.playedWords["p9"] = {}; },
             Kind::kRefused,
             "players"},
        Case{"WrongLastPlayer",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) { s.lastPlayer = "p1"; },
             Kind::kRefused,
             "last_player"},
        Case{"MissingStates",
             kTwo,
             {},
             "p0",
             "CAT",
             [](StoredMatch&, SubmittedMatch& s) { s.states.reset(); },
             Kind::kRefused,
             "letter_stats"},
        Case{"LeftMatch",
             kTwo,
             {{"p0", "CATS"}},
             "p1",
             "DOG",
             [](StoredMatch& m, SubmittedMatch&) { m.leftBy = "p0"; },
             Kind::kRefused,
             "left"},
        Case{"FinishedMatch",
             kTwo,
             {},
             "p0",
             "CATS",
             [](StoredMatch& m, SubmittedMatch&) { m.states.fill(1); },
             Kind::kRefused,
             "over"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A turn sent again after a reconnection is recognised, whether or not the
// opponent has moved since; a different turn at the same place is not.
TEST(TurnRefereeResendTest, RecognisesATurnAlreadyStored) {
    StoredMatch match = newMatch(kTwo);
    play(match, "p0", "CATS");
    PlayedTurn answer = clientTurn(match, "p1", "DOG");
    // Built while DOG is not yet stored, as the client would have sent it the first time.
    SubmittedMatch resent = submission(match, answer);
    play(match, "p1", "DOG");
    TurnReferee referee(kWords);

    EXPECT_EQ(referee.judge(match, resent, "p1").kind, Kind::kAlreadyApplied);
    // The stored match is now a turn ahead: p0 has CATS and BIRD, but the resent lists know only
    // CATS. That must not turn the resend into a refusal.
    play(match, "p0", "BIRD");
    EXPECT_EQ(referee.judge(match, resent, "p1").kind, Kind::kAlreadyApplied);

    SubmittedMatch other = resent;
    // HEN takes DOG's place as p1's first word, so it is a different turn at a point the match has
    // already passed.
    other.playedWords["p1"].back() = {"HEN", client::tilesFor(kLetters, "HEN")};
    TurnVerdict verdict = referee.judge(match, other, "p1");
    EXPECT_EQ(verdict.kind, Kind::kRefused);
    EXPECT_NE(verdict.reason.find("changed since"), std::string::npos);
    // Someone else cannot claim the stored turn as theirs.
    EXPECT_EQ(referee.judge(match, resent, "p0").kind, Kind::kRefused);
}

// The eight words have 4+3+4+3+3+3+3+2 = 25 letters, one for each tile, so EL fills the board and
// ends the match.
TEST(TurnRefereeResendTest, FinalTurnResentAfterTheMatchEnded) {
    StoredMatch match = newMatch(kTwo);
    const char* words[] = {"CATS", "DOG", "BIRD", "HEN", "FOX", "PIG", "COW"};
    // Even places go to p0 and odd ones to p1. After seven words the next turn is p1's.
    for (size_t i = 0; i < std::size(words); ++i) {
        play(match, kTwo[i % 2], words[i]);
    }
    PlayedTurn last = clientTurn(match, "p1", "EL");
    SubmittedMatch sent = submission(match, last);
    TurnReferee referee(kWords);
    ASSERT_EQ(referee.judge(match, sent, "p1").kind, Kind::kApply);
    play(match, "p1", "EL");
    // Makes sure the resend below really meets a finished match, where a new turn would be refused
    // as over.
    ASSERT_EQ(match.getState(), MatchState::kFinished);
    EXPECT_EQ(referee.judge(match, sent, "p1").kind, Kind::kAlreadyApplied);
}

// The second player's capture is computed in their own view: their word
// takes the first player's unprotected tile, which is stored as theirs (3).
TEST(TurnRefereeResendTest, SecondPlayerCapturesInTheStoredView) {
    StoredMatch match = newMatch(kTwo);
    play(match, "p0", "CAT"); // tiles 0-2 become the first player's
    PlayedTurn turn = clientTurn(match, "p1", "SAT");
    // S, A and T each occur once on the board, so SAT has to take tiles 1 and 2 from CAT and adds
    // tile 3.
    ASSERT_EQ(turn.tiles, (std::vector<int>{3, 1, 2}));
    TurnVerdict verdict = TurnReferee(kWords).judge(match, submission(match, turn), "p1");
    ASSERT_EQ(verdict.kind, Kind::kApply) << verdict.reason;
    for (int tile : {1, 2, 3}) {
        EXPECT_EQ(verdict.turn.statesAfter[tile], rules::kOpp) << tile;
    }
    // C is not part of SAT, so tile 0 stays with the first player. It also shows that the sides
    // were swapped back.
    EXPECT_EQ(verdict.turn.statesAfter[0], rules::kOwn);
}

} // namespace
