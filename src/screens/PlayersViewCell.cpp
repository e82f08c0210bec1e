/*
 * Builds a table row from two buttons, a picture and a line of text, that share one press handler.
 * A press on either ends in buttonPressed, which hands the delegate the cell itself, so the
 * delegate isn't told which button it was. The title starts empty, and setTitleWithString needs
 * init to have made the title button first.
 */
#include "screens/PlayersViewCell.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NineSliceSprite.h"
#include "screens/ListButton.h"

PlayersViewCell* PlayersViewCell::create() {
    return createAutoreleased<PlayersViewCell>();
}

PlayersViewCell::~PlayersViewCell() = default;

bool PlayersViewCell::init() {
    if (!TableViewCell::init()) {
        return false;
    }
    const float w = Director::getInstance()->getVisibleSize().width;
    auto pressed = [this](Ref* sender) { buttonPressed(sender); };

    headButton = ListButton::create(nullptr, NineSliceSprite::create("preview_opp_turn.png"));
    headButton->setPreferredSize(Size{50, 50});
    headButton->setPosition(Point{w / 3, 50});
    headButton->setTouchUpInsideHandler(pressed);
    addChild(headButton);

    Label* title = Label::create("", "androgynetb.ttf", 48, Size{400, 80}, TextHAlignment::Left,
                                 TextVAlignment::Center);
    titleButton = ListButton::create(title, NineSliceSprite::create("transparent.png"));
    titleButton->setPreferredSize(Size{400, 80});
    titleButton->setAnchorPoint(Point{0, 0});
    // Anchored at its lower left corner, the title covers y 10 to 90, so its middle is at y 50,
    // the height given to the head.
    titleButton->setPosition(Point{w / 3 + 50, 10});
    for (ControlState state :
         {ControlState::Normal, ControlState::Highlighted, ControlState::Selected}) {
        titleButton->setTitleColorForState(Color3B{48, 35, 37}, state);
    }
    titleButton->setTouchUpInsideHandler(pressed);
    addChild(titleButton);
    return true;
}

void PlayersViewCell::setTitleWithString(std::string_view text) {
    // Covers the same three states that init coloured, so a pressed row keeps showing the current
    // name.
    for (ControlState state :
         {ControlState::Normal, ControlState::Highlighted, ControlState::Selected}) {
        titleButton->setTitleForState(text, state);
    }
}

void PlayersViewCell::buttonPressed(Ref*) {
    if (delegate) {
        delegate->playersViewCellDidPressed(this);
    }
}
