/*
 * Opens a match board's dialogs (option menu, finished-match summary, played words, word meanings,
 * resign and pass questions) and checks what they say and what each answer leads to. A test builds
 * a board from match text, opens a dialog by a tap or a direct call, reads the recorded
 * description through alerts(), and answers with host.dismissAlert(report(uid, button)). The
 * outcome is then read from sent(), the tracked events, the arrow or the scene count. alerts() and
 * sent() list all calls recorded since the last host.clearCalls(), so the counts and indexes in a
 * test depend on where that was called.
 */
#include "BoardScreenFixture.h"

#include "engine/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace boardtest;
using BoardMenusTest = BoardScreenFixture;

// The top-right button of the 720 x 1280 screen. It opens the option menu while the word row is
// empty; with tiles in the row the same spot submits the word.
const Point kOptions{660, 1230};

// The "content" texts of an alert description, in order.
std::vector<std::string> contents(const std::string& alert) {
    std::vector<std::string> texts;
    // The key takes in the opening quote of the value, so at + key.size() is the first character
    // of the text itself.
    const std::string key = R"("content":")";
    for (size_t at = alert.find(key); at != std::string::npos; at = alert.find(key, at + 1)) {
        size_t start = at + key.size();
        // The text runs to the next quote and its escapes are not decoded: a line break stays a
        // backslash and an n, which is why an expected text reads "CAT\\n". It works for texts
        // that hold no quote of their own.
        texts.push_back(alert.substr(start, alert.find('"', start) - start));
    }
    return texts;
}

const std::string kDone13to12 = "3333333333334111111111111"; // 13 theirs, 12 mine

