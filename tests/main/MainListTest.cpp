#include "MainScreenFixture.h"

#include "engine/InputMethod.h"
#include "engine/TextField.h"
#include "ui/ProgressView.h"

namespace {

using MainListTest = MainScreenFixture;

MatchDirector* entryFor(const std::string& id) {
    MatchDirector* md = MatchDirector::create();
    md->setupWithGameMatch(GameMatch::matchWithMatchInfo(
        JSONParser::parserData(MainScreenFixture::matchWithID(id))->getDictionaryObject()));
    return md;
}

TEST_F(MainListTest, EmptyListHangsFromTheTop) {
    launch();
    EXPECT_EQ(host.callsNamed("openWebSocket").size(), 1u);
    EXPECT_EQ(ProgressView::getShared()->getParent(), main);
    EXPECT_TRUE(main->getShowModeView());
    // "New Game" spans 1040 to 1280 on the screen, "More" under it.
    Point newGame = main->getNewGameCell()->convertToWorldSpace(Point{0, 0});
    EXPECT_FLOAT_EQ(newGame.y, 1040);
    Point more = main->getMoreCell()->convertToWorldSpace(Point{0, 0});
    EXPECT_FLOAT_EQ(more.y, 800);
}

TEST_F(MainListTest, InsertRemoveAndMoveToTheTop) {
    launch();
    for (const char* id : {"X", "Y", "Z"}) {
        main->insertMatchDirector(entryFor(id));
    }
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"Z", "Y", "X"}));
    std::vector<int> indexes;
    for (Ref* entry : *main->getMatchDirectors()) {
        indexes.push_back(static_cast<MatchDirector*>(entry)->getPreivewViewCell()->getIndex());
    }
    EXPECT_EQ(indexes, (std::vector<int>{2, 3, 4}));
    EXPECT_FLOAT_EQ(main->getScrollView()->getContentSize().height, 480 + 3 * 240);

    // Removing Y: Z comes down, X stays.
    GamePreviewViewCell* z =
        static_cast<MatchDirector*>(main->getMatchDirectors()->objectAtIndex(2))
            ->getPreivewViewCell();
    main->removeMatchDirector(1);
    wait(0.4);
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"Z", "X"}));
    EXPECT_FLOAT_EQ(z->getPosition().y, 720);
    EXPECT_EQ(z->getIndex(), 3);
    EXPECT_FLOAT_EQ(main->getScrollView()->getContentSize().height, 480 + 2 * 240);

    // X to the top.
    main->insertMatchDirector(entryFor("W"));
    main->updateMatchDirector(
        static_cast<MatchDirector*>(main->getMatchDirectors()->objectAtIndex(0)));
    wait(0.4);
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"X", "W", "Z"}));
}

TEST_F(MainListTest, FirstLaunchAsksForANicknameOnNewGame) {
    launch();
    host.openSocket();
    EXPECT_EQ(ProgressView::getShared()->getParent(), nullptr);
    EXPECT_FALSE(main->getShowModeView());
    pressRow(1);
    ASSERT_NE(main->getChildByTag(2012), nullptr);
    EXPECT_NE(Director::getInstance()->getInputMethod()->getAttachedField(), nullptr);
    // Rows are ignored while the panel is up.
    pressRow(0);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // A name that cannot go out is not sent: the note says why, and the
    // panel stays with the name as typed and the keyboard open.
    InputMethod* keyboard = Director::getInstance()->getInputMethod();
    struct Refusal {
        const char* name;
        std::string typed;
        bool linkDown;
        const char* note;
    };
    const Refusal refusals[] = {
        {"empty", "", false, "You should input a nickname to start game"},
        {"invisible", "\xe2\x80\x8b\xe2\x80\x8b", false, "The nickname needs a visible character"},
        {"the link is down", "Ann", true, "Connect to server error"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        if (r.linkDown) {
            host.closeSocket();
        }
        auto* field = dynamic_cast<TextField*>(keyboard->getAttachedField());
        ASSERT_NE(field, nullptr);
        field->setString(r.typed);
        main->submitUserName(nullptr);
        EXPECT_NE(main->getChildByTag(2012), nullptr);
        EXPECT_EQ(keyboard->getAttachedField(), field);
        EXPECT_EQ(field->getString(), r.typed);
        EXPECT_EQ(floatingTexts().back(), r.note);
        EXPECT_EQ(lastSentOfType("user_login"), "");
        pressRow(0);
        EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    }

    // Ann, once the link is back: login, the stored record, the list, and
    // the new match screen.
    host.openSocket();
    main->submitUserName(nullptr);
    EXPECT_EQ(main->getChildByTag(2012), nullptr);
    std::string login = lastSentOfType("user_login");
    EXPECT_NE(login.find(R"("user":{"user_data":{"nickname":"Ann"}})"), std::string::npos);
    reply("user_login", R"("status":"ok","msg":"","user":)" + boardtest::player("u1", "Ann"));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey(kLocalUserInfoKey),
              boardtest::player("u1", "Ann"));
    EXPECT_NE(lastSentOfType("get_matches"), "");
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(MainListTest, StoredPlayerSignsInAndARefusalForgetsThem) {
    storeUser("me", "Ann");
    launch();
    host.openSocket();
    EXPECT_NE(lastSentOfType("user_login").find(R"("user_id":"me")"), std::string::npos);
    EXPECT_EQ(main->getChildByTag(2012), nullptr);
    reply("user_login", R"("status":"error","msg":"unknown user")");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey(kLocalUserInfoKey), "");
    EXPECT_EQ(center->getCurrentUser(), nullptr);
    EXPECT_FALSE(main->getShowModeView());
}

