#include "ui/UFOView.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/SpriteFrameCache.h"

UFOView* UFOView::create() {
    return createAutoreleased<UFOView>();
}

bool UFOView::init() {
    SpriteFrame* background = SpriteFrameCache::getInstance()->getSpriteFrameByName("ufo_bg.png");
    if (!background || !NineSliceSprite::initWithSpriteFrame(background, Rect{})) {
        return false;
    }
    label = Label::create("", "", 35, Size{290, 0}, TextHAlignment::Center, TextVAlignment::Top);
    label->setColor(Color3B{88, 88, 87});
    addChild(label);
    return true;
}

UFOView::~UFOView() = default;

void UFOView::onExit() {
    // Popped with its screen before the end: leave nothing behind.
    setVisible(false);
    NineSliceSprite::onExit();
}

Size UFOView::bubbleSizeFor(size_t bytes) {
    float width = static_cast<float>(bytes) * 35;
    if (width < 100) {
        width = 100;
    }
    float height = 67;
    if (width > 300) {
        height = 67 + (width / 300) * 35;
        width = 300;
    }
    return Size{width, height};
}

void UFOView::showWithContentAndPostion(String* text, Point position) {
    const std::string content = text ? text->getText() : "";
    Size size = bubbleSizeFor(content.size());
    setContentSize(size);
    setPosition(position);
    label->setPosition(Point{size.width / 2, size.height / 2});
    label->setString(content);
    runAction(Sequence::create(
        ScaleTo::create(0, 0.1f), ScaleTo::create(0.6f, 1.1f), ScaleTo::create(0.3f, 1.0f),
        ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.5f),
        ScaleTo::create(0.5f, 0), CallFunc::create([this] { cleanSelf(); })));
}

void UFOView::cleanSelf() {
    setVisible(false);
    removeFromParentAndCleanup(false);
}

void showFloatingMessage(Node* layer, const std::string& text, Point at, int z) {
    UFOView* view = UFOView::create();
    if (!view || !layer) {
        return;
    }
    view->showWithContentAndPostion(String::create(text), at);
    layer->addChild(view, z);
}

void showFloatingMessage(Node* layer, const std::string& text) {
    Size visible = Director::getInstance()->getVisibleSize();
    showFloatingMessage(layer, text, Point{visible.width / 2, visible.height / 2});
}
