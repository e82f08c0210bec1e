#pragma once

#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/RefPtr.h"
#include "engine/String.h"

// A short-lived message bubble: pops up, settles twice, shrinks away and
// removes itself after 2.5 s on stage. It takes no input and reports to
// nobody; its parent is its only owner. Its text wraps between words (at
// spaces or after hyphens), and it comes on stage wholly on the screen.
class UFOView : public NineSliceSprite {
public:
    // Null when "ufo_bg.png" is not loaded.
    static UFOView* create();
    bool init() override;
    ~UFOView() override;
    // Moves the bubble inside the visible area, where it must.
    void onEnter() override;
    void onExit() override;

    // Sizes the bubble for `text` (35 units a byte, 100 to 300 wide, taller
    // past 300; larger where the wrapped text needs it), places it at
    // `position` in its future parent and starts its one animation. Add the
    // view to a layer afterwards.
    void showWithContentAndPostion(String* text, Point position);
    // Hides the view and takes it off its parent; the animation's last step.
    void cleanSelf();

    Label* getLabel() const { return label; }
    // The bubble size for a text of `bytes` bytes.
    static Size bubbleSizeFor(size_t bytes);

private:
    RefPtr<Label> label;
};

// Shows `text` in a bubble at `at` in `layer`, at z-order `z`; no bubble (and
// no crash) without the art.
void showFloatingMessage(Node* layer, const std::string& text, Point at, int z = 0);
// The same, centred on the visible area.
void showFloatingMessage(Node* layer, const std::string& text);
