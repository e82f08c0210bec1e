#pragma once

class PlayersViewCell;

// Hears a press on either button of a recent-opponent row.
class PlayersViewCellDelegate {
public:
    virtual ~PlayersViewCellDelegate() = default;
    virtual void playersViewCellDidPressed(PlayersViewCell* cell) = 0;
};
