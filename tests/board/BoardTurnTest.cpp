/*
 * Plays turns on a shown board by tapping tiles and the submit button, then compares three things:
 * what the board displays, what its match record holds and what was sent to the server. A turn is
 * recorded and sent at the moment of submitting, while the captures appear one by one during the
 * crossing and protection and scores follow at its end. Several cases therefore step time forward
 * in small amounts and inject pushes, replies or a lost link between those moments. Tile states
 * are relative to the player on this device, whereas messages carry the creator's view, so
 * expected digits differ when "me" is the second player.
 */
#include "BoardScreenFixture.h"
#include "RestartedDataCenter.h"

#include "engine/Label.h"

namespace {

using namespace boardtest;

// The same button has two roles: with tiles in the row it submits the word, and with an empty row
// it opens the match options, from which the offline pass cases proceed.
const Point kSubmit{660, 1230};

class BoardTurnTest : public BoardScreenFixture {
protected:
    // Spells CAT (tiles 0 to 2) and submits it: the crossing begins.
    void submitCat() {
        // Tap order is the spelling order, so 0, 1, 2 gives C, A, T. The helper does not check
        // that the turn was accepted: one case calls it expecting a refusal, so callers assert
        // getIsEating() themselves where they depend on a running crossing.
        for (int tile : {0, 1, 2}) {
            tapTile(tile);
        }
        wait(0.4);
        tap(kSubmit);
    }
    // Leaves the board and forgets what the case sent.
    void endCase() {
        // Looped cases share one center and one host. A turn that got no reply stays pending and
        // goes out again when the socket opens, so without emptying the list the next case would
        // count this case's submit as its own. Clearing the host's calls does the same for
        // messages already sent.
        Director::getInstance()->popScene();
        step(0);
        center->getPendingMessages()->removeAllObjects();
        host.clearCalls();
    }
};

// The "msg_id" a sent message carries.
std::string idOf(const std::string& message) {
    // The search runs from the end, so the last "msg_id" in the text counts. The key with its
    // quotes and colon is 9 characters long, and stoul stops at the first non-digit:
    // "msg_id":12,"type" gives "12". A message without the key gives "0"; a key with no number
    // after it makes stoul throw.
    size_t at = message.rfind("\"msg_id\":");
    return at == std::string::npos ? "0" : std::to_string(std::stoul(message.substr(at + 9)));
}

// States as shown on this device: 0 neutral, 1 own, 2 own protected, 3 opponent's, 4 opponent's
// protected. The digit strings that cases compare with statesOf() use the same numbers.
int stateOf(MatchDirector* b, int tile) {
    return b->getLetterItem(tile)->getLetterSpriteState();
}

// Walks back from the newest message and gives an empty string when no turn was sent, so a later
// search for a member fails the expectation instead of crashing.
std::string lastSubmit(const std::vector<std::string>& messages) {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->find(R"("type":"submit_match")") != std::string::npos) {
            return *it;
        }
    }
    return "";
}

