/*
 * Drives the settings screen through a fake host and a real scene stack: a test pushes the view's
 * scene, taps rows or presses back, then reads what the host recorded and which screen is shown.
 * The first tests fix the layout and title sizes; the next follow the rows, the help overlay and
 * both ways back. The nickname tests type through the input method and look at the message sent,
 * the stored name and whether the panel stays. Events and ad states come from the host's records,
 * so clearing its calls starts both afresh.
 */
#include "SecondaryScreenFixture.h"

#include "engine/InputMethod.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/AboutView.h"
#include "screens/MoreView.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class MoreViewTest : public SecondaryScreenFixture {
protected:
    // Pushes the view's scene above whatever the fixture already runs, so leaving the screen has
    // somewhere to return to. The pointer returned holds no reference; a test that needs the view
    // after its scene is gone must keep its own.
    MoreView* open() {
        MoreView* view = MoreView::create();
        push(view->getScene());
        return view;
    }
    static Scene* runningScene() { return Director::getInstance()->getRunningScene(); }
    // The screen on top of the running scene.
    template <class T> static T* shown() {
        // Gives null when no scene runs, when the scene is empty, or when its first child is of
        // another type, so a comparison with the expected view also proves the type.
        Scene* scene = runningScene();
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<T*>(scene->getChildren().front().get())
                   : nullptr;
    }
};

TEST_F(MoreViewTest, LaysOutTheHeaderTheBackButtonAndFourRowsWithArrows) {
    MoreView* view = open();
    EXPECT_EQ(view->getColor4B(), (Color4B{224, 224, 224, 255}));
    const auto& children = view->getChildren();
    // Header, back button, then each row followed by its arrow.
    ASSERT_EQ(children.size(), 10u);
    EXPECT_EQ(children[0]->getPosition(), (Point{360, 1220}));
    EXPECT_EQ(children[0]->getContentSize(), (Size{180, 52}));
    EXPECT_EQ(children[1].get(), view->getBackButton());
    EXPECT_EQ(view->getBackButton()->getPosition(), (Point{50, 1230}));
    EXPECT_EQ(view->getBackButton()->getContentSize(), (Size{100, 100}));

    struct Row {
        ControlButton* button;
        const char* title;
        float y;
    };
    const Row rows[] = {{view->getHowToPlayButton(), "How To Play", 1080},
                        {view->getShareButton(), "Share", 930},
                        {view->getAboutButton(), "About", 780},
                        {view->getChangeNicknameButton(), "Change nickname", 630}};
    // Buttons and arrows alternate after the first two children: row 0 sits at 2 and 3, row 3 at 8
    // and 9, which accounts for all ten.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].title);
        ControlButton* button = rows[i].button;
        EXPECT_EQ(children[2 + 2 * i].get(), button);
        EXPECT_EQ(button->getPosition(), (Point{400, rows[i].y}));
        EXPECT_EQ(button->getContentSize(), (Size{620, 80}));
        EXPECT_EQ(button->getTitleForState(ControlState::Normal), rows[i].title);
        EXPECT_EQ(button->getTitleColorForState(ControlState::Normal), (Color3B{85, 85, 85}));
        Label* title = button->getTitleLabel();
        EXPECT_EQ(title->getFontName(), "androgynetb.ttf");
        EXPECT_EQ(title->getFontSize(), 48);
        // Left alignment in a box as wide as the button puts the start of the text at the button's
        // left edge, which the next test counts on.
        EXPECT_EQ(title->getHorizontalAlignment(), TextHAlignment::Left);
        EXPECT_EQ(title->getDimensions().width, 620);
        Node* arrow = children[3 + 2 * i].get();
        EXPECT_EQ(arrow->getPosition(), (Point{590, rows[i].y}));
        EXPECT_EQ(arrow->getContentSize(), (Size{80, 17}));
    }
}

