/*
 * Drives the desktop host's alert cards above a small game layer. JSON descriptions go in through
 * Host::showAlertView, the host stacks a card for each one it can read, and a button press or the
 * back key closes the top card and sends a JSON report to the registered receiver. The tests watch
 * the labels and buttons of the card, the collected reports, and the touches and keys that still
 * reach the game.
 */
#include "DesktopTestSupport.h"
#include "ScreenFixture.h"

#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"
#include "host/desktop/AlertCard.h"
#include "host/desktop/HostStyle.h"

namespace {

// As the game's alert centre writes it: a title, a sentence of three runs
// (one marked), two other buttons and the cancel button.
const char* const kOptions =
    R"({"uuid":"match_option_view",)"
    R"("cancel_button":{"string":{"content":"Close","font":"androgynetb.ttf","color":"#585858","shape":0,"size":20},"index":0},)"
    R"("title":[{"content":"Options","color":"#000000","shape":0,"size":25}],)"
    R"("message":[{"content":"you played ","color":"#585858","shape":0,"size":20},)"
    R"({"content":"cat\n","color":"#000000","shape":1,"size":20},)"
    R"({"content":"Bob passed\n","color":"red","shape":0,"size":20}],)"
    R"("other_buttons":[{"string":{"content":"Resign","font":"androgynetb.ttf","color":"#585858","shape":0,"size":20},"index":2},)"
    R"({"string":{"content":"Rematch","color":"blue","shape":0,"size":20},"index":3}]})";

const char* const kNotice =
    R"({"uuid":"invalid_word","cancel_button":{"string":{"content":"Close","color":"#585858","shape":0,"size":20},"index":0},)"
    R"("title":[],"message":[{"content":"not a word","color":"#585858","shape":0,"size":20}],"other_buttons":[]})";

// Counts the touches that reach the game under the host's cards.
class GameLayer : public Layer {
public:
    static GameLayer* create() { return createAutoreleased<GameLayer>(); }
    bool init() override {
        Layer::init();
        // Touches and keys are switched on so that a count of zero means the card kept them, not
        // that the layer was deaf.
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backKeys; }
    int touches = 0;
    int backKeys = 0;
};

// Puts a running GameLayer under an installed host for each test. The host comes up after the base
// fixture and is released before it goes down, so it does not outlive the screen it draws on.
class AlertCardTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        desktop = makeHost(folder.getPath());
        desktop->install();
        // The report is copied into a string because the text behind a view need not outlive the
        // call.
        setAlertDismissReceiver([this](std::string_view report) { reports.emplace_back(report); });
        game = GameLayer::create();
        runWith(game);
    }
    void TearDown() override {
        // The receiver captures this, so it is cleared before the fixture goes.
        setAlertDismissReceiver(nullptr);
        desktop.reset();
        ScreenFixture::TearDown();
    }
    static std::vector<std::string> textsOf(const std::vector<Label*>& labels) {
        std::vector<std::string> texts;
        for (Label* label : labels) {
            texts.push_back(label->getString());
        }
        return texts;
    }
    // A node's position is given in its parent's space, so the parent does the conversion.
    static Point centreOf(Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // The argument is a place in getButtons, not the index from the description: for kOptions,
    // press(1) is Rematch with index 3 and press(2) is the cancel button with index 0.
    void press(size_t button) { tap(centreOf(desktop->getAlertCard()->getButtons()[button])); }

    TemporaryFolder folder;
    std::unique_ptr<DesktopHost> desktop;
    GameLayer* game = nullptr;
    std::vector<std::string> reports;
};

