// The list in the moments between the main paths: rows on the move, a
// reconnection with a board open, a finger that holds still or strays, the
// app sent to the background.

#include "MainScreenFixture.h"

#include "board/ShownSummaries.h"
#include "engine/MoveTo.h"
#include "main/AppStart.h"
#include "screens/MoreView.h"

#include <functional>

namespace {

using ListMomentsTest = MainScreenFixture;

// "Remove" (or "Resign") in the long-press menu.
const std::string kFirstOption =
    R"({"uuid":"match_option_view","pressed_button_index":1,"cancel_button_index":0})";

// A match that is over: 13 tiles mine, 12 theirs.
std::string finishedMatch(const std::string& id, const std::string& lastPlayer) {
    // No tile is left neutral, which is what makes the match count as over. lastPlayer says whose
    // move ended it, and some tests pick it so that a summary pops up or stays away.
    std::string text = boardtest::matchText(boardtest::stats("1111111111111333333333333"),
                                            R"(,"last_player":")" + lastPlayer + "\"");
    text.replace(text.find("\"m1\""), 4, "\"" + id + "\"");
    return text;
}

// Takes the first child of the running scene, which must have one. The cast gives null when that
// child is another layer, such as the main list, so callers assert the result before using it.
MatchDirector* boardOnScreen() {
    Scene* running = Director::getInstance()->getRunningScene();
    return running ? dynamic_cast<MatchDirector*>(running->getChildren().front().get()) : nullptr;
}

