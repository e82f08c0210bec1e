/*
 * Alerts go out through GameAlertCenter to a TestHost standing in for the platform, and the host's
 * JSON reports come back through the same centre to the delegates. A test shows views, then either
 * compares the text the host received or feeds it a report and reads what each RecordingDelegate
 * heard. The centre is one shared object whose listener list outlives a test, so the fixture
 * installs the host and empties that list before each one.
 */
#include "engine/AutoreleasePool.h"
#include "host/TestHost.h"
#include "ui/GameAlertCenter.h"
#include "ui/GameAlertListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

String* text(const char* value) {
    return String::create(value);
}

// Records every dismissal it hears of.
class RecordingDelegate : public GameAlertCenterDelegate {
public:
    // An entry reads uid, cancel index, pressed index, the reverse of the order in which report()
    // takes its two numbers: report("match_option_view", 2, 0) is heard as "match_option_view 0
    // 2".
    void alertViewDidDismiss(String* uid, int cancelIndex, int pressedIndex) override {
        heard.push_back(uid->getText() + " " + std::to_string(cancelIndex) + " " +
                        std::to_string(pressedIndex));
        // The entry is stored before the callback runs, so a callback that changes the listeners
        // cannot lose it. An empty callback is skipped, since calling an empty std::function
        // throws.
        if (onDismiss) {
            onDismiss();
        }
    }
    std::vector<std::string> heard;
    std::function<void()> onDismiss;
};

class AlertTest : public testing::Test {
protected:
    void SetUp() override {
        host.install();
        center()->getListeners()->removeAllObjects();
    }
    static GameAlertCenter* center() { return GameAlertCenter::sharedGameAlertCenter(); }

    // Gives the view a uid and a "Close" button with index 0, the same button the descriptions
    // test expects in its `close` text.
    static GameAlertView* viewWithUID(const char* uid) {
        GameAlertView* view = GameAlertView::create();
        view->setUID(text(uid));
        view->setCancelButton(
            GameAlertButton::create(GameAlertString::create(text("Close"), 20, text("#585858"),
                                                            nullptr, GameAlertStringStyleNormal),
                                    0));
        return view;
    }