TEST_F(BoardTurnTest, WordIsEatenLeftToRightThenProtectedScoredAndSent) {
    // CATS: three neutral tiles and the opponent's tile 3; tile 5 (above the
    // corner) is mine, so the corner ends protected once protection is
    // recomputed.
    MatchDirector* b = showBoard(matchText(stats("0003010000000000000000000")));
    for (int tile : {0, 1, 2, 3}) {
        tapTile(tile);
    }
    wait(0.4);
    tap(kSubmit);
    // These checks come before any time is stepped, so they see the state the tap itself left
    // behind: input is locked and the turn is already on its way.
    ASSERT_TRUE(b->getIsEating());
    EXPECT_FALSE(b->getTouchEnabled());
    EXPECT_EQ(host.textsOf("tracEvent"), std::vector<std::string>{"played_words;CATS"});
    // The turn goes out as it is recorded, with the tiles as they will end.
    ASSERT_EQ(sent().size(), 1u);
    std::string request = lastSubmit(sent());
    ASSERT_FALSE(request.empty());
    EXPECT_NE(request.find(R"("played_words":{"me":[{"word":"CATS","index":[0,1,2,3]}]})"),
              std::string::npos);
    // The sent states run ahead of the display. Tile 0 goes out as 2 because its neighbours 1 and
    // 5 will both be mine, while tile 1 stays 1 because tile 6 above it is neutral. On the board
    // tile 0 still shows 1 until the crossing is over.
    EXPECT_NE(request.find(R"("letter_stats":[2,1,1,1,0,1,0,)"), std::string::npos) << request;
    EXPECT_NE(request.find(R"("last_player":"me")"), std::string::npos);
    EXPECT_EQ(b->getSubmitMessageID(), WebSocketClient::getLastMessageID());

    // The creature starts left of the screen and reaches C first.
    std::vector<int> eatenOrder;
    // Advances one frame at a time and notes each tile when it first shows as own, which turns the
    // animation into an order that can be compared. The limit of 200 frames, about 3.3 seconds,
    // ends the loop if a tile is never eaten.
    for (int frame = 0; frame < 200 && b->getIsEating() && eatenOrder.size() < 4; ++frame) {
        step(1.0 / 60);
        for (int tile : {0, 1, 2, 3}) {
            bool eaten = stateOf(b, tile) == LetterSpriteStateOwn;
            if (eaten &&
                std::find(eatenOrder.begin(), eatenOrder.end(), tile) == eatenOrder.end()) {
                eatenOrder.push_back(tile);
            }
        }
    }
    EXPECT_EQ(eatenOrder, (std::vector<int>{0, 1, 2, 3}));
    // Protection waits for the end of the crossing.
    EXPECT_EQ(stateOf(b, 0), LetterSpriteStateOwn);

    wait(1.5); // the creature leaves the screen
    EXPECT_EQ(stateOf(b, 0), LetterSpriteStateOwnProtected);
    // The score panel is found by its tag, and its children are read by position: the player's
    // change first, then the opponent's. Four tiles were gained, three neutral and one taken from
    // the opponent, hence +4 and -1.
    Node* panel = b->getChildByTag(3000);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getChildren().size(), 2u);
    EXPECT_EQ(static_cast<Label*>(panel->getChildren()[0].get())->getString(), "+4");
    EXPECT_EQ(static_cast<Label*>(panel->getChildren()[1].get())->getString(), "-1");
    EXPECT_GE(Audio::getInstance()->getPlayedEffects().size(), 4u);

    wait(2); // the panel rises and leaves
    EXPECT_EQ(b->getChildByTag(3000), nullptr);
    EXPECT_FALSE(b->getIsEating());
    EXPECT_TRUE(b->getTouchEnabled());
    // Still one message: the end of the crossing must not send the turn a second time.
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(JSONParser::textOfObject(b->getGameMatch()->getLetterStats()).substr(0, 14),
              "[2,1,1,1,0,1,0");
    // The arrow went to the opponent's side.
    EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 540);
}

TEST_F(BoardTurnTest, SecondPlayerSendsTheStoredViewAndKeepsItsOwn) {
    // "me" is listed second here, so "you" is the creator. The last_player member makes it this
    // device's turn, since a match without one starts with the creator.
    MatchDirector* b =
        showBoard(matchText(stats("1000000000000000000000000"), R"(,"last_player":"you")", false));
    // Stored 1 (the creator's) shows as the opponent's 3.
    ASSERT_EQ(stateOf(b, 0), LetterSpriteStateOpp);
    for (int tile : {4, 5, 6}) {
        tapTile(tile);
    }
    wait(0.4);
    tap(kSubmit);
    wait(6);
    std::string request = lastSubmit(sent());
    // The two views swap 1 and 3. DOG is captured as 1 on this device and sent as 3, and tile 0,
    // shown as 3, goes back out as 1. The match object keeps the local digits, which the next
    // expectation checks.
    EXPECT_NE(request.find(R"("letter_stats":[1,0,0,0,3,3,3,)"), std::string::npos) << request;
    EXPECT_EQ(JSONParser::textOfObject(b->getGameMatch()->getLetterStats()).substr(0, 16),
              "[3,0,0,0,1,1,1,0");
}

