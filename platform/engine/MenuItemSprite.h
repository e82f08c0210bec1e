#pragma once

#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

// A menu item drawn by image nodes: the normal image, and optional selected
// and disabled ones shown instead in those states (the normal image stands
// in for a missing one). The item takes the normal image's size; the images
// become its children, placed from its bottom left corner.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage; }
    Node* getSelectedImage() const { return selectedImage; }
    Node* getDisabledImage() const { return disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImages();

    RefPtr<Node> normalImage;
    RefPtr<Node> selectedImage;
    RefPtr<Node> disabledImage;
};