TEST_F(MainListTest, ListReplyBuildsTheRowsNewestOnTopAndOlderRepliesAreDropped) {
    storeUser("me", "Ann");
    launch();
    host.openSocket();
    reply("user_login", R"("status":"ok","msg":"","user":)" + boardtest::player("me", "Ann"));
    std::string olderList = lastSentOfType("get_matches");
    center->listMatches(); // a newer request the screen did not make
    host.receiveMessage(R"({"msg_id":)" + std::to_string(idOf(olderList)) +
                        R"(,"type":"get_matches","status":"ok","msg":"","matches":[)" +
                        matchWithID("M1") + "," + matchWithID("M2") + "," + matchWithID("M3") +
                        "]}");
    step(0);
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"M3", "M2", "M1"}));
    EXPECT_FALSE(main->getShowModeView());
    EXPECT_EQ(ProgressView::getShared()->getParent(), nullptr);
    // The reply to a request the screen did not make changes nothing.
    reply("get_matches", R"("status":"ok","msg":"","matches":[])");
    EXPECT_EQ(rowsFromTop().size(), 3u);
}

TEST_F(MainListTest, BoardOnScreenKeepsFollowingItsMatchAfterAReconnection) {
    signInWith(matchWithID("A", R"(,"last_player":"me")"));
    pressRow(2);
    ASSERT_EQ(Director::getInstance()->getSceneCount(), 2u);
    auto* board = static_cast<MatchDirector*>(
        Director::getInstance()->getRunningScene()->getChildren().front().get());
    ASSERT_EQ(board->getPlayerTypeShown(), 1);
    // The connection drops and comes back: sign-in and a fresh list.
    host.closeSocket();
    host.openSocket();
    reply("user_login", R"("status":"ok","msg":"","user":)" + boardtest::player("me", "Ann"));
    reply("get_matches", R"("status":"ok","msg":"","matches":[)" +
                             matchWithID("A", R"(,"last_player":"me")") + "]");
    // The opponent's move reaches the board that is on screen.
    push("update_match", matchWithID("A", R"(,"last_player":"you")"));
    EXPECT_EQ(board->getPlayerTypeShown(), 0);
    EXPECT_EQ(static_cast<MatchDirector*>(main->getMatchDirectors()->objectAtIndex(0)), board);
}