    // The uid is pasted in unescaped, so it must hold no quotes or backslashes. Indexes are
    // written as bare JSON numbers, which the centre requires.
    static std::string report(const char* uid, int pressed, int cancel) {
        return std::string(R"({"uuid":")") + uid + R"(","pressed_button_index":)" +
               std::to_string(pressed) + R"(,"cancel_button_index":)" + std::to_string(cancel) +
               "}";
    }

    // Declared before the host, so it is constructed first and destroyed after it.
    AutoreleasePool pool;
    TestHost host;
};

// Compares whole strings, so a change in member order, spacing or defaults fails here.
TEST_F(AlertTest, DescriptionsInTheirMemberOrder) {
    struct Case {
        std::string name;
        // A function rather than a finished view, so each view is created in its own turn of the
        // loop.
        std::function<GameAlertView*()> build;
        std::string expected;
    };
    // With a null font the "font" member is left out altogether rather than written empty.
    const std::string close =
        R"({"string":{"content":"Close","color":"#585858","shape":0,"size":20},"index":0})";
    const Case cases[] = {
        {"cancel only, no uid",
         [] {
             GameAlertView* view = GameAlertView::create();
             view->setCancelButton(GameAlertButton::create(
                 GameAlertString::create(text("Close"), 20, text("#585858"), nullptr,
                                         GameAlertStringStyleNormal),
                 0));
             return view;
         },
         R"({"uuid":"temp_uuid","cancel_button":)" + close +
             R"(,"title":[],"message":[],"other_buttons":[]})"},
        {"runs with font, marks and line breaks",
         [] {
             GameAlertView* view = viewWithUID("update_match_info");
             view->appendTitle(GameAlertString::create(text("Bo"), 25, text("red"),
                                                       text("androgynetb.ttf"),
                                                       GameAlertStringStyleNormal),
                               false);
             // The flag `true` ends the run with a line break: "you passed" is expected with \n
             // after it, which in the raw string is the two-character JSON escape.
             view->appendMessage(GameAlertString::create(text("you passed"), 20, text("#585858"),
                                                         nullptr, GameAlertStringStyleNormal),
                                 true);
             // Only content and colour are set, so this run pins the defaults: size 40, shape 0
             // and no font.
             GameAlertString* plain = GameAlertString::create();
             plain->setContent(text("CAT"));
             plain->setFontColor(text("#000000"));
             view->appendMessage(plain, false);
             GameAlertString* marked = GameAlertString::create();
             marked->setContent(text("DOG"));
             marked->setFontColor(text("#000000"));
             // The marked style is expected as shape 1, the normal one as shape 0.
             marked->setStringStyle(GameAlertStringStyleMarked);
             view->appendMessage(marked, false);
             view->appendOtherbutton(GameAlertButton::create(
                 GameAlertString::create(text("Resign"), 20, text("red"), nullptr,
                                         GameAlertStringStyleNormal),
                 2));
             // A button created without arguments is described as {}, with not even an index.
             view->appendOtherbutton(GameAlertButton::create());
             return view;
         },
         R"({"uuid":"update_match_info","cancel_button":)" + close +
             R"(,"title":[{"content":"Bo","font":"androgynetb.ttf","color":"red","shape":0,"size":25}],)"
             R"("message":[{"content":"you passed\n","color":"#585858","shape":0,"size":20},)"
             R"({"content":"CAT","color":"#000000","shape":0,"size":40},)"
             R"({"content":"DOG","color":"#000000","shape":1,"size":40}],)"
             R"("other_buttons":[{"string":{"content":"Resign","color":"red","shape":0,"size":20},)"
             R"("index":2},{}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host keeps its calls from one case to the next; without this the second case would
        // find two texts and fail the comparison with a single one.
        host.clearCalls();
        center()->showAlertView(c.build(), nullptr);
        EXPECT_EQ(host.textsOf("showAlertView"), std::vector<std::string>{c.expected});
        // A null delegate must not leave a listener behind.
        EXPECT_EQ(center()->getListeners()->count(), 0u);
    }
}

TEST_F(AlertTest, ReportsReachEveryDelegateOfTheUidOnceAndEndTheListenerThatHeard) {
    RecordingDelegate board;
    RecordingDelegate list;
    // These calls leave three listeners for the uid, two for the board and one for the list; the
    // null delegate below adds none.
    center()->showAlertView(viewWithUID("match_option_view"), &board);
    center()->showAlertView(viewWithUID("match_option_view"), &board);
    center()->showAlertView(viewWithUID("match_option_view"), &list);
    center()->showAlertView(viewWithUID("invalid_word"), nullptr);

    // The board showed it twice and hears it once.
    host.dismissAlert(report("match_option_view", 2, 0));
    EXPECT_EQ(board.heard, (std::vector<std::string>{"match_option_view 0 2"}));
    EXPECT_EQ(list.heard, (std::vector<std::string>{"match_option_view 0 2"}));
    // Its second card still waits for its answer; the list's card is done.
    host.dismissAlert(report("match_option_view", 1, 0));
    // One more entry for the board, from its remaining listener; the list had a single listener,
    // spent on the first report.
    EXPECT_EQ(board.heard.size(), 2u);
    EXPECT_EQ(list.heard.size(), 1u);

    center()->showAlertView(viewWithUID("match_option_view"), &board);
    // Removal has to take effect before the report, so the board's count stays at 2 and no
    // listener is left.
    center()->removeListenerWithDelegate(&board);
    host.dismissAlert(report("match_option_view", 1, 0));
    EXPECT_EQ(board.heard.size(), 2u);
    EXPECT_EQ(center()->getListeners()->count(), 0u);
}

TEST_F(AlertTest, UnusableReportsChangeNothing) {
    RecordingDelegate board;
    center()->showAlertView(viewWithUID("match_option_view"), &board);
    // One listener faces every bad report in turn: a foreign uid, broken JSON, an array instead of
    // an object, an index given as a string, a missing index and a numeric uuid. Had any of them
    // used it up, the count after the loop would be 0.
    for (std::string bad :
         {report("other_view", 1, 0), std::string("not json"), std::string("[1]"),
          std::string(R"({"uuid":"match_option_view","pressed_button_index":"1",)"
                      R"("cancel_button_index":0})"),
          std::string(R"({"uuid":"match_option_view","cancel_button_index":0})"),
          std::string(R"({"uuid":7,"pressed_button_index":1,"cancel_button_index":0})")}) {
        SCOPED_TRACE(bad);
        host.dismissAlert(bad);
    }
    EXPECT_TRUE(board.heard.empty());
    EXPECT_EQ(center()->getListeners()->count(), 1u);
}

TEST_F(AlertTest, DelegateMayChangeListenersWhileBeingTold) {
    RecordingDelegate first;
    RecordingDelegate second;
    // The first removes the second and shows a new alert of the same uid.
    first.onDismiss = [&] {
        center()->removeListenerWithDelegate(&second);
        center()->showAlertView(viewWithUID("match_option_view"), &first);
    };
    center()->showAlertView(viewWithUID("match_option_view"), &first);
    center()->showAlertView(viewWithUID("match_option_view"), &second);
    host.dismissAlert(report("match_option_view", 1, 0));
    // The listener added during delivery must wait for a later report; if it joined the current
    // round, the first delegate would hear two.
    EXPECT_EQ(first.heard.size(), 1u);
    // Removed before its turn came, so it must not be told although it was registered when the
    // report arrived.
    EXPECT_TRUE(second.heard.empty());
}

TEST_F(AlertTest, DelegateThatGoesAwayTakesItsListenersWithIt) {
    // Held by pointer so that it can be destroyed while the centre still has its listener.
    auto gone = std::make_unique<RecordingDelegate>();
    center()->showAlertView(viewWithUID("match_manage_input_view"), gone.get());
    gone.reset();
    // Nothing here calls removeListenerWithDelegate, and RecordingDelegate has no destructor code
    // of its own: destroying the delegate must be enough.
    EXPECT_EQ(center()->getListeners()->count(), 0u);
    host.dismissAlert(report("match_manage_input_view", 1, 0)); // nobody to crash into
}

TEST_F(AlertTest, DismissOnlyWhatTheHostShows) {
    // With no alert showing, the centre answers false and must not even ask the host to dismiss.
    EXPECT_FALSE(center()->dismissAlertViewIfExsist());
    EXPECT_TRUE(host.callsNamed("dismissAlertView").empty());
    host.setShowingAlertView(true);
    EXPECT_TRUE(center()->dismissAlertViewIfExsist());
    EXPECT_EQ(host.callsNamed("dismissAlertView").size(), 1u);
    // The host's state still says an alert is showing, but a host without this method counts as
    // showing none.
    host.removeMethod("isShowingAlertView");
    EXPECT_FALSE(center()->dismissAlertViewIfExsist());
    host.removeMethod("showAlertView");
    // Drops the calls recorded so far, so the empty list below speaks only for the alert that has
    // no method to go to.
    host.clearCalls();
    center()->showAlertView(viewWithUID("x"), nullptr);
    EXPECT_TRUE(host.getCalls().empty());
}

} // namespace