TEST_F(BoardMenusTest, OptionMenuFollowsTheTurn) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> texts; // cancel first, then title, messages, buttons
    };
    // The last player decides the turn: "me" means the opponent is to move, and Pass is then not
    // offered. With only me in the match the menu waits for someone to join instead, although the
    // last player is "me" there too.
    const Case cases[] = {
        {"my turn",
         matchText(stats(kNeutral)),
         {"Close", "Your Turn", "Played Words", "Resign", "Pass"}},
        {"their turn",
         matchText(stats(kNeutral), R"(,"played_words":{"me":[{"word":"CAT","index":[0,1,2]}]},)"
                                    R"("last_player":"me")"),
         {"Close", "Wating For Bo Turn", "you played ", "CAT\\n", "Played Words", "Resign"}},
        {"nobody joined",
         matchText(stats(kNeutral), R"(,"last_player":"me")", true, onlyMe()),
         {"Close", "Wating For Opp Join", "Played Words", "Resign"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showBoard(c.text);
        tap(kOptions);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(contents(alerts()[0]), c.texts);
        // rfind from position 0 can match only at the very start, so this is a prefix test on the
        // description.
        EXPECT_EQ(alerts()[0].rfind(R"({"uuid":"match_option_view")", 0), 0u);
        // Takes this case's board off the stage, so that the next showBoard pushes onto the main
        // screen alone.
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardMenusTest, FinishedMatchShowsTheSummaryInBothForms) {
    struct Case {
        std::string name;
        std::string extra;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"their winning word",
         R"(,"played_words":{"you":[{"word":"DOG","index":[4,5,6]}]},"last_player":"you")",
         {"Close", "You Lose", "Bo played ", "DOG ", "to ", "win,", "13", "-", "12", "Remove",
          "Rematch", "Meaning of DOG"}},
        {"my last word",
         R"(,"played_words":{"me":[{"word":"CAT","index":[0,1,2]}]},"last_player":"me")",
         {"Close", "You Lose", "You played ", "CAT ", "to ", "lose,", "12", "-", "13", "Remove",
          "Rematch", "Meaning of CAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = makeBoard(matchText(stats(kDone13to12), c.extra));
        // makeBoard does not clear the recorded calls as showBoard does; without this the alert of
        // the case before would still be counted.
        host.clearCalls();
        // The board was never pushed on the stage. For a finished match this call gives the
        // summary, not the option menu.
        b->showMatchOptionView();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0].rfind(R"({"uuid":"match_manage_input_view:m1")", 0), 0u);
        EXPECT_EQ(contents(alerts()[0]), c.texts);
        // The scores in their colours: the opponent's red, mine blue.
        EXPECT_NE(alerts()[0].find(R"({"content":"13","color":"red")"), std::string::npos);
    }
}

// Resigned, or the time for a move ran out: the summary names who left,
// not a winning word, and the tiles do not decide.
TEST_F(BoardMenusTest, SummaryOfAMatchAPlayerLeftSaysWhoLeftIt) {
    struct Case {
        const char* leftBy;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"you", {"Close", "You Win", "Bo left the match", "Remove", "Rematch", "Meaning of DOG"}},
        {"me", {"Close", "You Lose", "You left the match", "Remove", "Rematch", "Meaning of DOG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftBy);
        std::string text = matchText(
            stats(kNeutral),
            R"(,"played_words":{"you":[{"word":"DOG","index":[4,5,6]}]},"last_player":"you")");
        // Inserted before the last character, the closing brace of the match text, so the field
        // lands at the top level: {...} becomes {...,"left_by":"you"}.
        text.insert(text.size() - 1, std::string(R"(,"left_by":")") + c.leftBy + "\"");
        MatchDirector* b = makeBoard(text);
        host.clearCalls();
        b->showMatchOptionView();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(contents(alerts()[0]), c.texts);
    }
}

// With no opponent and no played word, the sentence stops after "You played " and there are
// neither scores nor a meaning button.
TEST_F(BoardMenusTest, SummaryWithoutOpponentNameAndInTheBackground) {
    MatchDirector* b =
        makeBoard(matchText(stats(kDone13to12), R"(,"last_player":"me")", true, onlyMe()));
    host.clearCalls();
    b->showGameManagerInputView();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(contents(alerts()[0]),
              (std::vector<std::string>{"Close", "You Lose", "You played ", "Remove", "Rematch"}));
    // In the background the same call must show nothing: the count stays at the one alert from
    // before.
    host.enterBackground();
    b->showGameManagerInputView();
    EXPECT_EQ(alerts().size(), 1u);
    host.enterForeground();
}

TEST_F(BoardMenusTest, PlayedWordsAlternateMineFirst) {
    // Three words of mine against one of theirs: the rounds give U1 O1, then U2, then U3, so the
    // longer list simply runs on when the other is used up. The buttons repeat that order
    // backwards.
    MatchDirector* b = showBoard(
        matchText(stats(kNeutral),
                  R"(,"played_words":{"me":[{"word":"U1","index":[]},{"word":"U2","index":[]},)"
                  R"({"word":"U3","index":[]}],"you":[{"word":"O1","index":[]}]})"));
    b->showPlayedWords();
    ASSERT_EQ(alerts().size(), 1u);
    // Each word once more as a button for its meaning, the latest first.
    EXPECT_EQ(contents(alerts()[0]),
              (std::vector<std::string>{"Close", "Played Words", "U1 ", "O1 ", "U2 ", "U3 ",
                                        "Meaning of U3", "Meaning of U2", "Meaning of O1",
                                        "Meaning of U1"}));
    EXPECT_NE(alerts()[0].find(R"({"content":"O1 ","color":"red","shape":0,"size":15})"),
              std::string::npos);
}

// A meanings file of its own, found before the game's resources.
class BoardMeaningsTest : public BoardMenusTest {
protected:
    void SetUp() override {
        BoardMenusTest::SetUp();
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("glyphmoor-meanings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // One entry a line: word, tab, meaning; a meaning of "@cat" refers to the entry for cat.
        // The keys are lower case while the played words are upper case, so the cases also cover
        // that difference. The unnamed stream closes at the end of the statement, so the file is
        // complete before it is read.
        std::ofstream(folder / "meanings.txt")
            << "cat\t(n.) feline mammal.\ncats\t@cat\ndog\t(n.) a domestic canine.\n";
        // FileUtils is shared by the whole process, so the paths are kept here and put back in
        // TearDown; otherwise later tests would still look in this folder.
        saved = FileUtils::getInstance()->getSearchPaths();
        std::vector<std::string> paths = saved;
        // Paths are searched in order, so the folder must come first to win over a meanings file
        // among the resources.
        paths.insert(paths.begin(), folder.string());
        FileUtils::getInstance()->setSearchPaths(paths);
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(saved);
        std::filesystem::remove_all(folder);
        BoardMenusTest::TearDown();
    }
    std::filesystem::path folder;
    std::vector<std::string> saved;
};

TEST_F(BoardMeaningsTest, APressedWordShowsItsMeaning) {
    struct Case {
        const char* name;
        const char* uid;
        bool finished;
        int pressed;
        std::vector<std::string> card; // empty: no card
    };
    // Played: CATS (mine), then DOG and QI (theirs); buttons QI, DOG, CATS.
    const Case cases[] = {
        {"the latest word, unknown to the file",
         "played_words_match_info",
         false,
         10,
         {"Close", "QI", "No definition found"}},
        {"a word of the file",
         "played_words_match_info",
         false,
         11,
         {"Close", "DOG", "(n.) a domestic canine."}},
        {"an inflected word takes its base's meaning",
         "played_words_match_info",
         false,
         12,
         {"Close", "CATS", "(n.) feline mammal."}},
        {"from the summary",
         "match_manage_input_view:m1",
         true,
         11,
         {"Close", "DOG", "(n.) a domestic canine."}},
        {"past the buttons", "played_words_match_info", false, 13, {}},
    };
    // Meaning buttons are numbered from 10, the latest word first: 10 is QI, 11 DOG, 12 CATS. The
    // summary counts the same way, and 13 has no word behind it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = matchText(
            stats(c.finished ? kDone13to12 : kNeutral),
            R"(,"played_words":{"me":[{"word":"CATS","index":[]}],)"
            R"("you":[{"word":"DOG","index":[]},{"word":"QI","index":[]}]},"last_player":"you")");
        MatchDirector* b = showBoard(text);
        host.clearCalls();
        if (c.finished) {
            b->showGameManagerInputView();
        } else {
            b->showPlayedWords();
        }
        ASSERT_EQ(alerts().size(), 1u);
        host.dismissAlert(report(c.uid, c.pressed));
        if (c.card.empty()) {
            EXPECT_EQ(alerts().size(), 1u);
        } else {
            // alerts() records what was shown, not what is still open, so the dismissed list
            // remains entry 0 and the card is entry 1.
            ASSERT_EQ(alerts().size(), 2u);
            EXPECT_EQ(alerts()[1].rfind(R"({"uuid":"word_meaning_view")", 0), 0u);
            EXPECT_EQ(contents(alerts()[1]), c.card);
        }
        // Looking up a meaning is local: no message goes out.
        EXPECT_TRUE(sent().empty());
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardMenusTest, ResignAsksFirstAndCancelKeepsTheMatch) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    tap(kOptions);
    // Buttons count from 0 in the order listed, leaving out title and messages: 0 Close, 1 Played
    // Words, 2 Resign, 3 Pass.
    host.dismissAlert(report("match_option_view", 2));
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[1].rfind(R"({"uuid":"match_resign_question")", 0), 0u);
    EXPECT_EQ(contents(alerts()[1]),
              (std::vector<std::string>{"Cancel", "Resign this match?", "Resign"}));
    EXPECT_TRUE(sent().empty());
    host.dismissAlert(report("match_resign_question", 0)); // Cancel
    // Time for a late message or a scene change to show itself, since the checks below are that
    // nothing happened.
    wait(0.5);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(host.textsOf("tracEvent").empty());
    EXPECT_TRUE(b->getIsOnStage());
}