TEST_F(BoardTurnTest, RefusedWordsShowTheirAlertAndStayInTheRow) {
    const std::string invalid =
        R"({"uuid":"invalid_word","cancel_button":{"string":{"content":"Argh!","color":"#000000",)"
        R"("shape":0,"size":20},"index":0},"title":[{"content":"Invalid Word","font":)"
        R"("androgynetb.ttf","color":"#000000","shape":0,"size":25}],"message":[{"content":)"
        R"("STC ","color":"#000000","shape":1,"size":20},{"content":"isn't in the dictionary",)"
        R"("color":"#000000","shape":0,"size":20}],"other_buttons":[]})";
    // expectStart is compared over its own length, so the first case checks the whole head of the
    // alert, wording and fonts included, and the shorter ones check just the kind of alert.
    struct Case {
        std::string name;
        std::vector<int> tiles;
        std::string expectStart; // alert text, or its beginning
    };
    // Tiles 3, 2, 0 spell STC, which is the word quoted in the expected message. CAT is a real
    // word but begins CATS, which the opponent has played, and a part of an earlier word is
    // refused too.
    const Case cases[] = {
        {"not a word", {3, 2, 0}, invalid},
        {"one letter", {0}, R"({"uuid":"invalid_word")"},
        {"used",
         {0, 1, 2},
         R"({"uuid":"invalid_word","cancel_button":{"string":{"content":"Shucks")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(matchText(
            stats(kNeutral), R"(,"played_words":{"you":[{"word":"CATS","index":[0,1,2,3]}]})"));
        for (int tile : c.tiles) {
            tapTile(tile);
        }
        wait(0.4);
        // Keeps whatever the refusal writes to stderr out of the test log; the captured text is
        // dropped. A capture has to be ended before the next one starts, so the pair stays tight
        // around the tap.
        testing::internal::CaptureStderr();
        tap(kSubmit);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].substr(0, c.expectStart.size()), c.expectStart);
        EXPECT_EQ(b->getSelectedLetterItems()->count(), c.tiles.size());
        EXPECT_FALSE(b->getIsEating());
        // A refusal must leave no trace in the match: no last player, nothing sent, and the
        // letters still in the row for the player to change.
        EXPECT_EQ(b->getGameMatch()->getLastPlayerID(), nullptr);
        EXPECT_TRUE(sent().empty());
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardTurnTest, EarlierWordsAreThoseOfThePlayerTheTurnIsRecordedFor) {
    // Between a reconnection and its login reply nobody is signed in; the
    // turn would still be recorded for the stored player.
    struct Case {
        std::string name;
        std::string played;
    };
    // CAT is part of CATS in both cases, so both must be refused. The first depends on finding the
    // words of "me" while no user is signed in, the second on still finding the opponent's.
    const Case cases[] = {
        {"my earlier word", R"(,"played_words":{"me":[{"word":"CATS","index":[0,1,2,3]}]},)"
                            R"("last_player":"you")"},
        {"their earlier word", R"(,"played_words":{"you":[{"word":"CATS","index":[0,1,2,3]}]},)"
                               R"("last_player":"you")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(matchText(stats(kNeutral), c.played));
        // Signing out after the board is shown keeps the board's own idea of whose turn it is,
        // which the next line confirms: 0 stands for the player on this device, 1 for the
        // opponent.
        center->setCurrentUser(nullptr);
        ASSERT_EQ(b->getPlayerTypeShown(), 0);
        submitCat();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_NE(alerts()[0].find("has already been played"), std::string::npos) << alerts()[0];
        EXPECT_TRUE(sentOfType("submit_match").empty());
        EXPECT_FALSE(b->getIsEating());
        Director::getInstance()->popScene();
        step(0);
        host.clearCalls();
    }
}

TEST_F(BoardTurnTest, SubmitWhileDisconnectedOnlySaysSo) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    center->getWebSocketClient()->setConnected(false);
    for (int tile : {0, 1, 2}) {
        tapTile(tile);
    }
    tap(kSubmit);
    EXPECT_FALSE(b->getIsEating());
    // The link is checked before the turn is recorded, so no played words exist afterwards and the
    // player can submit the same row later.
    EXPECT_EQ(b->getGameMatch()->getPlayedWords(), nullptr);
    auto texts = floatingTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Connect to server error"), texts.end());
}