// Every row's title ends before its arrow; when the longest would run into
// it, all titles take the same smaller size.
TEST_F(MoreViewTest, RowTitlesEndBeforeTheirArrows) {
    MoreView* view = open();
    for (ControlButton* row : {view->getHowToPlayButton(), view->getShareButton(),
                               view->getAboutButton(), view->getChangeNicknameButton()}) {
        const Label* title = row->getTitleLabel();
        SCOPED_TRACE(title->getString());
        // Only the width of the first line is measured below, so a wrapped title would slip
        // through without this.
        ASSERT_EQ(title->getLineCount(), 1u);
        // Positions are centres: a button at 400 that is 620 wide starts at 90. The arrow at 590
        // is 80 wide, so it starts at 550, and the title must end kArrowGap before that.
        const float titleLeft = row->getPosition().x - row->getContentSize().width / 2;
        EXPECT_LE(titleLeft + title->getLayout().lines[0].width, 590 - 40 - MoreView::kArrowGap);
    }
    struct Case {
        std::vector<const char*> titles;
        float size;
    };
    // 440 units of room; the test measurer gives each byte half the size.
    const Case cases[] = {
        {{"How To Play", "Share", "About", "Change nickname"}, 48},
        {{"Share", "nnnnnnnnnnnnnnnnnn"}, 48}, // 432 units
        {{"Share", "Change your nickname"}, 44},
        {{"Change your nickname, or your picture"}, 23},
    };
    // The longest title decides, and the size falls to a whole number. 20 letters at 48 take 480
    // units, too many for 440, while 44 fits exactly; 37 letters would fit at 23.78, so 23 is
    // used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.back());
        EXPECT_FLOAT_EQ(MoreView::rowFontSizeFor(c.titles, 720), c.size);
    }
}

TEST_F(MoreViewTest, EnteringShowsTheAds) {
    open();
    EXPECT_EQ(adStates(), std::vector<std::string>{"true"});
}

// Each row's event, and what the row then asks of the host or shows.
struct RowCase {
    const char* name;
    // A function rather than a button, since the cases are built before any view exists; the test
    // calls it on the view it has just opened.
    std::function<ControlButton*(MoreView*)> row;
    const char* event;
    const char* hostCall; // null when the row calls no host method
};

class MoreViewRowTest : public MoreViewTest, public testing::WithParamInterface<RowCase> {};

TEST_P(MoreViewRowTest, RecordsItsEventAndDoesItsWork) {
    MoreView* view = open();
    // Drops what entering the screen recorded, leaving only what the tap causes.
    host.clearCalls();
    tapNode(GetParam().row(view));
    EXPECT_EQ(events(), std::vector<std::string>{GetParam().event});
    // The About and nickname rows are judged here by their event alone; other tests follow what
    // they open.
    if (GetParam().hostCall) {
        EXPECT_EQ(host.callsNamed(GetParam().hostCall).size(), 1u);
    }
}

// The name field becomes part of the test's name, so it must be unique and, as gtest demands, free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rows, MoreViewRowTest,
    testing::Values(
        RowCase{"Help", [](MoreView* v) { return v->getHowToPlayButton(); }, "help_view;",
                "showHelpView"},
        RowCase{"Share", [](MoreView* v) { return v->getShareButton(); }, "share;", "share"},
        RowCase{"About", [](MoreView* v) { return v->getAboutButton(); }, "about;", nullptr},
        RowCase{"Nickname", [](MoreView* v) { return v->getChangeNicknameButton(); },
                "modify_user_name;", nullptr}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST_F(MoreViewTest, ShareAndHelpWithoutTheHostMethodsLeaveTheScreenAsItWas) {
    // The methods go before the view opens, so taps and back alike run without them. The events
    // must still be recorded, since they do not depend on the host method behind the row.
    host.removeMethod("share");
    host.removeMethod("showHelpView");
    host.removeMethod("dismissHelpView");
    MoreView* view = open();
    tapNode(view->getShareButton());
    tapNode(view->getHowToPlayButton());
    EXPECT_EQ(events(), (std::vector<std::string>{"share;", "help_view;"}));
    EXPECT_EQ(shown<MoreView>(), view);
    // The overlay counts as open all the same: the first back closes it.
    pressBackKey();
    EXPECT_EQ(shown<MoreView>(), view);
    pressBackKey();
    EXPECT_TRUE(backAtBottom());
}

// With the help overlay up, the first back only closes it; the second leaves.
class MoreViewHelpBackTest : public MoreViewTest, public testing::WithParamInterface<bool> {
protected:
    // True presses the key and false taps the button on screen; the names given to the instances
    // below follow the same order.
    void pressBack(MoreView* view) {
        if (GetParam()) {
            pressBackKey();
        } else {
            tapNode(view->getBackButton());
        }
    }
};

TEST_P(MoreViewHelpBackTest, FirstBackClosesTheHelpSecondLeaves) {
    MoreView* view = open();
    // Holds a reference so that the view outlives its scene when the second back takes that scene
    // away.
    RefPtr<MoreView> keep(view);
    tapNode(view->getHowToPlayButton());
    EXPECT_TRUE(view->getIsShowingHelp());
    host.clearCalls();

    pressBack(view);
    EXPECT_EQ(host.callsNamed("dismissHelpView").size(), 1u);
    EXPECT_FALSE(view->getIsShowingHelp());
    EXPECT_EQ(shown<MoreView>(), view);
    // Closing the overlay is not leaving: the ads keep their state, so the host hears nothing
    // about them.
    EXPECT_TRUE(adStates().empty());

    pressBack(view);
    // Still one, as the records were not cleared in between: the second back did not dismiss the
    // help again.
    EXPECT_EQ(host.callsNamed("dismissHelpView").size(), 1u);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // The ad strip goes with the screen, by the key as by the button.
    EXPECT_EQ(adStates(), std::vector<std::string>{"false"});
    EXPECT_TRUE(backAtBottom());
    // With the screen gone nothing takes the key, and keyBack says so by returning false.
    EXPECT_FALSE(Director::getInstance()->getKeypadDispatcher()->keyBack());
}

INSTANTIATE_TEST_SUITE_P(Ways, MoreViewHelpBackTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Key" : "Button";
                         });

