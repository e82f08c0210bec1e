#pragma once

#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "main/GameViewCell.h"

#include <string_view>

// A fixed row of the match list: a button picture and a title ("New Game",
// "More").
class GameSettingViewCell : public GameViewCell {
public:
    static GameSettingViewCell* create();
    bool init() override;
    ~GameSettingViewCell() override;

    // A sprite-sheet frame for the picture; its size and place stay.
    void setButtonWithFileName(std::string_view frameName);
    void setTitleWithString(std::string_view text);

    Sprite* getButtonSprite() const { return buttonSprite; }
    Label* getTitleLabel() const { return titleLabel; }

private:
    RefPtr<Sprite> buttonSprite;
    RefPtr<Label> titleLabel;
};