TEST_F(BoardTurnTest, PushDuringComposingReturnsTheWordToTheBoard) {
    // The opponent is to move, yet tiles can already be put in the row. The push then brings the
    // opponent's EEE on tiles 22 to 24 and hands over the turn, and the half-made word goes back
    // to its tiles.
    MatchDirector* b = showBoard(matchText(stats(kNeutral), R"(,"last_player":"me")"));
    tapTile(0);
    tapTile(1);
    wait(0.4);
    b->updateMatchDirector(
        matchOf(matchText(stats("0000000000000000000000333"),
                          R"(,"played_words":{"you":[{"word":"EEE","index":[22,23,24]}]},)"
                          R"("last_player":"you")")),
        false);
    wait(0.4);
    EXPECT_TRUE(b->getSelectedLetterItems()->empty());
    EXPECT_FLOAT_EQ(b->getLetterItem(0)->getPosition().y, 172);
    EXPECT_EQ(stateOf(b, 24), LetterSpriteStateOpp);
    EXPECT_EQ(b->getPlayerTypeShown(), 0);
    // The note that the opponent moved.
    ASSERT_EQ(alerts().size(), 1u);
    // rfind with start 0 can match at the very beginning alone, so this tests that the alert text
    // starts with the given uuid.
    EXPECT_EQ(alerts()[0].rfind(R"({"uuid":"update_match_info")", 0), 0u);
    EXPECT_NE(alerts()[0].find(R"("content":"Bo played ")"), std::string::npos);
}

TEST_F(BoardTurnTest, PushDuringTheAnimationLeavesTheWordRowAlone) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    submitCat();
    step(1.0 / 60);
    // The count is read after a frame of the crossing and compared with itself after the push, so
    // the case does not depend on how many letters have left the row by then.
    size_t inRow = b->getSelectedLetterItems()->count();
    ASSERT_GT(inRow, 0u);
    b->updateMatchDirector(matchOf(matchText(stats(kNeutral), R"(,"last_player":"me")")), true);
    EXPECT_EQ(b->getSelectedLetterItems()->count(), inRow);
    wait(6);
    EXPECT_FALSE(b->getIsEating());
    EXPECT_TRUE(b->getSelectedLetterItems()->empty());
}

TEST_F(BoardTurnTest, OpponentJoiningDuringTheAnimationKeepsTheTurnWhole) {
    // The creator plays first on a match nobody has joined yet.
    MatchDirector* b = showBoard(matchText(stats(kNeutral), "", true, onlyMe()));
    submitCat();
    wait(1.0); // C and A eaten, T not yet
    ASSERT_TRUE(b->getIsEating());
    // The join push carries the record as the server has it: no turn yet.
    b->updateMatchDirector(matchOf(matchText(stats(kNeutral))), true);
    wait(5);
    // T was not yet eaten when the push came with an all-neutral record. Taking that record in at
    // once would have wiped C and A; the expected 1110 shows all three captures surviving.
    EXPECT_EQ(statesOf(b).substr(0, 4), "1110");
    std::string request = lastSubmit(sent());
    EXPECT_NE(request.find(R"("letter_stats":[1,1,1,0,)"), std::string::npos) << request;
    EXPECT_NE(request.find(R"("played_words":{"me":[{"word":"CAT")"), std::string::npos);
    // The turn went out before the join; the board has taken the opponent in.
    ASSERT_NE(b->getGameMatch()->getOppName(center->getCurrentUserID()), nullptr);
    EXPECT_EQ(b->getGameMatch()->getOppName(center->getCurrentUserID())->getText(), "Bo");
    EXPECT_EQ(b->getGameMatch()->getLastPlayerID()->getText(), "me");
    EXPECT_EQ(JSONParser::textOfObject(b->getGameMatch()->getLetterStats()).substr(0, 8),
              "[1,1,1,0");
}

