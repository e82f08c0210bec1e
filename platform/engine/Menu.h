#pragma once

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

#include <cstddef>
#include <type_traits>
#include <vector>

// Holds menu items and presses them. A menu registers for touches before
// every layer, list and board (at TouchDispatcher::kMenuHandlerPriority) and
// swallows the touches it claims, so a press on an item never reaches what
// lies beneath. It claims a touch only when it lands on an enabled, visible
// item. A menu is a layer whose origin is its position, so an item at (0, 0)
// is centred on the menu's position; it starts at the centre of the screen.
class Menu : public Layer {
public:
    // Menu::create(a, b) and the null-terminated create(a, b, nullptr).
    template <class... Items> static Menu* create(Items... items) {
        std::vector<MenuItem*> list;
        (appendIfSet(list, items), ...);
        return createWithItems(list);
    }
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { this->enabled = enabled; }
    bool isEnabled() const { return enabled; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

private:
    static void appendIfSet(std::vector<MenuItem*>& list, MenuItem* item) {
        if (item) {
            list.push_back(item);
        }
    }
    static void appendIfSet(std::vector<MenuItem*>&, std::nullptr_t) {}
    MenuItem* itemForTouch(Touch* touch) const;
    void release(MenuItem* item);

    RefPtr<MenuItem> selectedItem; // kept even if it leaves the menu mid-touch
    bool enabled = true;
};
