/*
 * Holds an item's enabled and selected flags and the callback that activate() runs with the item
 * as sender; nothing is drawn here.
 */
#include "engine/MenuItem.h"

#include "engine/RefPtr.h"

MenuItem::MenuItem() {
    anchorPoint = {0.5f, 0.5f};
}

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::init() {
    return initWithCallback(nullptr);
}

bool MenuItem::initWithCallback(Callback value) {
    callback = std::move(value);
    return Node::init();
}

void MenuItem::activate() {
    if (enabled && callback) {
        // The callback may remove the item from its menu, so this reference keeps it alive until
        // the call returns.
        RefPtr<MenuItem> keep(this);
        Callback call = callback; // the callback may replace itself
        call(this);
    }
}

void MenuItem::selected() {
    isItemSelected = true;
}

void MenuItem::unselected() {
    isItemSelected = false;
}

void MenuItem::setEnabled(bool value) {
    enabled = value;
}