TEST_F(MoreViewTest, TypedNicknameIsSentAndStored) {
    // Both values come back later: the name as the field's placeholder, the id in the message
    // sent.
    signIn("me", "Ann");
    MoreView* view = open();
    tapNode(view->getChangeNicknameButton());
    TextField* field = view->getNickNameField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceholder(), "Ann");
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_NE(view->getChildByTag(MoreView::kNicknamePanelTag), nullptr);

    // The text goes to the input method, not to the field, so it arrives only because the open
    // panel attached its field, as checked above.
    Director::getInstance()->getInputMethod()->insertText("Zed");
    view->submitUserName();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find(R"("type":"change_profile")"), std::string::npos);
    EXPECT_NE(sent()[0].find(R"("user_id":"me","user_data":{"nickname":"Zed"})"), std::string::npos)
        << sent()[0];
    // The stored name changes as soon as the message is sent, without waiting for a reply.
    EXPECT_EQ(center->getCurrentUser()->getUserName()->getText(), "Zed");
    EXPECT_EQ(view->getChildByTag(MoreView::kNicknamePanelTag), nullptr);
    EXPECT_EQ(view->getNickNameField(), nullptr);
    EXPECT_TRUE(floatingMessages(view).empty());
    EXPECT_TRUE(view->getHowToPlayButton()->isEnabled());
}

// The server never answers a rename the client reads, so a name it would
// refuse is stopped here, with the reason.
TEST_F(MoreViewTest, ANameTheServerWouldRefuseIsNotSentAndTheReasonShown) {
    struct Case {
        const char* typed;
        const char* reason;
    };
    const Case cases[] = {
        {"\xe2\x80\xae"
         "deZ",
         "The nickname must not change the writing direction"},
        {"\xe2\x80\x8b ", "The nickname needs a visible character"},
        {"Z\ted", "The nickname must not hold control characters"},
    };
    signIn("me", "Ann");
    MoreView* view = open();
    tapNode(view->getChangeNicknameButton());
    TextField* field = view->getNickNameField();
    // One panel and one field serve all rows, because a refusal closes neither. The refused text
    // stays in the field, hence the clearing at the start of each round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        field->setString("");
        Director::getInstance()->getInputMethod()->insertText(c.typed);
        view->submitUserName();
        EXPECT_TRUE(sent().empty());
        // The panel stays with the name as typed, for another try.
        EXPECT_NE(view->getChildByTag(MoreView::kNicknamePanelTag), nullptr);
        EXPECT_EQ(view->getNickNameField(), field);
        EXPECT_EQ(field->getString(), c.typed);
        EXPECT_TRUE(field->isAttachedWithIME());
        // Looks at the newest message only, as those from earlier rows may still be on the screen.
        EXPECT_EQ(floatingMessages(view).back(), c.reason);
        EXPECT_EQ(center->getCurrentUser()->getUserName()->getText(), "Ann");
    }
    // The field takes no more than a nickname may hold.
    field->setString("");
    Director::getInstance()->getInputMethod()->insertText(std::string(70, 'n'));
    // 70 letters are cut to 64 on entry, and 64 is still accepted, so the submit below goes
    // through and closes the panel.
    EXPECT_EQ(field->getString(), std::string(64, 'n'));
    view->submitUserName();
    EXPECT_EQ(view->getChildByTag(MoreView::kNicknamePanelTag), nullptr);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find(std::string(64, 'n')), std::string::npos);
}