TEST_F(BoardTurnTest, JoinPushIsAnnouncedOnlyOnStageAndOnMyTurn) {
    const std::string joined = matchText(stats(kNeutral));
    // This board is made but not put on the stage, as one in a list would be, so the join has to
    // pass without a floating text.
    MatchDirector* listed = makeBoard(matchText(stats(kNeutral), "", true, onlyMe()));
    listed->updateMatchDirector(matchOf(joined), true);
    EXPECT_TRUE(floatingTexts().empty());

    MatchDirector* b = showBoard(matchText(stats(kNeutral), "", true, onlyMe()));
    // The comparison below is with the exact list of texts, so those shown on opening the board
    // need time to vanish first.
    wait(3);
    b->updateMatchDirector(matchOf(joined), true);
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"Bo joined this match\n"});
    wait(2.6);
    EXPECT_TRUE(floatingTexts().empty());
}

TEST_F(BoardTurnTest, IconsTellTheLastMoves) {
    struct Case {
        std::string name;
        std::string played;
        std::string own;
        std::string opp;
    };
    // A pass is stored as an entry with an empty word and no tiles, which is different from having
    // no entry: the first reads "passed", the second falls back to the nickname.
    const Case cases[] = {
        {"nothing yet", "{}", "Ann", "Bo"},
        {"words",
         R"({"me":[{"word":"CAT","index":[0,1,2]}],"you":[{"word":"DOG","index":[4,5,6]}]})",
         "You played CAT", "Bo played DOG"},
        {"passes", R"({"me":[{"word":"","index":[]}],"you":[{"word":"","index":[]}]})",
         "You passed", "Bo passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showBoard(matchText(stats(kNeutral), R"(,"played_words":)" + c.played));
        wait(3);
        // The left icon is the player's own and the right one the opponent's, at the same x
        // positions the turn arrow uses. Both texts stay up together and are listed in tap order.
        tap(Point{180, 1190});
        tap(Point{540, 1190});
        EXPECT_EQ(floatingTexts(), (std::vector<std::string>{c.own, c.opp}));
        Director::getInstance()->popScene();
        step(0);
    }
    MatchDirector* waiting = showBoard(matchText(stats(kNeutral), "", true, onlyMe()));
    wait(3);
    waiting->showOppPlayedWordWithAnimate(nullptr);
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"wait for join"});
}

