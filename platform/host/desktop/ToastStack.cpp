/*
 * Keeps a list of toasts, newest first, beside the child nodes that draw them; a toast leaves both
 * together. Showing one and removing expired ones both end in a fresh placement from the list's
 * order. Ageing and fading run in the frame update, which is scheduled on entering the scene.
 */
#include "host/desktop/ToastStack.h"

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "host/desktop/HostStyle.h"

#include <algorithm>

namespace {

constexpr float kWidth = 640;
constexpr float kPadding = 18;
constexpr float kGap = 10;
constexpr float kTop = 30;
constexpr float kTextSize = 18 * HostStyle::kTextSizeUnit;
constexpr Color4B kBackground{40, 40, 40, 230};

} // namespace

ToastStack* ToastStack::create() {
    return createAutoreleased<ToastStack>();
}

bool ToastStack::init() {
    return Node::init();
}

void ToastStack::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ToastStack::show(std::string_view text) {
    // The text wraps at 640 - 36 = 604 units, and the background takes its height from the wrapped
    // text.
    Label* label = Label::create(text, HostStyle::kDefaultFont, kTextSize,
                                 {kWidth - 2 * kPadding, 0}, TextHAlignment::Center);
    label->setColor(kColorWhite);
    Size box = label->getContentSize();
    ColorLayer* toast = ColorLayer::create(kBackground, kWidth, box.height + 2 * kPadding);
    // Anchored at the middle of its top edge, so place can position a toast by its top.
    toast->setAnchorPoint({0.5f, 1});
    label->setPosition(kWidth / 2, kPadding + box.height / 2);
    toast->addChild(label);
    addChild(toast);
    toasts.insert(toasts.begin(), Toast{toast, label, 0});
    // Past four toasts the oldest goes at once, without a fade. Its node is detached while the
    // list still holds the pointer.
    while (toasts.size() > kMaxToasts) {
        toasts.back().node->removeFromParent();
        toasts.pop_back();
    }
    place();
}

std::vector<Label*> ToastStack::getLabels() const {
    std::vector<Label*> labels;
    for (const Toast& toast : toasts) {
        labels.push_back(toast.label);
    }
    return labels;
}

void ToastStack::place() {
    Size visible = Director::getInstance()->getVisibleSize();
    // Works downwards from 30 below the top edge: after a toast 70 high the next one starts 80
    // lower.
    float top = visible.height - kTop;
    for (Toast& toast : toasts) {
        toast.node->setPosition(visible.width / 2, top);
        top -= toast.node->getContentSize().height + kGap;
    }
}

void ToastStack::update(float dt) {
    bool removed = false;
    for (auto it = toasts.begin(); it != toasts.end();) {
        it->age += dt;
        // With 3 seconds shown and 0.5 of fading, an age of 3.25 leaves 0.25, so alpha is 0.5.
        // More than 0.5 left is clamped to full.
        float left = kShownSeconds + kFadeSeconds - it->age;
        if (left <= 0) {
            it->node->removeFromParent();
            it = toasts.erase(it);
            removed = true;
            continue;
        }
        float alpha = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
        // The fade scales the background's own alpha of 230, so it stays translucent; the label is
        // faded separately from 255.
        it->node->setOpacity(static_cast<uint8_t>(kBackground.a * alpha));
        it->label->setOpacity(static_cast<uint8_t>(255 * alpha));
        ++it;
    }
    if (removed) {
        place();
    }
}
