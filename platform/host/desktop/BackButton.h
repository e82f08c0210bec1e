#pragma once

#include "engine/Layer.h"

// What a phone's navigation bar gives a player with only a mouse: a small
// back button in the bottom left corner, shown while a screen lies over the
// first one (where back leaves that screen; on the first it would quit). A
// click on it is the back key. Touches elsewhere pass to the screen.
class BackButton : public Layer {
public:
    static constexpr float kSize = 64;
    static constexpr float kMargin = 12;

    static BackButton* create();
    bool init() override;

    // The button's area in the overlay.
    Rect getArea() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    // The game loads its art after the host is made: until then the button
    // is a plain disc, and it takes the picture once it is there.
    void onEnter() override;

private:
    void makePicture();

    Node* picture = nullptr;
    bool hasArt = false;
};