TEST_F(BoardTurnTest, LinkDroppingAroundATurnKeepsTheLocalSide) {
    // The close signs nobody in; who plays on this device must not change.
    struct Case {
        std::string name;
        bool meFirst;
        bool word; // CAT during whose crossing the link drops, or a pass made offline
        std::string sentStats;
    };
    // All three expect tile 4 as 1, because messages keep the creator's view. The third is the
    // telling one: "me" sees that tile as 3, and it must still be turned back to 1 although nobody
    // is signed in when the pass is made.
    const Case cases[] = {
        {"creator's word", true, true, R"("letter_stats":[1,1,1,0,1,0,)"},
        {"creator's pass", true, false, R"("letter_stats":[0,0,0,0,1,0,)"},
        {"second player's pass", false, false, R"("letter_stats":[0,0,0,0,1,0,)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tile 4 is the creator's; it shows as mine for the creator.
        MatchDirector* b =
            showBoard(matchText(stats("0000100000000000000000000"),
                                c.meFirst ? "" : R"(,"last_player":"you")", c.meFirst));
        host.openSocket();
        if (c.word) {
            submitCat();
            wait(1.0);
            ASSERT_TRUE(b->getIsEating());
            host.closeSocket();
        } else {
            host.closeSocket();
            // The row is empty, so the tap opens the options; button 3 there leads to the pass
            // question and button 1 confirms it.
            tap(kSubmit);
            host.dismissAlert(report("match_option_view", 3));
            host.dismissAlert(report("match_pass_question", 1));
        }
        ASSERT_EQ(center->getCurrentUser(), nullptr);
        wait(6);
        EXPECT_EQ(b->getPlayerTypeShown(), 1);
        EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 540);
        // Sent and, after the reopen, sent again in the stored view.
        host.openSocket();
        std::vector<std::string> submits = sentOfType("submit_match");
        // No reply came for the first sending, so the turn stayed pending and went out again. Both
        // copies must carry the same view and the same last player.
        ASSERT_EQ(submits.size(), 2u);
        for (const std::string& request : submits) {
            EXPECT_NE(request.find(c.sentStats), std::string::npos) << request;
            EXPECT_NE(request.find(R"("last_player":"me")"), std::string::npos) << request;
        }
        host.closeSocket();
        endCase();
    }
}

TEST_F(BoardTurnTest, TurnOfAGameClosedDuringTheCrossingGoesOutAtTheNextStart) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    submitCat();
    wait(1.0);
    ASSERT_TRUE(b->getIsEating());

    // The game is killed: nothing of this run's memory is left, and the
    // crossing never ends.
    center->getPendingMessages()->removeAllObjects();
    // Emptying the list above stands for the lost memory, while the store on disk still has the
    // turn. The new center is pointed at the same file and must find one pending message there,
    // which waits for a connection before it is sent.
    host.clearCalls();
    UserDefault::getInstance()->setFilePath(fresh->storePath.string());
    RestartedDataCenter* restarted = RestartedDataCenter::create();
    ASSERT_EQ(restarted->getPendingMessages()->count(), 1u);
    EXPECT_TRUE(sent().empty());

    host.openSocket();
    std::vector<std::string> submits = sentOfType("submit_match");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_NE(submits[0].find(R"("played_words":{"me":[{"word":"CAT","index":[0,1,2]}]})"),
              std::string::npos)
        << submits[0];
    EXPECT_NE(submits[0].find(R"("letter_stats":[1,1,1,0,)"), std::string::npos);
    EXPECT_NE(submits[0].find(R"("user":{"user_id":"me")"), std::string::npos);

    // Its reply ends its stay in the store.
    auto* record = static_cast<GameMessage*>(restarted->getPendingMessages()->objectAtIndex(0));
    // The id is read from the record while it is still in the list, because the matching reply
    // removes it. A second restart from the same file then checks that it has gone from the store
    // as well as from memory.
    host.receiveMessage(R"({"msg_id":)" + std::to_string(record->getMessageID()) +
                        R"(,"type":"submit_match","status":"ok","msg":""})");
    EXPECT_EQ(restarted->getPendingMessages()->count(), 0u);
    UserDefault::getInstance()->setFilePath(fresh->storePath.string());
    EXPECT_EQ(RestartedDataCenter::create()->getPendingMessages()->count(), 0u);
}

