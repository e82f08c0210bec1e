/*
 * Narrows a button's touch area to the visible window of the list that holds it.
 */
#include "screens/ListButton.h"

#include "engine/ScrollView.h"

ListButton* ListButton::create(Label* title, NineSliceSprite* background) {
    return createAutoreleased<ListButton>(title, background);
}

bool ListButton::onTouchBegan(Touch* touch) {
    // The nearest ScrollView above decides. If there is none, the loop ends at the root and the
    // touch is handled as for a plain ControlButton.
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (auto* list = dynamic_cast<ScrollView*>(node)) {
            Rect window{{0, 0}, list->getViewSize()};
            if (!window.containsPoint(list->convertTouchToNodeSpace(touch))) {
                return false;
            }
            break;
        }
    }
    return ControlButton::onTouchBegan(touch);
}
