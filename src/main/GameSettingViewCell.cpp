/*
 * Builds a row from a picture and a title that init creates once and the two setters change in
 * place, so init must have succeeded before either is called.
 */
#include "main/GameSettingViewCell.h"

GameSettingViewCell* GameSettingViewCell::create() {
    return createAutoreleased<GameSettingViewCell>();
}

bool GameSettingViewCell::init() {
    if (!GameViewCell::init()) {
        return false;
    }
    buttonSprite = Sprite::createWithSpriteFrameName("create_match_btn.png");
    // With the frame missing, an empty sprite still takes the size and place, and
    // setButtonWithFileName can give it a picture later.
    if (!buttonSprite) {
        buttonSprite = Sprite::create();
    }
    buttonSprite->setContentSize(Size{192, 192});
    buttonSprite->setPosition(Point{120, 100});
    addChild(buttonSprite);

    titleLabel = Label::create("", "androgynetb.ttf", 48, Size{400, 80}, TextHAlignment::Left,
                               TextVAlignment::Center);
    titleLabel->setPosition(Point{450, 100});
    titleLabel->setColor(Color3B{48, 35, 37});
    addChild(titleLabel);
    return true;
}

GameSettingViewCell::~GameSettingViewCell() = default;

void GameSettingViewCell::setButtonWithFileName(std::string_view frameName) {
    // The new frame may have another size; the row's own is restored so each picture fills the
    // same square.
    Size size = buttonSprite->getContentSize();
    if (buttonSprite->setDisplayFrameWithName(frameName)) {
        buttonSprite->setContentSize(size);
    }
}

void GameSettingViewCell::setTitleWithString(std::string_view text) {
    titleLabel->setString(text);
}
