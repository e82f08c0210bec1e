#pragma once

#include "engine/Control.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "engine/RefPtr.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

class SpriteFrame;

// A push button: a nine-slice background and a title label, each settable
// per state (a state without its own value shows the normal one). The
// button is as large as its preferred size, or as its title where that is
// larger; background and title are centred in it. It claims and swallows a
// touch that begins inside it while enabled, is highlighted while the finger
// stays inside, and calls its touch-up-inside handler when the finger is
// lifted inside.
class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(NineSliceSprite* background);
    static ControlButton* create(Label* title, NineSliceSprite* background);
    static ControlButton* create(std::string_view title, std::string_view fontName, float fontSize);
    bool init() override;
    // Either may be null; the title's text and colour become the normal ones.
    bool initWithLabelAndBackground(Label* title, NineSliceSprite* background);

    void setTitleForState(std::string_view title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(Color3B color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    void setBackgroundSpriteForState(NineSliceSprite* sprite, ControlState state);
    // A new picture for that state's background (made from the normal one's
    // insets when the state has none of its own).
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state);
    NineSliceSprite* getBackgroundSpriteForState(ControlState state) const;

    void setPreferredSize(Size size);
    Size getPreferredSize() const { return preferredSize; }
    Label* getTitleLabel() const { return titleLabel; }
    // The background shown now.
    NineSliceSprite* getBackgroundSprite() const { return shownBackground; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    void needsLayout() override;

private:
    static size_t slot(ControlState state) { return static_cast<size_t>(state); }

    RefPtr<Label> titleLabel;
    std::array<std::optional<std::string>, 4> titles;
    std::array<std::optional<Color3B>, 4> titleColors;
    std::array<RefPtr<NineSliceSprite>, 4> backgrounds;
    NineSliceSprite* shownBackground = nullptr;
    Size preferredSize;
    bool tracking = false;
};