TEST_F(AlertCardTest, DrawsRunsInTheirLookAndTheCancelButtonLast) {
    Host::showAlertView(kOptions);
    step(0);
    AlertCard* card = desktop->getAlertCard();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Host::isShowingAlertView());
    EXPECT_TRUE(card->isRunning());

    EXPECT_EQ(textsOf(card->getTitleLabels()), std::vector<std::string>{"Options"});
    // The line breaks that end two of the runs place the labels and are not part of their text.
    EXPECT_EQ(textsOf(card->getMessageLabels()),
              (std::vector<std::string>{"you played ", "cat", "Bob passed"}));
    struct Look {
        Label* label;
        Color3B color;
        float size;
    };
    const auto& messages = card->getMessageLabels();
    // Sizes are scaled from the description, and #585858 becomes 0x58 in each channel. The name
    // red maps to the host's own shade, not to pure 255, 0, 0.
    for (const Look& look :
         std::vector<Look>{{card->getTitleLabels()[0], {0, 0, 0}, 25 * HostStyle::kTextSizeUnit},
                           {messages[0], {0x58, 0x58, 0x58}, 20 * HostStyle::kTextSizeUnit},
                           {messages[1], {0, 0, 0}, 20 * HostStyle::kTextSizeUnit},
                           {messages[2], {214, 40, 40}, 20 * HostStyle::kTextSizeUnit}}) {
        SCOPED_TRACE(look.label->getString());
        EXPECT_EQ(look.label->getColor(), look.color);
        EXPECT_FLOAT_EQ(look.label->getFontSize(), look.size);
        // These runs name no font, so they get the default; the Resign button below names its own.
        EXPECT_EQ(look.label->getFontName(), HostStyle::kDefaultFont);
    }
    // "cat" follows "you played " on its line; "Bob passed" is below.
    EXPECT_FLOAT_EQ(messages[1]->getPositionY(), messages[0]->getPositionY());
    EXPECT_GT(messages[1]->getPositionX(), messages[0]->getPositionX());
    EXPECT_LT(messages[2]->getPositionY(), messages[0]->getPositionY());
    EXPECT_LT(messages[0]->getPositionY(), card->getTitleLabels()[0]->getPositionY());

    // The marked run sits on a highlight; no other run does.
    int marks = 0;
    for (const auto& child : card->getCard()->getChildren()) {
        // The cast is null for children that are not colour layers, and the colour then singles
        // out the mark among those that are.
        auto* layer = dynamic_cast<ColorLayer*>(child.get());
        if (layer && layer->getColor4B() == HostStyle::kMarkColor) {
            ++marks;
            EXPECT_EQ(layer->getPosition(), messages[1]->getPosition());
        }
    }
    EXPECT_EQ(marks, 1);

    const auto& buttons = card->getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // The other buttons come first in the order given and the cancel button last, although its
    // index 0 is the lowest.
    EXPECT_EQ(card->getButtonIndexes(), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(buttons[0]->getTitleLabel()->getString(), "Resign");
    EXPECT_EQ(buttons[0]->getTitleLabel()->getFontName(), "androgynetb.ttf");
    EXPECT_EQ(buttons[1]->getTitleLabel()->getString(), "Rematch");
    EXPECT_EQ(buttons[1]->getTitleLabel()->getColor(), (Color3B{40, 90, 210}));
    EXPECT_EQ(buttons[2]->getTitleLabel()->getString(), "Close");
    // A greater y is higher up, so falling values mean Resign on top and Close at the bottom.
    EXPECT_GT(buttons[0]->getPositionY(), buttons[1]->getPositionY());
    EXPECT_GT(buttons[1]->getPositionY(), buttons[2]->getPositionY());
    EXPECT_LT(buttons[0]->getPositionY(), messages[2]->getPositionY());
}

TEST_F(AlertCardTest, APressClosesTheCardAndReportsTheButton) {
    // Each button, the cancel button included, reports its own index.
    struct Case {
        size_t button;
        const char* report;
    };
    for (
        const Case& c :
        {Case{1,
              R"({"uuid":"match_option_view","pressed_button_index":3,"cancel_button_index":0})"},
         Case{
             2,
             R"({"uuid":"match_option_view","pressed_button_index":0,"cancel_button_index":0})"}}) {
        SCOPED_TRACE(c.button);
        // reports lasts for the whole test, so the first case's report must go before the second
        // is compared.
        reports.clear();
        Host::showAlertView(kOptions);
        step(0);
        press(c.button);
        EXPECT_EQ(reports, std::vector<std::string>{c.report});
        EXPECT_EQ(desktop->getAlertCard(), nullptr);
        EXPECT_FALSE(Host::isShowingAlertView());
    }
    EXPECT_EQ(game->touches, 0);
}

