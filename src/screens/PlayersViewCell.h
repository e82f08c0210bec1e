#pragma once

#include "engine/ControlButton.h"
#include "engine/RefPtr.h"
#include "engine/TableViewCell.h"
#include "screens/PlayersViewCellDelegate.h"

#include <string_view>

// One recent opponent on the new match screen: a small head and the
// opponent's numbered name, both pressable. A press goes to the delegate;
// the cell itself does nothing with it.
class PlayersViewCell : public TableViewCell {
public:
    static PlayersViewCell* create();
    bool init() override;
    ~PlayersViewCell() override;

    // Not owned.
    PlayersViewCellDelegate* getDelegate() const { return delegate; }
    void setDelegate(PlayersViewCellDelegate* value) { delegate = value; }
    // The name line, in every state of the title button.
    void setTitleWithString(std::string_view text);

    ControlButton* getHeadButton() const { return headButton; }
    ControlButton* getTitleButton() const { return titleButton; }

    void buttonPressed(Ref* sender);

private:
    PlayersViewCellDelegate* delegate = nullptr;
    RefPtr<ControlButton> headButton;
    RefPtr<ControlButton> titleButton;
};
