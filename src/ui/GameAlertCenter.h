#pragma once

#include "engine/Array.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "ui/GameAlertCenterDelegate.h"
#include "ui/GameAlertView.h"

#include <string_view>

// Shows alerts through the host and routes the host's dismissal reports to
// every delegate that showed an alert of that uid, once each. A listener
// lasts until the answer it hears, or until its delegate goes.
class GameAlertCenter : public Ref {
public:
    static GameAlertCenter* sharedGameAlertCenter();
    virtual bool init();

    // Registers `delegate` (may be null: nobody hears back) for the view's
    // uid, then hands the description to the host.
    void showAlertView(GameAlertView* view, GameAlertCenterDelegate* delegate);
    // Closes the alert the host shows, if any; false when none (or the host
    // cannot tell).
    bool dismissAlertViewIfExsist();
    void removeListenerWithDelegate(const GameAlertCenterDelegate* delegate);
    // A report {"uuid", "pressed_button_index", "cancel_button_index"}.
    void processDismissInfo(std::string_view report);

    Array* getListeners() const { return listeners; }

private:
    RefPtr<Array> listeners;
};