TEST_F(MainListTest, PushesKeepTheListInStep) {
    signInWith(matchWithID("A") + "," + matchWithID("B"));
    ASSERT_EQ(rowsFromTop(), (std::vector<std::string>{"B", "A"}));
    // An invitation: a new top row, once.
    push("invited_match", matchWithID("C"));
    push("invited_match", matchWithID("C"));
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"C", "B", "A"}));
    // A move in A brings it to the top.
    push("update_match", matchWithID("A", R"(,"last_player":"you")"));
    wait(0.4);
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"A", "C", "B"}));
    // A join for a match nobody holds changes nothing; one for B records Bo.
    push("join_match", matchWithID("nobody"));
    EXPECT_TRUE(center->getPlayedOpps()->empty());
    push("join_match", matchWithID("B"));
    wait(0.4);
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"B", "A", "C"}));
    ASSERT_EQ(center->getPlayedOpps()->count(), 1u);
    // A leave push changes nothing.
    push("leave_match", matchWithID("A"));
    EXPECT_EQ(rowsFromTop().size(), 3u);
}

TEST_F(MainListTest, CreateRepliesOpenTheNewBoardOrSayWhyNot) {
    signInWith("");
    center->createMatch();
    reply("create_match", R"("status":"error","msg":"no such player")");
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"create match error:no such player"});
    // Asked for from the list itself: the board opens over the main screen.
    center->createMatch();
    reply("create_match", R"("status":"ok","msg":"","match":)" + matchWithID("N"));
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    EXPECT_EQ(rowsFromTop(), std::vector<std::string>{"N"});
    // From a screen over the list: that screen is replaced.
    center->createMatch();
    reply("create_match", R"("status":"ok","msg":"","match":)" + matchWithID("O"));
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"O", "N"}));
}

TEST_F(MainListTest, AnOpponentNamedByTheCreateReplyJoinsTheRecentPlayers) {
    // Joining a waiting match (the practice bot keeps one open) brings no
    // join push: the reply alone names the opponent.
    struct Case {
        std::string name;
        std::string players;
        std::vector<std::string> recent;
    };
    const Case cases[] = {
        {"a waiting match joined", boardtest::players(false), {"Bo"}},
        {"a new match nobody joined yet", boardtest::onlyMe(), {}},
        {"an opponent without a name",
         boardtest::jsonArray({R"({"user_id":"you"})", boardtest::player("me", "Ann")}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::getInstance()->setStringForKey(kLocalOppsInfoKey, "");
        center->setOpps(Array::create());
        signInWith("");
        center->createMatch();
        reply("create_match",
              R"("status":"ok","msg":"Joined a match","match":)" +
                  boardtest::matchText(boardtest::stats(boardtest::kNeutral), "", true, c.players));
        std::vector<std::string> recent;
        for (Ref* entry : *center->getPlayedOpps()) {
            GameUser* user = static_cast<GameUser*>(entry);
            recent.push_back(user->getUserName() ? user->getUserName()->getText() : "?");
        }
        EXPECT_EQ(recent, c.recent);
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey(kLocalOppsInfoKey).empty(),
                  c.recent.empty());
    }
}

TEST_F(MainListTest, LostConnectionIsReportedOncePerConnection) {
    signInWith("");
    host.closeSocket();
    host.closeSocket();
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"Connect to server error"});
    host.openSocket();
    wait(3);
    host.closeSocket();
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"Connect to server error"});
}

