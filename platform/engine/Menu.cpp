/*
 * Turns a touch into selecting, changing and activating the items of a menu. The touch callbacks
 * share selectedItem: the begin sets it, a move shifts it to whatever lies under the finger, and
 * the end activates what is still selected. While it is set, onTouchBegan() refuses further
 * touches.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/TouchDispatcher.h"

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    Size visible = Director::getInstance()->getVisibleSize();
    setPosition(visible.width / 2, visible.height / 2);
    setTouchPriority(TouchDispatcher::kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (MenuItem* item : items) {
        addChild(item);
    }
    return true;
}

// Item bounding boxes are in the menu's own space, so the touch is converted once. Children are
// kept in drawing order, hence the walk from the back.
MenuItem* Menu::itemForTouch(Touch* touch) const {
    Point local = convertTouchToNodeSpace(touch);
    const auto& children = getChildren();
    // The top-most item first.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i].get());
        if (item && item->isVisible() && item->isEnabled() &&
            item->getBoundingBox().containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled || selectedItem || !isVisibleOnStage()) {
        return false;
    }
    selectedItem = itemForTouch(touch);
    if (!selectedItem) {
        return false;
    }
    selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* current = itemForTouch(touch);
    if (current != selectedItem) {
        release(selectedItem);
        selectedItem = current;
        if (selectedItem) {
            selectedItem->selected();
        }
    }
}

void Menu::onTouchEnded(Touch*) {
    // The reference keeps the item alive after the selection is cleared. Clearing comes before the
    // callback, which may change the menu, and an item that left the menu mid-touch is not
    // activated.
    RefPtr<MenuItem> item(selectedItem);
    release(selectedItem);
    if (item && item->getParent() == this) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    release(selectedItem);
}

void Menu::onExit() {
    release(selectedItem);
    Layer::onExit();
}

void Menu::release(MenuItem* item) {
    if (item) {
        // Called before the selection is dropped, as that may be the item's last reference.
        item->unselected();
    }
    if (item == selectedItem.get()) {
        selectedItem = nullptr;
    }
}
