#include "DesktopTestSupport.h"
#include "ScreenFixture.h"

#include "engine/ColorLayer.h"
#include "engine/ControlButton.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"
#include "host/Host.h"
#include "host/HostMethods.h"
#include "host/desktop/AlertCard.h"
#include "host/desktop/BackButton.h"
#include "host/desktop/ConnectionStrip.h"
#include "host/desktop/DeviceKey.h"
#include "host/desktop/HelpCard.h"
#include "host/desktop/ToastStack.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// "2026-12-23T17:08:33Z": digits where the pattern has 'd'.
bool isUtcStamp(std::string_view text) {
    std::string_view pattern = "dddd-dd-ddTdd:dd:ddZ";
    // Equal lengths are settled first, so one index is valid for both strings below.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // At a 'd' the character must be a digit, elsewhere it must equal the pattern. Only the
        // shape is checked: "9999-99-99T99:99:99Z" would pass too.
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// Fills the place of a game screen under the host's cards. It counts each touch that begins on it,
// so an unchanged count after a tap means something above took the touch.
class Counter : public Layer {
public:
    static Counter* create() { return createAutoreleased<Counter>(); }
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class DesktopHostTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        desktop = makeHost(folder.getPath());
        desktop->install();
        counter = Counter::create();
        runWith(counter);
    }
    void TearDown() override {
        desktop.reset();
        ScreenFixture::TearDown();
    }
    void tapCentre(Node* node) {
        Size size = node->getContentSize();
        tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (Label* label : desktop->getToasts()->getLabels()) {
            texts.push_back(label->getString());
        }
        return texts;
    }

    TemporaryFolder folder;
    std::unique_ptr<DesktopHost> desktop;
    // A plain pointer that owns nothing; the layer is autoreleased and handed to runWith.
    Counter* counter = nullptr;
};

TEST_F(DesktopHostTest, HasEveryHostMethodByNameAndSignature) {
    for (const HostMethodSignature& m : kHostMethods) {
        SCOPED_TRACE(m.name);
        EXPECT_NE(desktop->findMethod(m.name, m.signature), nullptr);
        EXPECT_EQ(desktop->findMethod(m.name, "(I)V"), nullptr);
    }
    EXPECT_EQ(desktop->findMethod("vibrate", "()V"), nullptr);
}

TEST_F(DesktopHostTest, UsageEventsAreAppendedOneLineEach) {
    Host::tracEvent("resign_match;");
    Host::tracEvent("help_view;");
    // The line break inside the event has to become a space, or one event would read back as two
    // lines.
    Host::tracEvent("odd;two\nlines");
    std::string log = readWholeFile(folder.getPath() + "/" + DesktopHost::kUsageLogName);
    std::istringstream lines(log);
    std::vector<std::string> events;
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        // A line is stamp, tab, event. Without the tab the substr calls below would cut in the
        // wrong place, so the test stops there.
        size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        EXPECT_TRUE(isUtcStamp(line.substr(0, tab)));
        events.push_back(line.substr(tab + 1));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"resign_match;", "help_view;", "odd;two lines"}));
    EXPECT_EQ(log.back(), '\n');
    // One day is 86400 seconds and 61 more are a minute and a second, hence 00:01:01 on 2 January.
    EXPECT_EQ(UsageLog::formatLine("share;", 86400 + 61), "1970-01-02T00:01:01Z\tshare;");
}

TEST_F(DesktopHostTest, AnUnwritableUsageLogIsReportedOnce) {
    // A directory in the log's place makes opening the file fail for every user, which permission
    // bits would not do for root.
    std::filesystem::create_directory(folder.getPath() + "/" + DesktopHost::kUsageLogName);
    testing::internal::CaptureStderr();
    Host::tracEvent("a;");
    Host::tracEvent("b;");
    std::string said = testing::internal::GetCapturedStderr();
    // Two failed events, but a single line on stderr.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("usage log"), std::string::npos);
}

