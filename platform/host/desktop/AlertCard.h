#pragma once

#include "engine/ColorLayer.h"
#include "engine/RefPtr.h"
#include "host/desktop/AlertDescription.h"

#include <functional>
#include <vector>

class ControlButton;
class Label;
class RunFlow;

// A modal alert drawn from the game's description: the screen dimmed, and
// on it a card with the title runs, then the message runs (each run in its
// colour, size and font; marked runs on a highlight and underlined), then
// one button per other button and the cancel button last.
//
// It takes every touch before the game does (its own buttons hear them
// through it) and the back key, which presses the cancel button. Pressing a
// button calls the handler with that button's index; the handler decides
// what becomes of the card.
class AlertCard : public ColorLayer {
public:
    using PressHandler = std::function<void(AlertCard* card, int pressedIndex)>;

    static AlertCard* create(const AlertDescription& description, PressHandler handler);
    using ColorLayer::init;
    bool init(const AlertDescription& description, PressHandler handler);

    const AlertDescription& getDescription() const { return description; }
    // The card itself, centred on the screen.
    Node* getCard() const { return card; }
    // One label per run and line, in reading order.
    const std::vector<Label*>& getTitleLabels() const { return titleLabels; }
    const std::vector<Label*>& getMessageLabels() const { return messageLabels; }
    // Top to bottom; the cancel button is the last.
    const std::vector<ControlButton*>& getButtons() const { return buttons; }
    // The index each button reports, in the order of getButtons().
    const std::vector<int>& getButtonIndexes() const { return buttonIndexes; }

    // As if the cancel button were pressed.
    void cancel();

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void keyBackClicked() override;

private:
    void addRuns(const std::vector<AlertDescription::Run>& runs, const RunFlow& flow, float top,
                 std::vector<Label*>& labels);
    void addButton(const AlertDescription::Button& button, const char* defaultTitle, float top);
    void press(int index);

    AlertDescription description;
    PressHandler handler;
    Node* card = nullptr;
    std::vector<Label*> titleLabels;
    std::vector<Label*> messageLabels;
    std::vector<ControlButton*> buttons;
    std::vector<int> buttonIndexes;
    // The button following the touch that began on it.
    RefPtr<ControlButton> tracked;
    bool pressed = false;
};
