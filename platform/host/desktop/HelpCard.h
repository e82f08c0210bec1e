#pragma once

#include "engine/Layer.h"

class Label;

// The how-to-play overlay: a card with the rules over the middle of the
// screen. Touches on the card stop there; the rest of the screen (the
// screen's own back button) still works, and the back key is left to the
// screen that opened it, which closes the overlay.
class HelpCard : public Layer {
public:
    static constexpr const char* kTitle = "How to play";
    static const char* getRulesText();

    static HelpCard* create();
    bool init() override;

    Node* getCard() const { return card; }
    Label* getTextLabel() const { return text; }

    bool onTouchBegan(Touch* touch) override;

private:
    Node* card = nullptr;
    Label* text = nullptr;
};