TEST_F(BoardTurnTest, PushesDuringTheCrossingWaitForItsEnd) {
    // CAT on the opponent's tiles 0 and 2 around their protected tile 1
    // (tile 6 closes it in). Winning C unprotects A, but only the pass after
    // the crossing may say so: A stays theirs.
    const std::string before = stats("3430003000000000000000000");
    MatchDirector* b = showBoard(matchText(before));
    ASSERT_EQ(statesOf(b).substr(0, 7), "3430003");
    submitCat();
    // Stops at the first frame in which C is eaten, so the pushes below arrive while A and T are
    // still in the row, which is why a count of 2 is expected there.
    for (int frame = 0; frame < 300 && stateOf(b, 0) != LetterSpriteStateOwn; ++frame) {
        step(1.0 / 60);
    }
    ASSERT_EQ(stateOf(b, 0), LetterSpriteStateOwn);
    ASSERT_TRUE(b->getIsEating());
    // The server's record from before the turn, as a list reply and a push
    // would bring it, several times.
    for (bool joined : {false, true, false}) {
        b->updateMatchDirector(matchOf(matchText(before)), joined);
        EXPECT_EQ(stateOf(b, 1), LetterSpriteStateOppProtected);
        EXPECT_EQ(b->getSelectedLetterItems()->count(), 2u);
        step(1.0 / 60);
    }
    wait(2.8); // the creature has left, the panel is up
    Node* panel = b->getChildByTag(3000);
    ASSERT_NE(panel, nullptr);
    // A is protected at the time of the turn and is not captured, so CAT wins tiles 0 and 2 alone,
    // both from the opponent: +2 and -2.
    EXPECT_EQ(static_cast<Label*>(panel->getChildren()[0].get())->getString(), "+2");
    EXPECT_EQ(static_cast<Label*>(panel->getChildren()[1].get())->getString(), "-2");
    wait(2);
    ASSERT_FALSE(b->getIsEating());
    // With tiles 0 and 2 lost, tile 1 no longer has all its neighbours on its side and drops from
    // 4 to 3. The request sent at the start of the crossing already said so.
    EXPECT_EQ(statesOf(b).substr(0, 7), "1310003");
    EXPECT_EQ(b->getPlayerTypeShown(), 1);
    std::vector<std::string> submits = sentOfType("submit_match");
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_NE(submits[0].find(R"("letter_stats":[1,3,1,0,0,0,3,)"), std::string::npos)
        << submits[0];
}

TEST_F(BoardTurnTest, OpponentsAnswerDuringTheCrossingIsTakenInAtItsEnd) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    submitCat();
    wait(1.0);
    ASSERT_TRUE(b->getIsEating());
    b->updateMatchDirector(
        matchOf(matchText(stats("1110000000000000000000333"),
                          R"(,"played_words":{"me":[{"word":"CAT","index":[0,1,2]}],)"
                          R"("you":[{"word":"EEE","index":[22,23,24]}]},"last_player":"you")")),
        false);
    // The opponent's word is held back while the creature is crossing; tile 24 turns to 3 once the
    // crossing has ended, together with the change of turn.
    EXPECT_EQ(stateOf(b, 24), LetterSpriteStateNone);
    wait(5);
    ASSERT_FALSE(b->getIsEating());
    EXPECT_EQ(b->getPlayerTypeShown(), 0);
    EXPECT_EQ(statesOf(b), "1110000000000000000000333");
    EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 180);
}

