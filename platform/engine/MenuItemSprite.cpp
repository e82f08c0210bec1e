/*
 * Shows one of up to three image children to match the item's state. Changes of state and swaps of
 * image both end in updateImages(), which sets the visibility of every image anew, so a visibility
 * set on an image from outside does not last.
 */
#include "engine/MenuItemSprite.h"

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithImages(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    Callback callback) {
    // The normal image is required because it gives the item its size and stands in for the
    // others, which may be null.
    if (!normal || !initWithCallback(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot == image) {
        return;
    }
    if (slot) {
        // The old image must leave the tree while the slot still names it. A null image then just
        // empties the slot.
        removeChild(slot, true);
    }
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Null is ignored, so a normal image can be replaced but not taken away.
    if (image) {
        replaceImage(normalImage, image);
        setContentSize(image->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage, image);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

void MenuItemSprite::updateImages() {
    // A disabled item without a disabled image falls back to the normal one, even while selected.
    Node* shown = normalImage;
    if (!isEnabled() && disabledImage) {
        shown = disabledImage;
    } else if (isEnabled() && isSelected() && selectedImage) {
        shown = selectedImage;
    }
    for (Node* image : {normalImage.get(), selectedImage.get(), disabledImage.get()}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}