TEST_F(MainListTest, LongPressMenuAndFinishedSummary) {
    const std::string done = boardtest::matchText(boardtest::stats("3333333333334111111111111"),
                                                  R"(,"last_player":"you")");
    std::string finished = done;
    finished.replace(finished.find("\"m1\""), 4, "\"F\"");
    signInWith(matchWithID("R") + "," + finished);
    // Rows: F at index 3 (top), R at index 2.
    main->didLongPressWithIndex(1);
    EXPECT_TRUE(host.textsOf("showAlertView").empty());
    main->didLongPressWithIndex(2);
    auto alerts = host.textsOf("showAlertView");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find(R"("content":"Options")"), std::string::npos);
    EXPECT_NE(alerts[0].find(R"("content":"Resign")"), std::string::npos);
    EXPECT_NE(alerts[0].find(R"("content":"Rematch")"), std::string::npos);
    // Resign asks first; Cancel keeps the row and sends nothing.
    host.dismissAlert(
        R"({"uuid":"match_option_view","pressed_button_index":1,"cancel_button_index":0})");
    alerts = host.textsOf("showAlertView");
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].rfind(R"({"uuid":"list_resign_question")", 0), 0u);
    EXPECT_NE(alerts[1].find(R"("content":"Resign this match?")"), std::string::npos);
    EXPECT_NE(alerts[1].find(R"("content":"Cancel")"), std::string::npos);
    host.dismissAlert(
        R"({"uuid":"list_resign_question","pressed_button_index":0,"cancel_button_index":0})");
    EXPECT_EQ(rowsFromTop(), (std::vector<std::string>{"F", "R"}));
    EXPECT_TRUE(host.textsOf("sendMessage").empty());
    // Answered "Resign": the row goes at once and one leave request is sent,
    // however many listeners hear the reports.
    main->didLongPressWithIndex(2);
    host.dismissAlert(
        R"({"uuid":"match_option_view","pressed_button_index":1,"cancel_button_index":0})");
    host.dismissAlert(
        R"({"uuid":"list_resign_question","pressed_button_index":1,"cancel_button_index":0})");
    EXPECT_EQ(rowsFromTop(), std::vector<std::string>{"F"});
    EXPECT_NE(lastSentOfType("leave_match"), "");
    EXPECT_EQ(host.textsOf("sendMessage").size(), 1u);

    // A press on the finished match shows its summary; "View Game" opens it.
    pressRow(2);
    alerts = host.textsOf("showAlertView");
    ASSERT_EQ(alerts.size(), 5u);
    EXPECT_EQ(alerts[4].rfind(R"({"uuid":"game_manage_input_view")", 0), 0u);
    EXPECT_NE(alerts[4].find(R"("content":"View Game")"), std::string::npos);
    host.dismissAlert(
        R"({"uuid":"game_manage_input_view","pressed_button_index":1,"cancel_button_index":0})");
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(MainListTest, BackKeyTellsTheHost) {
    launch();
    Director::getInstance()->getKeypadDispatcher()->keyBack();
    EXPECT_EQ(host.callsNamed("hereWeDone").size(), 1u);
}

// The nickname panel stays up until a name goes out: the back key is the
// way to close it, and it closes only the panel.
TEST_F(MainListTest, BackKeyClosesTheNicknamePanelFirst) {
    launch();
    host.openSocket();
    pressRow(1);
    ASSERT_NE(main->getChildByTag(2012), nullptr);
    Director::getInstance()->getKeypadDispatcher()->keyBack();
    EXPECT_EQ(main->getChildByTag(2012), nullptr);
    EXPECT_EQ(Director::getInstance()->getInputMethod()->getAttachedField(), nullptr);
    EXPECT_TRUE(host.callsNamed("hereWeDone").empty());
    // The rows answer again.
    pressRow(0);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

} // namespace

namespace {

// The match of the list with these top-level members added.
std::string clockedMatch(const std::string& members) {
    std::string text = MainScreenFixture::matchWithID("C");
    text.insert(text.size() - 1, members);
    return text;
}

TEST_F(MainListTest, TheReminderAndTheEndByTheClockReachTheRowAndThePlayer) {
    signInWith(clockedMatch(R"(,"move_time_left":200000)"));
    GamePreviewViewCell* row = rowFor("C");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getStatusLabel()->getString(), "Your Turn \u00B7 2 days left");

    push("move_reminder", clockedMatch(R"(,"move_time_left":64800)"));
    EXPECT_EQ(floatingTexts(), std::vector<std::string>{"Your move against Bo: 18 hours left"});
    EXPECT_TRUE(host.textsOf("showNotification").empty());
    EXPECT_EQ(row->getStatusLabel()->getString(), "Your Turn \u00B7 18 hours left");

    wait(3);
    center->setIsInForground(false);
    push("move_reminder", clockedMatch(R"(,"move_time_left":2700)"));
    EXPECT_TRUE(floatingTexts().empty());
    EXPECT_EQ(host.textsOf("showNotification"),
              std::vector<std::string>{"Your move against Bo: 45 minutes left"});
    center->setIsInForground(true);
    row->updateView(true);
    EXPECT_EQ(row->getStatusLabel()->getString(), "Your Turn \u00B7 45 minutes left");

    // The time ran out: the server tells both by a leave.
    push("leave_match", clockedMatch(R"(,"state":"left","left_by":"me")"));
    EXPECT_EQ(row->getStatusLabel()->getString(), "You Lose");
}

} // namespace
