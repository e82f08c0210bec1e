/*
 * Builds a static page from a logo and three centred text lines, then waits for the back key. init
 * lays the page out once, and getScene wraps it in a scene for the caller to push. The keypad is
 * switched on in onEnter and off in onExit, so the page listens for the key just while it is on
 * stage.
 */
#include "screens/AboutView.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "ui/ScreenColors.h"

namespace {

// A black centred line as wide as the screen, so it stays centred on any width.
Label* createLine(const char* text, float fontSize, float width, float y) {
    // The label is given the full width and centres its text within it; at a width of 720 its
    // position is x = 360.
    Label* line = Label::create(text, "", fontSize, Size{width, 0}, TextHAlignment::Center);
    line->setColor(Color3B{0, 0, 0});
    line->setContentSize(Size{width, 40});
    line->setPosition(Point{width / 2, y});
    return line;
}

} // namespace

AboutView* AboutView::create() {
    return createAutoreleased<AboutView>();
}

AboutView::~AboutView() = default;

bool AboutView::init() {
    if (!initWithColor(kScreenBackground)) {
        return false;
    }
    const float w = Director::getInstance()->getVisibleSize().width;
    // Measured from the bottom of the 1280-high design area.
    if (NineSliceSprite* logo = NineSliceSprite::create("aboutlogo.png")) {
        // A missing picture costs the page its logo only; the text lines below are still added.
        logo->setPreferredSize(Size{300, 300});
        logo->setPosition(Point{w / 2, 850});
        addChild(logo);
    }
    addChild(createLine(kVersionLine, 30, w, 400));
    addChild(createLine(kContactLine, 30, w, 300));
    addChild(createLine(kLegalLine, 20, w, 200));
    return true;
}

Scene* AboutView::getScene() {
    Scene* scene = Scene::create();
    scene->addChild(this);
    return scene;
}

void AboutView::onEnter() {
    ColorLayer::onEnter();
    setKeypadEnabled(true);
}

void AboutView::onExit() {
    setKeypadEnabled(false);
    ColorLayer::onExit();
}

void AboutView::keyBackClicked() {
    // Pops the top scene, which relies on this page having been pushed over another one.
    Director::getInstance()->popSceneWithTransition(0.3f);
}
