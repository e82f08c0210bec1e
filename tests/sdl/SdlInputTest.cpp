// SDL events as the engine's touches, back key and typing.

#include "SdlTestSupport.h"

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <memory>
#include <sstream>

namespace {

// Records every touch and back key as text: "began 0 360,640".
class RecordingLayer : public Layer {
public:
    // Touches and keys are switched on only after the base layer has initialised. Without these
    // two calls the log would stay empty.
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Returning true accepts the touch, so that its later moves and its end or cancel are reported
    // to this layer too.
    bool onTouchBegan(Touch* touch) override {
        note("began", touch);
        return true;
    }
    void onTouchMoved(Touch* touch) override { note("moved", touch); }
    void onTouchEnded(Touch* touch) override { note("ended", touch); }
    void onTouchCancelled(Touch* touch) override { note("cancelled", touch); }
    void keyBackClicked() override { log.push_back("back"); }

    std::vector<std::string> log;

private:
    // The stream prints whole floats without decimals, so 360.0f becomes "360". The tests compare
    // these lines exactly, so a new separator or precision would break their expected text.
    void note(const char* what, Touch* touch) {
        std::ostringstream line;
        line << what << " " << touch->getID() << " " << touch->getLocation().x << ","
             << touch->getLocation().y;
        log.push_back(line.str());
    }
};

// The event is zeroed first, so its windowID is 0, which names no SDL window. Points are then
// mapped with the view size the input already holds; a test that wants a real window's size sets
// the id itself.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event keyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The meaning of data1 and data2 depends on the event: width and height for a size change, x and y
// for a move. The others here leave them at 0.
SDL_Event windowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

// SDL keeps the text in a fixed array inside the event. The copy is cut to fit and always ends
// with a zero byte.
SDL_Event textInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

class SdlInputTest : public SdlTest {
protected:
    // The scene holds the layer and the field, and the raw pointers kept here are only for looking
    // at them. The input starts with a 405 x 720 view, so one window unit is 720 / 405, about
    // 1.78, design units.
    void SetUp() override {
        SdlTest::SetUp();
        Scene* scene = Scene::create();
        layer = createAutoreleased<RecordingLayer>();
        scene->addChild(layer);
        field = TextField::create("name", "", 20);
        scene->addChild(field);
        Director::getInstance()->runWithScene(scene);
        input = std::make_unique<SdlInput>(Size{405, 720});
    }
    void TearDown() override {
        input.reset();
        SdlTest::TearDown();
    }
    void send(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) {
            input->handleEvent(event);
        }
    }

    RecordingLayer* layer = nullptr;
    TextField* field = nullptr;
    std::unique_ptr<SdlInput> input;
};

// Both axes scale on their own and y is turned over. For the 1000 x 1000 view, x is 500 * 720 /
// 1000 = 360 and y is 1280 - 250 * 1280 / 1000 = 960.
TEST_F(SdlInputTest, WindowPointsMapOntoTheDesignAreaFromTheBottomLeft) {
    struct Case {
        Size view;
        float x, y;
        Point design;
    };
    const Case cases[] = {
        {{405, 720}, 0, 0, {0, 1280}},         {{405, 720}, 405, 720, {720, 0}},
        {{405, 720}, 202.5f, 360, {360, 640}}, {{720, 1280}, 100, 200, {100, 1080}},
        {{1000, 1000}, 500, 250, {360, 960}}, // stretched, not letterboxed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.view.width << "x" << c.view.height << " " << c.x << "," << c.y);
        input->setViewSize(c.view);
        Point p = input->toDesign(c.x, c.y);
        // The scaling is done in floating point, so a small tolerance absorbs rounding.
        EXPECT_NEAR(p.x, c.design.x, 1e-3);
        EXPECT_NEAR(p.y, c.design.y, 1e-3);
    }
}

// One input serves all rows, so a touch left open by one row would spoil the next. In the drag
// row, (405, 360) lies at the right edge and half way up, which gives 720,640. After a focus loss
// the late release must add nothing, since the touch has already been cancelled.
TEST_F(SdlInputTest, TheLeftButtonIsOneTouch) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"press, drag, release",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 0, 720), mouseMotion(405, 360),
          mouseButton(SDL_MOUSEBUTTONUP, 405, 0)},
         {"began 0 0,0", "moved 0 720,640", "ended 0 720,1280"}},
        {"moving without a press is not a touch",
         {mouseMotion(10, 10), mouseButton(SDL_MOUSEBUTTONUP, 10, 10)},
         {}},
        {"other buttons are ignored",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_RIGHT)},
         {}},
        {"a second press while down starts nothing",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 0, 720), mouseButton(SDL_MOUSEBUTTONDOWN, 405, 720),
          mouseButton(SDL_MOUSEBUTTONUP, 0, 720)},
         {"began 0 0,0", "ended 0 0,0"}},
        {"losing focus mid-drag cancels",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 0, 720), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          mouseButton(SDL_MOUSEBUTTONUP, 0, 720)},
         {"began 0 0,0", "cancelled 0 0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->log.clear();
        for (const SDL_Event& event : c.events) {
            input->handleEvent(event);
        }
        EXPECT_EQ(layer->log, c.expected);
        // Both sides must agree that the touch is over: the input's own flag and the dispatcher's
        // list of active touches.
        EXPECT_FALSE(input->isTouching());
        EXPECT_EQ(Director::getInstance()->getTouchDispatcher()->getActiveTouchCount(), 0u);
    }
}