// The answer comes in twice here, yet there may be only one leave_match and one tracked event.
TEST_F(BoardMenusTest, MenuOpenedTwiceAndAnsweredOnceResignsOnce) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    tap(kOptions);
    host.dismissAlert(report("match_option_view", 0)); // closed
    tap(kOptions);
    host.dismissAlert(report("match_option_view", 2)); // reaches the board twice
    // Choosing Resign in the menu only asks; the message waits for the answer to the question.
    EXPECT_TRUE(sentOfType("leave_match").empty());
    host.dismissAlert(report("match_resign_question", 1));
    wait(0.5);
    EXPECT_EQ(sentOfType("leave_match").size(), 1u);
    EXPECT_EQ(host.textsOf("tracEvent"), std::vector<std::string>{"resign_match;"});
    // showBoard leaves two scenes, the main screen and the board; one means that the board has
    // gone.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_FALSE(b->getIsOnStage());
}

TEST_F(BoardMenusTest, PassAsksFirstAndSendsOnlyOnPass) {
    struct Case {
        const char* name;
        int answer; // in the question: 0 Cancel, 1 Pass
        bool sends;
    };
    const Case cases[] = {{"cancelled", 0, false}, {"answered pass", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchDirector* b = showBoard(matchText(stats(kNeutral)));
        host.clearCalls();
        tap(kOptions);
        host.dismissAlert(report("match_option_view", 3));
        ASSERT_EQ(alerts().size(), 2u);
        EXPECT_EQ(alerts()[1].rfind(R"({"uuid":"match_pass_question")", 0), 0u);
        EXPECT_EQ(contents(alerts()[1]),
                  (std::vector<std::string>{"Cancel", "Pass this turn?", "Pass"}));
        EXPECT_TRUE(sent().empty());
        host.dismissAlert(report("match_pass_question", c.answer));
        EXPECT_FALSE(b->getIsEating());
        if (!c.sends) {
            wait(0.35);
            EXPECT_TRUE(sent().empty());
            // The arrow rests at x 180 on my turn and at x 540 on the opponent's, so a cancelled
            // pass leaves it where it was.
            EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 180);
        } else {
            ASSERT_EQ(sent().size(), 1u);
            // A pass travels as a move of mine with an empty word and no tiles.
            EXPECT_NE(sent()[0].find(R"("played_words":{"me":[{"word":"","index":[]}]})"),
                      std::string::npos);
            wait(0.35);
            EXPECT_FLOAT_EQ(b->getArrowSprite()->getPosition().x, 540);
        }
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(BoardMenusTest, RematchAndRemoveFromTheSummary) {
    MatchDirector* b = showBoard(matchText(stats(kDone13to12), R"(,"last_player":"you")"));
    host.clearCalls();
    b->showGameManagerInputView();
    // In the summary 1 is Remove and 2 is Rematch. Rematch leaves the board usable, so the summary
    // can be opened again below.
    host.dismissAlert(report("match_manage_input_view:m1", 2));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find(R"("opponent_user_id":["you"],"create_method":"player")"),
              std::string::npos);
    EXPECT_EQ(host.textsOf("tracEvent"), std::vector<std::string>{"rematch;"});
    b->showGameManagerInputView();
    host.dismissAlert(report("match_manage_input_view:m1", 1));
    wait(0.5);
    // The rematch request is still recorded as entry 0, so the message of Remove is entry 1.
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_NE(sent()[1].find(R"("type":"leave_match")"), std::string::npos);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(BoardMenusTest, ClosingTheMoveNoteLightsUpTheirWord) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral), R"(,"last_player":"me")"));
    wait(3);
    // The tiles are numbered 0 to 24, so 25 and -1 in the index list lie just outside the board.
    // They must be skipped while 4, 5 and 6 still light up.
    b->updateMatchDirector(
        matchOf(matchText(stats(kNeutral),
                          R"(,"played_words":{"you":[{"word":"DOG","index":[4,5,25,-1,6]}]},)"
                          R"("last_player":"you")")),
        false);
    // The word lights up when the note is closed, not when the move arrives.
    host.dismissAlert(report("update_match_info", 0));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (int tile : {4, 5, 6}) {
        SCOPED_TRACE(tile);
        EXPECT_EQ(b->getLetterItem(tile)->getDisplayFrame(),
                  cache->getSpriteFrameByName(
                      LetterSprite::frameNameFor(0, true, b->getLetterItem(tile)->getLetter())));
    }
    // Tile 3 is next to the word but not in it, and keeps its plain picture.
    EXPECT_EQ(b->getLetterItem(3)->getDisplayFrame(), cache->getSpriteFrameByName("gray_n_S.png"));
    // The light is temporary: after this wait the tile must have its plain picture and full size
    // again.
    wait(1.1);
    EXPECT_EQ(b->getLetterItem(4)->getDisplayFrame(), cache->getSpriteFrameByName("gray_n_D.png"));
    EXPECT_FLOAT_EQ(b->getLetterItem(4)->getScaleX(), 1.0f);
}

TEST_F(BoardMenusTest, BackKeyClosesAnAlertWaitsDuringTheAnimationOrLeaves) {
    MatchDirector* b = showBoard(matchText(stats(kNeutral)));
    // While an alert is showing, the back key goes to the alert and the board stays, so there are
    // still two scenes.
    host.setShowingAlertView(true);
    b->keyBackClicked();
    EXPECT_EQ(host.callsNamed("dismissAlertView").size(), 1u);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    host.setShowingAlertView(false);

    for (int tile : {0, 1, 2}) {
        tapTile(tile);
    }
    wait(0.4);
    // With C, A and T in the row this tap submits the word instead of opening the menu, which
    // starts the animation the next back key runs into.
    tap(kOptions);
    ASSERT_TRUE(b->getIsEating());
    b->keyBackClicked();
    auto texts = floatingTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "please wait for updating"), texts.end());
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);

    // Long enough for the animation to end; after it the same key leaves the board.
    wait(6);
    b->keyBackClicked();
    wait(0.5);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

} // namespace