TEST_F(BoardTurnTest, ARefusedTurnGoesBackAndThePlayerPlaysAgain) {
    // The server's three refusals of a turn; its record as it then lists it.
    struct Case {
        std::string name;
        std::string reason;
        std::string record; // match_data members beyond the letters and states
        bool myTurn;        // in the server's record
        std::string states; // shown once the record is in
    };
    const Case cases[] = {
        {"the opponent left", "This match has ended: a player left it", "", true, kNeutral},
        {"the opponent played first", "This match has changed since; load it again before playing",
         R"(,"played_words":{"you":[{"word":"EEE","index":[22,23,24]}]},"last_player":"you")", true,
         "0000000000000000000000333"},
        {"the word was played already", "A word may not be part of a word played before",
         R"(,"played_words":{"you":[{"word":"CATS","index":[0,1,2,3]}]},"last_player":"you")", true,
         "3333000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(matchText(stats(kNeutral)));
        submitCat();
        wait(1.0);
        ASSERT_TRUE(b->getIsEating());
        ASSERT_TRUE(b->getIsSubmitting());
        // The refusal has to carry the id of the submitted turn. It arrives in mid-crossing: the
        // reason is shown and the match list requested at once, but the captures are undone after
        // the crossing ends.
        host.receiveMessage(R"({"msg_id":)" + std::to_string(b->getSubmitMessageID()) +
                            R"(,"type":"submit_match","status":"error","msg":")" + c.reason +
                            R"("})");
        EXPECT_FALSE(b->getIsSubmitting());
        std::vector<std::string> notes = floatingTexts();
        EXPECT_EQ(std::count(notes.begin(), notes.end(), c.reason), 1);
        std::vector<std::string> lists = sentOfType("get_matches");
        ASSERT_EQ(lists.size(), 1u);
        wait(5); // the crossing and its panel end
        ASSERT_FALSE(b->getIsEating());
        // Back to before the turn: the player's turn, nothing captured.
        EXPECT_EQ(statesOf(b), kNeutral);
        EXPECT_EQ(b->getPlayerTypeShown(), 0);
        EXPECT_EQ(b->getGameMatch()->getLastPlayerID(), nullptr);
        EXPECT_TRUE(b->getTouchEnabled());

        // The player starts a word; then the server's record comes in.
        for (int tile : {4, 5, 6}) {
            tapTile(tile);
        }
        const std::string record =
            matchText(stats(c.states == kNeutral ? kNeutral : std::string(c.states)), c.record);
        // The reply answers the list request by its id. The new record changes the tiles under a
        // word being composed, and the word must survive this, as it was already the player's turn
        // before the record came.
        host.receiveMessage(R"({"msg_id":)" + idOf(lists[0]) +
                            R"(,"type":"get_matches","status":"ok","msg":"","matches":[)" + record +
                            "]}");
        wait(0.5);
        EXPECT_EQ(statesOf(b), c.states);
        EXPECT_EQ(b->getPlayerTypeShown(), c.myTurn ? 0 : 1);
        EXPECT_EQ(b->getSelectedWord(), "DOG");
        // No tile is owned in any of these records, so the 3 comes entirely from the letters of
        // DOG waiting in the row.
        EXPECT_EQ(b->getOwnScoreShown(), 3);
        tap(kSubmit);
        std::vector<std::string> submits = sentOfType("submit_match");
        ASSERT_EQ(submits.size(), 2u);
        EXPECT_NE(submits[1].find(R"({"word":"DOG","index":[4,5,6]})"), std::string::npos)
            << submits[1];
        // The refused word must also be gone from the match's played words, or it would be sent
        // along with the next turn.
        EXPECT_EQ(submits[1].find(R"("word":"CAT")"), std::string::npos) << submits[1];
        // Lets the crossing of DOG finish before the board is taken off the stage and the next
        // case begins.
        wait(6);
        endCase();
    }
}

TEST_F(BoardTurnTest, AnAcceptedTurnStays) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    submitCat();
    EXPECT_TRUE(b->getIsSubmitting());
    host.receiveMessage(R"({"msg_id":)" + std::to_string(b->getSubmitMessageID()) +
                        R"(,"type":"submit_match","status":"ok","msg":"Turn accepted"})");
    EXPECT_FALSE(b->getIsSubmitting());
    wait(6);
    EXPECT_EQ(statesOf(b).substr(0, 3), "111");
    EXPECT_EQ(b->getPlayerTypeShown(), 1);
    // In contrast to a refusal, an accepted turn asks for no match list, and its captures and the
    // change of turn stay as they are.
    EXPECT_TRUE(sentOfType("get_matches").empty());
}

} // namespace
