#include "host/desktop/BackButton.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "host/desktop/CardBackground.h"
#include "host/desktop/HostStyle.h"

#include <algorithm>

namespace {

constexpr Color4B kFallbackColor{250, 249, 246, 230};
constexpr const char* kFrame = "back_btn.png";

} // namespace

BackButton* BackButton::create() {
    return createAutoreleased<BackButton>();
}

bool BackButton::init() {
    if (!Layer::init()) {
        return false;
    }
    makePicture();
    // Under the cards, which are modal, and over every screen.
    setTouchPriority(HostStyle::kCardTouchPriority + 2);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Replaces the former picture, so it may be called again once the art is there.
void BackButton::makePicture() {
    if (picture) {
        picture->removeFromParent();
    }
    // The screens' own back picture, scaled whole (a nine-slice of it would
    // square its round edge).
    Sprite* art = Sprite::createWithSpriteFrameName(kFrame);
    hasArt = art && art->getContentSize().width > 0;
    if (hasArt) {
        // The longer side is scaled to kSize and the shape kept: art of 128 x 96 gets scale 0.5
        // and shows as 64 x 48.
        art->setScale(kSize / std::max(art->getContentSize().width, art->getContentSize().height));
        picture = art;
    } else {
        picture = createCardBackground(kFrame, {kSize, kSize}, kFallbackColor);
    }
    picture->setPosition(kMargin + kSize / 2, kMargin + kSize / 2);
    addChild(picture);
}

void BackButton::onEnter() {
    Layer::onEnter();
    if (!hasArt) {
        makePicture();
    }
}

Rect BackButton::getArea() const {
    return Rect{{kMargin, kMargin}, {kSize, kSize}};
}

bool BackButton::onTouchBegan(Touch* touch) {
    return isVisibleOnStage() && getArea().containsPoint(convertTouchToNodeSpace(touch));
}

void BackButton::onTouchEnded(Touch* touch) {
    // Back counts only when the touch also ends on the button, so a player can slide off to change
    // their mind.
    if (getArea().containsPoint(convertTouchToNodeSpace(touch))) {
        Director::getInstance()->getTouchDispatcher()->keyBack();
    }
}