// The same backspace means back when no field is attached and deletes a character when one is.
// Escape means back in either state and leaves the keyboard open; a held key repeats only for
// deleting.
TEST_F(SdlInputTest, KeysAreTheBackKeyUnlessAFieldIsBeingTyped) {
    struct Case {
        const char* name;
        bool typing;
        SDL_Event key;
        int backs;
        std::string text; // the field's text afterwards, from "ab"
        bool keyboardOpen;
    };
    const Case cases[] = {
        {"escape", false, keyDown(SDLK_ESCAPE), 1, "ab", false},
        {"backspace", false, keyDown(SDLK_BACKSPACE), 1, "ab", false},
        {"android back", false, keyDown(SDLK_AC_BACK), 1, "ab", false},
        {"held escape repeats nothing", false, keyDown(SDLK_ESCAPE, true), 0, "ab", false},
        {"the mouse's back button", false, mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_X1), 1,
         "ab", false},
        {"the mouse's forward button", false, mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_X2),
         0, "ab", false},
        {"a letter key", false, keyDown(SDLK_a), 0, "ab", false},
        {"backspace while typing deletes", true, keyDown(SDLK_BACKSPACE), 0, "a", true},
        {"held backspace keeps deleting", true, keyDown(SDLK_BACKSPACE, true), 0, "a", true},
        {"return closes the keyboard", true, keyDown(SDLK_RETURN), 0, "ab", false},
        {"escape while typing is still back", true, keyDown(SDLK_ESCAPE), 1, "ab", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->log.clear();
        // An earlier row may have deleted a letter, so the text is put back to "ab" every time.
        field->setString("ab");
        if (c.typing) {
            field->attachWithIME();
        }
        input->handleEvent(c.key);
        // The log holds touches as well as back keys, so its size also shows that the mouse's
        // extra buttons start no touch.
        EXPECT_EQ(static_cast<int>(layer->log.size()), c.backs);
        EXPECT_EQ(field->getString(), c.text);
        EXPECT_EQ(field->isAttachedWithIME(), c.keyboardOpen);
        // Closes the keyboard for rows that leave it open; otherwise the next row with typing set
        // to false would still have an attached field.
        field->detachWithIME();
    }
}

TEST_F(SdlInputTest, TypedTextReachesOnlyAnAttachedField) {
    send({textInput("x")});
    EXPECT_EQ(field->getString(), "");
    EXPECT_FALSE(SDL_IsTextInputActive());

    field->attachWithIME();
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The second text is one character of two UTF-8 bytes. Backspace must remove both, because
    // dropping a single byte would leave a broken character between "W" and "o".
    send({textInput("W"), textInput("\xC3\xA9"), keyDown(SDLK_BACKSPACE), textInput("o")});
    EXPECT_EQ(field->getString(), "Wo");

    field->detachWithIME();
    EXPECT_FALSE(SDL_IsTextInputActive());
    send({textInput("!")});
    EXPECT_EQ(field->getString(), "Wo");
}

TEST_F(SdlInputTest, WindowEventsResizeMinimiseAndQuit) {
    std::vector<bool> background;
    input->setBackgroundHandler([&](bool value) { background.push_back(value); });
    // At 720 x 1280 a window unit equals a design unit, so from here on only y is turned over. The
    // director's frame size must follow the input's.
    send({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280)});
    EXPECT_EQ(input->getViewSize(), (Size{720, 1280}));
    EXPECT_EQ(Director::getInstance()->getFrameSize(), (Size{720, 1280}));

    // The press at the window's bottom edge maps to 100,0 and is cancelled by minimising. The
    // repeated minimise event must not report the background a second time, so the handler sees
    // just one true and one false.
    send({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 1280), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(layer->log, (std::vector<std::string>{"began 0 100,0", "cancelled 0 100,0"}));
    EXPECT_EQ(background, (std::vector<bool>{true, false}));

    // Set only now, so the events sent above are not counted.
    int repaints = 0;
    input->setRepaintHandler([&] { ++repaints; });
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    // Exposed, size changed, restored and the render target reset each ask for a repaint. The move
    // does not, which makes four out of five events.
    send({windowEvent(SDL_WINDOWEVENT_EXPOSED), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 360, 640),
          windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_MOVED, 5, 5), reset});
    EXPECT_EQ(repaints, 4) << "the picture was lost four times; a move keeps it";

    EXPECT_FALSE(input->isQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send({quit});
    EXPECT_TRUE(input->isQuitRequested());
}

} // namespace

namespace {

// The browser's back end resizes the canvas without a window event: a press
// from the window is mapped by the window's size as it is now.
TEST_F(SdlInputTest, APressFromAWindowResizedUnannouncedMapsByItsSize) {
    // The input still believes in a 405 x 720 view. With that size the press at (360, 320) would
    // land near (640, 711); with the window's real 720 x 1280 it lands at (360, 960).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Event press = mouseButton(SDL_MOUSEBUTTONDOWN, 360, 320);
    press.button.windowID = SDL_GetWindowID(window);
    // The release carries no window id. It still maps to the same point because the size picked up
    // by the press stays in force.
    SDL_Event release = mouseButton(SDL_MOUSEBUTTONUP, 360, 320);
    send({press, release});
    EXPECT_EQ(layer->log, (std::vector<std::string>{"began 0 360,960", "ended 0 360,960"}));
    EXPECT_EQ(input->getViewSize().width, 720);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