// Nothing is typed, so the field is empty and "Ann" is just its placeholder. Submitting then
// closes the panel with a notice instead of refusing an empty name.
TEST_F(MoreViewTest, OkOnTheUntouchedPanelSaysTheNameHasNotChanged) {
    signIn("me", "Ann");
    MoreView* view = open();
    tapNode(view->getChangeNicknameButton());
    // "Ok" pressed on screen: the panel's card is centred at (360, 853.33),
    // its button 480 below the card's top.
    tap(Point{360, 853.333f + 320 - 480});
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(view->getChildByTag(MoreView::kNicknamePanelTag), nullptr);
    EXPECT_EQ(floatingMessages(view), std::vector<std::string>{"Your nickname has not changed"});
    EXPECT_EQ(center->getCurrentUser()->getUserName()->getText(), "Ann");
    // The rows work again.
    tapNode(view->getShareButton());
    EXPECT_EQ(events().back(), "share;");
}

// With the link down the name would be lost: the panel keeps it, and says so.
TEST_F(MoreViewTest, WithTheLinkDownTheTypedNameIsKeptAndTheReasonShown) {
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    // The order of the rows matters: the second signs in on the same fixture, so the row that
    // needs nobody signed in has to run first.
    const Case cases[] = {
        {"never signed in", [] {}},
        {"the socket closed after signing in",
         [this] {
             signIn("me", "Ann");
             host.closeSocket();
             host.clearCalls();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        MoreView* view = open();
        tapNode(view->getChangeNicknameButton());
        Director::getInstance()->getInputMethod()->insertText("Zed");
        view->submitUserName();
        EXPECT_TRUE(sent().empty());
        // Each round opens a new view, so the whole list can be compared and not just its last
        // message.
        EXPECT_EQ(floatingMessages(view), std::vector<std::string>{"Connect to server error"});
        ASSERT_NE(view->getNickNameField(), nullptr);
        EXPECT_EQ(view->getNickNameField()->getString(), "Zed");
        EXPECT_TRUE(view->getNickNameField()->isAttachedWithIME());
        EXPECT_NE(view->getChildByTag(MoreView::kNicknamePanelTag), nullptr);
        // Takes this row's screen off the stack, so the next row opens its view at the same depth.
        Director::getInstance()->popScene();
        step(0);
    }
}

TEST_F(MoreViewTest, WhileThePanelIsOpenTheRowsAreStillButBackLeaves) {
    signIn();
    MoreView* view = open();
    tapNode(view->getChangeNicknameButton());
    // Removes the event of the tap that opened the panel, so the empty list below speaks for the
    // four rows alone.
    host.clearCalls();
    for (ControlButton* row : {view->getHowToPlayButton(), view->getShareButton(),
                               view->getAboutButton(), view->getChangeNicknameButton()}) {
        // The nickname row is tapped as well, so an open panel cannot be opened a second time.
        tapNode(row);
        EXPECT_FALSE(row->isEnabled());
    }
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(host.callsNamed("showHelpView").empty());
    EXPECT_EQ(shown<MoreView>(), view);

    // The back button is not among the disabled controls, so a user can leave without finishing
    // the name.
    tapNode(view->getBackButton());
    EXPECT_TRUE(backAtBottom());
    // The panel went with the screen, keyboard included.
    EXPECT_EQ(Director::getInstance()->getInputMethod()->getAttachedField(), nullptr);
}

TEST_F(MoreViewTest, AboutAndBackShowsTheSettingsUnchanged) {
    MoreView* view = open();
    tapNode(view->getAboutButton());
    EXPECT_NE(shown<AboutView>(), nullptr);
    // The scene at the bottom, the settings and the About page: the settings stay on the stack
    // underneath and are not built again on return.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 3u);
    host.clearCalls();

    pressBackKey(); // the About page's
    // Going back may run a transition, and shown() looks at the running scene, so time has to pass
    // before the check.
    wait(0.35);
    EXPECT_EQ(shown<MoreView>(), view);
    // The same ten children as when first opened: being covered and shown again neither adds nor
    // loses one.
    EXPECT_EQ(view->getChildrenCount(), 10u);
    // The calls were cleared while About was up, so this single "true" belongs to the way back.
    EXPECT_EQ(adStates(), std::vector<std::string>{"true"});
    tapNode(view->getShareButton());
    EXPECT_EQ(events(), std::vector<std::string>{"share;"});
    pressBackKey(); // the settings screen's
    EXPECT_TRUE(backAtBottom());
}

} // namespace
