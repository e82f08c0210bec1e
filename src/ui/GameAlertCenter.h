#pragma once

#include "engine/Array.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "ui/GameAlertCenterDelegate.h"
#include "ui/GameAlertView.h"

#include <cstdint>
#include <string_view>

// Shows alerts through the host and routes the host's dismissal reports to
// every delegate that showed an alert of that uid.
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
    // Counts the reports handed out: a delegate that hears one report from
    // several listeners tells the repeats by an unchanged number.
    uint64_t getReportSerial() const { return reportSerial; }

private:
    RefPtr<Array> listeners;
    uint64_t reportSerial = 0;
};
