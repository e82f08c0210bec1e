#pragma once

class String;

// Told how an alert it showed was closed. A delegate that goes away first
// takes its listeners with it, so a late report never reaches a dead screen.
class GameAlertCenterDelegate {
public:
    virtual ~GameAlertCenterDelegate();
    // The alert's uid, its cancel button's index and the pressed button's
    // index (equal to the cancel index when it was cancelled).
    virtual void alertViewDidDismiss(String* uid, int cancelIndex, int pressedIndex) = 0;
};