TEST_F(DesktopHostTest, HelpCoversTheMiddleAndLeavesTheBackButtonFree) {
    Host::showHelpView();
    // The second call must not stack another card: one dismissal further down has to clear the
    // screen.
    Host::showHelpView();
    step(0);
    // The counted reference keeps the card alive past its dismissal, so isRunning can still be
    // asked afterwards.
    RefPtr<HelpCard> help = desktop->getHelpCard();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isRunning());
    EXPECT_NE(help->getTextLabel()->getString().find("protected"), std::string::npos);
    // On the card a touch stops; where a screen has its back button it passes.
    tap({360, 640});
    EXPECT_EQ(counter->touches, 0);
    tap({50, 1230});
    EXPECT_EQ(counter->touches, 1);
    Host::dismissHelpView();
    EXPECT_EQ(desktop->getHelpCard(), nullptr);
    EXPECT_FALSE(help->isRunning());
    // The same point as the first tap. With the card gone the touch now reaches the layer, which
    // makes two with the one near the back button.
    tap({360, 640});
    EXPECT_EQ(counter->touches, 2);
}

TEST_F(DesktopHostTest, NotificationsAreToastsThatFade) {
    Host::showNotification("Bob played \"cat\"");
    wait(1);
    Host::showNotification("Ann played \"dog\"");
    step(0);
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"Ann played \"dog\"", "Bob played \"cat\""}));
    // A plain pointer into the stack, good only while that toast exists; it is not used again once
    // the toast has gone.
    Label* older = desktop->getToasts()->getLabels()[1];
    EXPECT_GT(older->getParent()->getPositionY(), 1000);
    // The older one fades from its third second and is gone after it.
    wait(2.25);
    // The older toast is now 3.25 seconds old and partly faded, the newer one 2.25.
    EXPECT_LT(older->getOpacity(), 255);
    EXPECT_GT(older->getOpacity(), 0);
    wait(0.5);
    // At 3.75 seconds the older toast has left; the newer one is at 2.75 and stays.
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Ann played \"dog\""});
    wait(1.1);
    // The newer toast has reached 3.85 seconds, so the stack is empty.
    EXPECT_TRUE(toastTexts().empty());
    // They never take a touch.
    EXPECT_EQ(counter->touches, 0);
}