// A row's y is 240 times its index, and More and New Game hold indexes 0 and 1. Three matches
// therefore start at 480 (A), 720 (B) and 960 (C), the last listed on top.
TEST_F(ListMomentsTest, RowsSlideToTheirNewPlaces) {
    struct Case {
        std::string name;
        std::function<void()> act;
        std::string row;
        float from;
        float to;
    };
    const Case cases[] = {
        {"a move in the bottom match brings it to the top",
         [this] { push("update_match", finishedMatch("A", "you")); }, "A", 480, 960},
        {"the rows above a match removed from the list come down",
         [this] {
             // Index 2 is A, the lowest match row. Because A is over, the first option removes it
             // at once; a match still being played would ask a second question first.
             holdRow(2, 1.1, false);
             host.dismissAlert(kFirstOption);
         },
         "C", 960, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A is over (the player moved last, so no summary pops up).
        signInWith(finishedMatch("A", "me") + "," + matchWithID("B") + "," + matchWithID("C"));
        GamePreviewViewCell* row = rowFor(c.row);
        ASSERT_NE(row, nullptr);
        ASSERT_FLOAT_EQ(row->getPosition().y, c.from);
        c.act();
        wait(0.15);
        // Strictly between the two ends after 0.15 s, so a row that jumps or stands still fails.
        // min and max let one check serve rows going up and down.
        EXPECT_GT(row->getPosition().y, std::min(c.from, c.to));
        EXPECT_LT(row->getPosition().y, std::max(c.from, c.to));
        wait(0.2);
        EXPECT_FLOAT_EQ(row->getPosition().y, c.to);
    }
}

TEST_F(ListMomentsTest, AReconnectionTakesIntoTheBoardOnlyAMatchThatChanged) {
    const std::string before = matchWithID("A", R"(,"last_player":"you")");
    struct Case {
        std::string name;
        std::string listed;
        bool takenIn;
    };
    const Case cases[] = {
        {"the same match again", before, false},
        {"the opponent moved meanwhile",
         matchWithID("A", R"(,"last_player":"you","played_words":{"you":[)"
                          R"({"word":"DOG","index":[4,5,6]}]})"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signInWith(before);
        pressRow(2);
        MatchDirector* board = boardOnScreen();
        ASSERT_NE(board, nullptr);
        // The selected tile is the probe: taking a match into the open board clears the selection,
        // while leaving the board alone keeps the C.
        tap(board->boardPlaceOf(0));
        ASSERT_EQ(board->getSelectedWord(), "C");
        reconnectWith(c.listed);
        EXPECT_EQ(board->getSelectedWord(), c.takenIn ? "" : "C");
        EXPECT_EQ(alertsShown("update_match_info"), c.takenIn ? 1u : 0u);
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(ListMomentsTest, AListFromBeforeOurTurnReachedTheServerDoesNotUndoIt) {
    // Our turn is out and its reply has not come when the link drops.
    signInWith(matchWithID("A"));
    MatchDirector* entry = static_cast<MatchDirector*>(main->getMatchDirectors()->objectAtIndex(0));
    Director::getInstance()->pushScene(entry->getScene());
    step(0);
    for (int tile : {0, 1, 2}) {
        tap(entry->boardPlaceOf(tile));
    }
    wait(0.4);
    tap(Point{660, 1230});
    ASSERT_TRUE(entry->getIsSubmitting());
    reconnectWith(matchWithID("A"));
    ASSERT_NE(entry->getGameMatch()->getOwnPlayedWord(
                  GameDataCenter::sharedGameDataCenter()->getCurrentUserID()),
              nullptr);
    EXPECT_EQ(entry->getGameMatch()
                  ->getOwnPlayedWord(GameDataCenter::sharedGameDataCenter()->getCurrentUserID())
                  ->getText(),
              "CAT");
}

TEST_F(ListMomentsTest, OneLongPressOpensOneMenu) {
    for (bool wiggle : {true, false}) {
        SCOPED_TRACE(wiggle ? "a finger, moving a little" : "a mouse, held still");
        signInWith(matchWithID("A"));
        wait(0.35); // the list has scrolled to its top
        // 90 frames of 1/60 s. The wiggle shifts the finger by 0, 1 or 2 points in x, which must
        // neither cancel the long press nor start a second one.
        holdRow(2, 1.5, wiggle);
        EXPECT_EQ(alertsShown("match_option_view"), 1u);
        EXPECT_EQ(host.textsOf("showAlertView").size(), 1u);
    }
}

TEST_F(ListMomentsTest, ATouchUnderTheLastRowPressesNothing) {
    signInWith("");
    // "More" spans 800 to 1040 on the screen; below it is the background.
    tap(Point{360, 700});
    // The same empty area, now held longer than the 1.1 s that opens the menu on a match row.
    touches()->touchesBegan(1, Point{360, 600});
    wait(1.5);
    touches()->touchesEnded(1, Point{360, 600});
    step(0);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_TRUE(host.textsOf("tracEvent").empty());
    // "More" itself still answers.
    tap(Point{360, 810});
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(ListMomentsTest, AtMostOneNicknamePanel) {
    launch();
    host.openSocket();
    // No player is stored, so New Game asks for a nickname instead of starting a match.
    pressRow(1);
    host.closeSocket();
    host.openSocket();
    pressRow(1);
    auto panels = [this] {
        size_t count = 0;
        // Counted by hand because a lookup by tag would return one panel and hide a second.
        for (const auto& child : main->getChildren()) {
            count += child->getTag() == 2012 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(panels(), 1u);
    // The rows stay covered while the panel is up.
    pressRow(0);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    // The text reaches the panel's field through the input method. The tap below lands at y = 640
    // + 213.3 - 320 + 160, about 693.
    Director::getInstance()->getInputMethod()->insertText("Ann");
    // "Ok", in the middle of the card's button.
    tap(Point{360, 1280.0f / 2 + 1280.0f / 6 - 320 + 160});
    EXPECT_EQ(panels(), 0u);
    EXPECT_NE(lastSentOfType("user_login").find("Ann"), std::string::npos);
}

TEST_F(ListMomentsTest, ViewGameOnAFinishedMatchGivesTheResultNotATurn) {
    signInWith(finishedMatch("F", "you"));
    pressRow(2);
    ASSERT_EQ(alertsShown("game_manage_input_view"), 1u);
    host.dismissAlert(
        R"({"uuid":"game_manage_input_view","pressed_button_index":1,"cancel_button_index":0})");
    MatchDirector* board = boardOnScreen();
    ASSERT_NE(board, nullptr);
    std::vector<std::string> notes = floatingTextsOn(board);
    // 13 tiles against 12. The opponent moved last, which in an unfinished match would make it our
    // turn, so the turn notes are ruled out by name.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "You Win"), 1);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Your Turn"), 0);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Waiting For Turn"), 0);
}

TEST_F(ListMomentsTest, AFinishedMatchSummaryPopsUpOnceAcrossLaunches) {
    // Finished by the opponent's move while the app was closed.
    const std::string finished = finishedMatch("F", "you");
    // signInWith ends by clearing the recorded calls, so the finished match comes with a later
    // reconnection, where its alert can still be counted.
    signInWith("");
    reconnectWith(finished);
    EXPECT_EQ(alertsShown("match_manage_input_view"), 1u);

    // The next launch reads the store from the disk again.
    UserDefault::getInstance()->setFilePath(fresh->storePath.string());
    launch();
    // Drops F's alert from the first launch; without this the count below would be 2.
    host.clearCalls();
    reconnectWith(finished + "," + finishedMatch("G", "you"));
    // G is news; F was seen.
    EXPECT_EQ(alertsShown("match_manage_input_view"), 1u);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey(ShownSummaries::kKey), R"(["F","G"])");

    // Matches that left the list are forgotten.
    reconnectWith(finishedMatch("G", "you"));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey(ShownSummaries::kKey), R"(["G"])");
}

// The uids of the alerts shown so far, in order.
std::vector<std::string> shownUIDs(const std::vector<std::string>& alerts) {
    std::vector<std::string> uids;
    const std::string key = R"({"uuid":")";
    for (const std::string& alert : alerts) {
        size_t start = alert.rfind(key, 0) == 0 ? key.size() : std::string::npos;
        uids.push_back(
            start == std::string::npos ? "" : alert.substr(start, alert.find('"', start) - start));
    }
    return uids;
}

TEST_F(ListMomentsTest, EachSummaryAnswerActsOnItsOwnMatchOnly) {
    // Two matches the opponent finished come in one list reply: both
    // summaries pop up over the list, from boards that never go on stage.
    struct Case {
        std::string name;
        int firstAnswer; // 0 Close, 1 Remove, 2 Rematch
        int secondAnswer;
        size_t leaves;
        size_t creates;
        std::string leftMatch; // the match of the one leave, if any
    };
    const Case cases[] = {
        {"remove one, rematch the other", 1, 2, 1, 1, "F"},
        {"close one, remove the other", 0, 1, 1, 0, "G"},
        {"rematch one, close the other", 2, 0, 0, 1, ""},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = std::to_string(round++);
        std::string f = "F";
        f += number;
        std::string g = "G";
        g += number;
        signInWith("");
        host.clearCalls();
        reconnectWith(finishedMatch(f, "you") + "," + finishedMatch(g, "you"));
        std::vector<std::string> uids = shownUIDs(host.textsOf("showAlertView"));
        ASSERT_EQ(uids.size(), 2u);
        EXPECT_NE(uids[0], uids[1]);
        host.clearCalls();
        // The summary of F first, then G's over it.
        host.dismissAlert(R"({"uuid":")" + uids[0] + R"(","pressed_button_index":)" +
                          std::to_string(c.firstAnswer) + R"(,"cancel_button_index":0})");
        host.dismissAlert(R"({"uuid":")" + uids[1] + R"(","pressed_button_index":)" +
                          std::to_string(c.secondAnswer) + R"(,"cancel_button_index":0})");
        std::vector<std::string> leaves;
        size_t creates = 0;
        for (const std::string& message : host.textsOf("sendMessage")) {
            if (message.find(R"("type":"leave_match")") != std::string::npos) {
                leaves.push_back(message);
            }
            creates += message.find(R"("type":"create_match")") != std::string::npos ? 1 : 0;
        }
        ASSERT_EQ(leaves.size(), c.leaves);
        if (!c.leftMatch.empty()) {
            const std::string left = c.leftMatch == "F" ? f : g;
            EXPECT_NE(leaves[0].find(R"("match_id":")" + left + "\""), std::string::npos)
                << leaves[0];
        }
        EXPECT_EQ(creates, c.creates);
        // Every card was answered: nobody listens any more.
        EXPECT_EQ(GameAlertCenter::sharedGameAlertCenter()->getListeners()->count(), 0u);
        center->getPendingMessages()->removeAllObjects();
    }
}

TEST_F(ListMomentsTest, TheBackgroundPausesTheGameAndTheForegroundResumesIt) {
    startGlyphmoor();
    step(0);
    Node* mover = Node::create();
    Director::getInstance()->getRunningScene()->addChild(mover);
    // 100 points in one second from x = 0: 50 after half a second, still 50 after the pause, 75 a
    // quarter of a second after the return.
    mover->runAction(MoveTo::create(1.0f, Point{100, 0}));
    wait(0.5);
    host.enterBackground();
    EXPECT_TRUE(Director::getInstance()->isPaused());
    // Longer than the half second the move has left, so an action that went on in the background
    // would stand at 100.
    wait(2);
    EXPECT_FLOAT_EQ(mover->getPosition().x, 50);
    host.enterForeground();
    EXPECT_FALSE(Director::getInstance()->isPaused());
    wait(0.25);
    EXPECT_FLOAT_EQ(mover->getPosition().x, 75);
}

} // namespace
