/*
 * Shows a title and one of up to four backgrounds according to the control state, and turns a
 * touch into a tap. Setters write the per-state slots and then call needsLayout, which alone
 * copies them to the label and the sprites and works out the size. Touch callbacks change the
 * highlight, which leads to the same layout. The tracking flag marks the span from a claimed touch
 * to its end, its cancellation or the button's exit.
 */
#include "engine/ControlButton.h"

#include <algorithm>

namespace {
constexpr float kDefaultTitleSize = 30;
}

ControlButton* ControlButton::create() {
    return create(nullptr, nullptr);
}

ControlButton* ControlButton::create(NineSliceSprite* background) {
    return create(nullptr, background);
}

ControlButton* ControlButton::create(Label* title, NineSliceSprite* background) {
    auto* button = new ControlButton();
    // Until autorelease() is called the new button belongs to this function, so a failed init must
    // delete it.
    if (!button->initWithLabelAndBackground(title, background)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

ControlButton* ControlButton::create(std::string_view title, std::string_view fontName,
                                     float fontSize) {
    Label* label = Label::create(title, fontName, fontSize);
    return label ? create(label, nullptr) : nullptr;
}

bool ControlButton::init() {
    return initWithLabelAndBackground(nullptr, nullptr);
}

bool ControlButton::initWithLabelAndBackground(Label* title, NineSliceSprite* background) {
    if (!Control::init()) {
        return false;
    }
    if (title) {
        titleLabel = title;
        // Layout overwrites the label's text and colour from the slots, so the label's own values
        // have to be stored first or they would be lost.
        titles[slot(ControlState::Normal)] = title->getString();
        titleColors[slot(ControlState::Normal)] = title->getColor();
        title->setAnchorPoint({0.5f, 0.5f});
        addChild(title, 1);
    }
    setBackgroundSpriteForState(background, ControlState::Normal);
    // Needed because the call above returns early, without a layout, when the background is null.
    needsLayout();
    return true;
}

void ControlButton::setTitleForState(std::string_view title, ControlState state) {
    // An empty title still counts as the state's own value and hides the normal one.
    titles[slot(state)] = std::string(title);
    if (!titleLabel) {
        titleLabel = Label::create(title, "", kDefaultTitleSize);
        addChild(titleLabel, 1);
    }
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    const auto& own = titles[slot(state)];
    const auto& normal = titles[slot(ControlState::Normal)];
    return own ? *own : normal.value_or(std::string());
}

void ControlButton::setTitleColorForState(Color3B color, ControlState state) {
    titleColors[slot(state)] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    const auto& own = titleColors[slot(state)];
    return own ? *own : titleColors[slot(ControlState::Normal)].value_or(kColorWhite);
}

void ControlButton::setBackgroundSpriteForState(NineSliceSprite* sprite, ControlState state) {
    RefPtr<NineSliceSprite>& held = backgrounds[slot(state)];
    // Setting the same sprite again must not remove it from the button and add it back.
    if (held == sprite) {
        return;
    }
    if (held) {
        // Has to come before the slot is overwritten, while the slot still refers to the old
        // child.
        removeChild(held, true);
    }
    held = sprite;
    if (sprite) {
        sprite->setAnchorPoint({0.5f, 0.5f});
        addChild(sprite, 0);
    }
    needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state) {
    if (!frame) {
        return;
    }
    // A state with its own sprite keeps that object and only changes its picture; the fallback
    // sprite is left alone, since other states may show it.
    if (NineSliceSprite* own = backgrounds[slot(state)]) {
        own->setSpriteFrame(frame);
        needsLayout();
        return;
    }
    NineSliceSprite* normal = backgrounds[slot(ControlState::Normal)];
    Rect insets = normal ? normal->getCapInsets() : Rect{};
    setBackgroundSpriteForState(NineSliceSprite::createWithSpriteFrame(frame, insets), state);
}

NineSliceSprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    NineSliceSprite* own = backgrounds[slot(state)];
    return own ? own : backgrounds[slot(ControlState::Normal)].get();
}

void ControlButton::setPreferredSize(Size size) {
    preferredSize = size;
    needsLayout();
}

void ControlButton::needsLayout() {
    ControlState state = getState();
    Size titleSize;
    if (titleLabel) {
        titleLabel->setString(getTitleForState(state));
        titleLabel->setColor(getTitleColorForState(state));
        titleSize = titleLabel->getContentSize();
    }
    shownBackground = getBackgroundSpriteForState(state);
    Size size = preferredSize;
    // The picture's own size counts only without a title and without a preferred size: a 40x20
    // picture then makes a 40x20 button.
    if (size.width <= 0 && size.height <= 0 && !titleLabel && shownBackground) {
        size = shownBackground->getOriginalSize();
    }
    // Each side is chosen separately: preferred 100x40 with a 120x30 title gives 120x40.
    size = {std::max(size.width, titleSize.width), std::max(size.height, titleSize.height)};
    setContentSize(size);
    Point centre{size.width / 2, size.height / 2};
    // Backgrounds of all states stay attached as children; visibility picks the one to show, and
    // the hidden ones follow the size too.
    for (const RefPtr<NineSliceSprite>& background : backgrounds) {
        if (background) {
            background->setVisible(background.get() == shownBackground);
            background->setPreferredSize(size);
            background->setPosition(centre);
        }
    }
    if (titleLabel) {
        titleLabel->setPosition(centre);
    }
}

bool ControlButton::onTouchBegan(Touch* touch) {
    // While one touch is tracked a second is refused, so two fingers cannot fire the button twice.
    if (tracking || !isEnabled() || !isVisibleOnStage() || !isTouchInside(touch)) {
        return false;
    }
    tracking = true;
    setHighlighted(true);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    if (tracking && isEnabled()) {
        bool inside = isTouchInside(touch);
        // Layout runs only when the finger crosses the edge, not on each move.
        if (inside != isHighlighted()) {
            setHighlighted(inside);
        }
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    if (!tracking) {
        return;
    }
    // State is settled before the handler runs, because the handler may disable the button or take
    // it off the stage.
    tracking = false;
    setHighlighted(false);
    // A button disabled during the touch does not fire.
    if (isEnabled() && isTouchInside(touch)) {
        sendTouchUpInside();
    }
}

void ControlButton::onTouchCancelled(Touch*) {
    if (tracking) {
        tracking = false;
        setHighlighted(false);
    }
}

void ControlButton::onExit() {
    // A touch in progress is lost with the stage.
    if (tracking) {
        tracking = false;
        setHighlighted(false);
    }
    Control::onExit();
}
