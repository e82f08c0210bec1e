#include "host/desktop/BackButton.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "host/desktop/CardBackground.h"
#include "host/desktop/HostStyle.h"

namespace {

constexpr Color4B kFallbackColor{250, 249, 246, 230};

} // namespace

BackButton* BackButton::create() {
    return createAutoreleased<BackButton>();
}

bool BackButton::init() {
    if (!Layer::init()) {
        return false;
    }
    Node* picture = createCardBackground("back_btn.png", {kSize, kSize}, kFallbackColor);
    picture->setPosition(kMargin + kSize / 2, kMargin + kSize / 2);
    addChild(picture);
    // Under the cards, which are modal, and over every screen.
    setTouchPriority(HostStyle::kCardTouchPriority + 2);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

Rect BackButton::getArea() const {
    return Rect{{kMargin, kMargin}, {kSize, kSize}};
}

bool BackButton::onTouchBegan(Touch* touch) {
    return isVisibleOnStage() && getArea().containsPoint(convertTouchToNodeSpace(touch));
}

void BackButton::onTouchEnded(Touch* touch) {
    if (getArea().containsPoint(convertTouchToNodeSpace(touch))) {
        Director::getInstance()->getTouchDispatcher()->keyBack();
    }
}