TEST_F(AlertCardTest, TheCardTakesEveryTouchAndTheBackKey) {
    Host::showAlertView(kOptions);
    step(0);
    // A touch off the buttons does nothing at all.
    tap({20, 20});
    EXPECT_EQ(game->touches, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(Host::isShowingAlertView());

    // The back key is the cancel button.
    touches()->keyBack();
    EXPECT_EQ(game->backKeys, 0);
    EXPECT_EQ(
        reports,
        std::vector<std::string>{
            R"({"uuid":"match_option_view","pressed_button_index":0,"cancel_button_index":0})"});
    // Once it is gone the game hears both again.
    tap({20, 20});
    touches()->keyBack();
    EXPECT_EQ(game->touches, 1);
    EXPECT_EQ(game->backKeys, 1);
}

TEST_F(AlertCardTest, DismissingClosesWithoutAReport) {
    Host::showAlertView(kOptions);
    Host::showAlertView(kNotice);
    step(0);
    EXPECT_EQ(desktop->getAlertCount(), 2u);
    // One call closes both cards, not just the top one, and unlike a press it leaves reports
    // empty.
    Host::dismissAlertView();
    EXPECT_FALSE(Host::isShowingAlertView());
    EXPECT_TRUE(reports.empty());
    step(0);
    // The tap must reach the game, which shows that no closed card is left in the way.
    tap({360, 640});
    EXPECT_EQ(game->touches, 1);
}

TEST_F(AlertCardTest, ASecondAlertGoesOverTheFirst) {
    Host::showAlertView(kOptions);
    Host::showAlertView(kNotice);
    step(0);
    ASSERT_EQ(desktop->getAlertCard()->getDescription().uuid, "invalid_word");
    // Only the top card hears the press.
    press(0);
    EXPECT_EQ(reports,
              std::vector<std::string>{
                  R"({"uuid":"invalid_word","pressed_button_index":0,"cancel_button_index":0})"});
    // Closing the top card uncovers the first, which is still waiting for its own answer.
    ASSERT_NE(desktop->getAlertCard(), nullptr);
    EXPECT_EQ(desktop->getAlertCard()->getDescription().uuid, "match_option_view");
}

TEST_F(AlertCardTest, SparseOrBrokenDescriptions) {
    // A button without text still shows, with the index it would have.
    Host::showAlertView(
        R"({"uuid":"u","cancel_button":{},"title":[],"message":[],"other_buttons":[{}]})");
    step(0);
    AlertCard* card = desktop->getAlertCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->getButtons().size(), 2u);
    // Missing text falls back to Close on the cancel button, and a missing index to 0, which here
    // gives both buttons the same index.
    EXPECT_EQ(card->getButtons()[1]->getTitleLabel()->getString(), "Close");
    EXPECT_EQ(card->getButtonIndexes(), (std::vector<int>{0, 0}));
    Host::dismissAlertView();

    // Empty text, an array instead of an object, a cut-off object and plain words: each is refused
    // with a message and no card.
    for (const char* broken : {"", "[1,2]", "{\"uuid\":", "not json"}) {
        SCOPED_TRACE(broken);
        // Only one capture of stderr can be open at a time, so each round must end its own with
        // GetCapturedStderr.
        testing::internal::CaptureStderr();
        Host::showAlertView(broken);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Host::isShowingAlertView());
        EXPECT_NE(said.find("alert not shown"), std::string::npos);
    }
}

TEST_F(AlertCardTest, CardsStayOnTopOfTheSceneThatRuns) {
    Host::showAlertView(kNotice);
    step(0);
    Scene* bottom = Director::getInstance()->getRunningScene();
    Scene* next = Scene::create();
    // The overlay that holds the cards has one parent scene at a time, so after a push the host
    // has to move it to the new scene by the next step.
    Director::getInstance()->pushScene(next);
    step(0);
    EXPECT_EQ(desktop->getOverlay()->getParent(), next);
    EXPECT_TRUE(desktop->getAlertCard()->isRunning());
    // Back with a slide: the card rides along, then moves to the scene below.
    Director::getInstance()->popSceneWithTransition(0.3f);
    // Half a second outlasts the 0.3 second slide, so the parent is read only once the change has
    // settled.
    wait(0.5);
    ASSERT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(desktop->getOverlay()->getParent(), bottom);
    EXPECT_TRUE(desktop->getAlertCard()->isRunning());
    // After two changes of scene the card must still take a touch and report it once.
    press(0);
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