TEST_F(DesktopHostTest, ToastsKeepFadingAcrossSceneChanges) {
    Director::getInstance()->pushScene(Scene::create());
    step(0);
    Host::showNotification("moved along");
    step(0);
    // The scene the toast was on is dropped and cleaned up as it slides away.
    Director::getInstance()->popSceneWithTransition(0.3f);
    wait(1);
    // One second old and its first scene gone, yet the toast is still there: it does not disappear
    // with the scene.
    EXPECT_EQ(toastTexts().size(), 1u);
    wait(3);
    // After four seconds it has gone too, so its clock kept running through the change of scene.
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(DesktopHostTest, ShareWithoutAClipboardSaysWhatItWouldHaveCopied) {
    Host::share();
    // The fixture's host is made with makeHost's default of no clipboard, so the text goes to a
    // toast. The assertion guards the index below.
    ASSERT_EQ(toastTexts().size(), 1u);
    EXPECT_NE(toastTexts()[0].find(DesktopHost::getInvitationText()), std::string::npos);
}

TEST_F(DesktopHostTest, TheAdBannerIsAStripAtTheBottom) {
    ColorLayer* strip = desktop->getAdStrip();
    // The strip exists from the start and is only shown or hidden, so the pointer holds for the
    // whole test.
    EXPECT_FALSE(strip->isVisible());
    Host::setShowAdViewState(true);
    step(0);
    EXPECT_TRUE(strip->isVisibleOnStage());
    EXPECT_EQ(strip->getBoundingBox(), (Rect{{0, 0}, {720, DesktopHost::kAdStripHeight}}));
    Host::setShowAdViewState(false);
    EXPECT_FALSE(strip->isVisible());
}

// The back key on the first screen ends the game (under "make play" the
// server and the bot too), so it asks first.
TEST_F(DesktopHostTest, HereWeDoneAsksBeforeItEndsTheProgram) {
    int quits = 0;
    desktop->setQuitHandler([&] { ++quits; });
    struct Case {
        const char* name;
        std::function<void(AlertCard*)> answer;
        int quits;
    };
    const Case cases[] = {
        {"Cancel", [&](AlertCard* card) { tapCentre(card->getButtons().back()); }, 0},
        {"the back key",
         [](AlertCard*) { Director::getInstance()->getTouchDispatcher()->keyBack(); }, 0},
        {"Quit", [&](AlertCard* card) { tapCentre(card->getButtons().front()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host::hereWeDone();
        Host::hereWeDone();
        step(0);
        EXPECT_EQ(quits, 0);
        RefPtr<AlertCard> question = desktop->getQuitQuestion();
        ASSERT_TRUE(question);
        EXPECT_TRUE(question->isRunning());
        EXPECT_EQ(question->getTitleLabels().front()->getString(), "Quit Glyphmoor?");
        ASSERT_EQ(question->getButtons().size(), 2u);
        EXPECT_EQ(question->getButtons().front()->getTitleLabel()->getString(), "Quit");
        // One question however often the key is pressed, and nothing under it
        // takes a touch.
        EXPECT_EQ(std::count_if(desktop->getOverlay()->getChildren().begin(),
                                desktop->getOverlay()->getChildren().end(),
                                [](const auto& child) {
                                    return dynamic_cast<AlertCard*>(child.get()) != nullptr;
                                }),
                  1);
        tap({360, 100});
        EXPECT_EQ(counter->touches, 0);
        c.answer(question);
        step(0);
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(desktop->getQuitQuestion(), nullptr);
        EXPECT_FALSE(question->isRunning());
    }
}

// Records the back key of the screen it is on.
class BackCounter : public Layer {
public:
    static BackCounter* create() { return createAutoreleased<BackCounter>(); }
    bool init() override {
        Layer::init();
        setKeypadEnabled(true);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
    int touches = 0;
};

// A screen over the first that counts its back keys, on stage with the
// overlay moved onto it.
BackCounter* pushBackCounter() {
    Scene* scene = Scene::create();
    BackCounter* screen = BackCounter::create();
    scene->addChild(screen);
    Director::getInstance()->pushScene(scene);
    for (int frame = 0; frame < 2; ++frame) {
        Director::getInstance()->stepFrame(0);
    }
    return screen;
}

// A player with only a mouse has the back key a phone's bar would give: on
// every screen over the first (the About screen has no button of its own).
TEST_F(DesktopHostTest, ABackButtonStandsInForTheBackKeyOverTheFirstScreen) {
    BackButton* button = desktop->getBackButton();
    step(0);
    EXPECT_FALSE(button->isVisibleOnStage());
    const Point corner{BackButton::kMargin + BackButton::kSize / 2,
                       BackButton::kMargin + BackButton::kSize / 2};
    tap(corner);
    EXPECT_EQ(counter->touches, 1);

    BackCounter* screen = pushBackCounter();
    EXPECT_TRUE(button->isVisibleOnStage());
    tap(corner);
    EXPECT_EQ(screen->backs, 1);
    EXPECT_EQ(screen->touches, 0);
    // Beside it the screen takes the touch.
    tap({corner.x + BackButton::kSize, corner.y});
    EXPECT_EQ(screen->touches, 1);
    EXPECT_EQ(screen->backs, 1);
    // An alert is modal: the button under it does nothing.
    Host::showAlertView(R"({"uuid":"a","cancel_button":{"string":{"content":"Close"},"index":0}})");
    step(0);
    tap(corner);
    EXPECT_EQ(screen->backs, 1);

    Director::getInstance()->popScene();
    step(0);
    EXPECT_FALSE(button->isVisibleOnStage());
}

// The offline strip is readable in the smallest window and leaves the
// screens' buttons free: the top corners hold back and list, and the host's
// back button stays over it and pressable.
TEST_F(DesktopHostTest, TheOfflineStripIsReadableAndCoversNoButton) {
    ConnectionStrip* strip = desktop->getConnectionStrip();
    strip->setVisible(true);
    BackCounter* screen = pushBackCounter();
    ASSERT_TRUE(strip->isVisibleOnStage());
    const Rect band = strip->getBoundingBox();
    EXPECT_EQ(band.size.width, 720);
    // The screens' buttons at the top (100 high) are clear of it.
    EXPECT_LT(band.getMaxY(), 1280 - 100);
    // 24 design units are 13.5 pixels high at 405 x 720.
    const Label* text = strip->getLabel();
    EXPECT_GE(text->getFontSize(), 24);
    EXPECT_LE(text->getContentSize().height, band.size.height);
    EXPECT_LE(text->getContentSize().width,
              band.size.width - 2 * (BackButton::kMargin + BackButton::kSize));
    // The host's back button is drawn over it and still answers.
    BackButton* button = desktop->getBackButton();
    EXPECT_GT(button->getZOrder(), strip->getZOrder());
    tap({BackButton::kMargin + BackButton::kSize / 2, BackButton::kMargin + BackButton::kSize / 2});
    EXPECT_EQ(screen->backs, 1);
    // Touches elsewhere on it reach the screen.
    tap({360, band.getMidY()});
    EXPECT_EQ(screen->touches, 1);
}

TEST(DeviceKeyTest, MadeOnceKeptPrivateAndNeverPrinted) {
    TemporaryFolder folder;
    AutoreleasePool pool;
    // Capturing starts before the first host exists, so whatever is printed while the key is made
    // is searched as well.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        // The first host is destroyed at the end of this block, before the second one opens the
        // same folder.
        auto first = makeHost(folder.getPath());
        first->install();
        Host::tracEvent("x;y");
    }
    std::string path = folder.getPath() + "/" + DeviceKey::kFileName;
    std::string key = readWholeFile(path);
    // 64 characters of key and the line break, which is removed before the key is checked.
    ASSERT_EQ(key.size(), 65u);
    key.pop_back();
    EXPECT_TRUE(DeviceKey::isValid(key));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask leaves the permission bits; 0600 lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    { auto second = makeHost(folder.getPath()); }
    std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The second host found the first one's key.
    EXPECT_EQ(readWholeFile(path), key + "\n");
    EXPECT_EQ(printed.find(key), std::string::npos);
}

TEST(DeviceKeyTest, BadOrMissingPlaces) {
    TemporaryFolder folder;
    std::string path = folder.getPath() + "/" + DeviceKey::kFileName;
    {
        std::ofstream damaged(path);
        damaged << "not a key\n";
    }
    Expected<std::string> key = DeviceKey::loadOrCreate(folder.getPath());
    ASSERT_TRUE(key) << key.getError();
    EXPECT_TRUE(DeviceKey::isValid(*key));
    EXPECT_EQ(readWholeFile(path + ".unreadable"), "not a key\n");
    EXPECT_NE(DeviceKey::generate(), DeviceKey::generate());

    Expected<std::string> missing = DeviceKey::loadOrCreate(folder.getPath() + "/missing/folder");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.getError().find("cannot"), std::string::npos);

    DesktopHostSettings settings;
    settings.dataDir = folder.getPath() + "/missing";
    auto host = DesktopHost::create(settings);
    EXPECT_FALSE(host);
    EXPECT_NE(host.getError().find("no device key"), std::string::npos);
}

} // namespace
