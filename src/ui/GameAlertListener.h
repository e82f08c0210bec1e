#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"
#include "ui/GameAlertCenterDelegate.h"

// Pairs an alert uid with the delegate to tell when it is dismissed.
class GameAlertListener : public Ref {
public:
    static GameAlertListener* create();
    virtual bool init() { return true; }
    // Not retained.
    virtual GameAlertCenterDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(GameAlertCenterDelegate* value) { delegate = value; }
    virtual String* getAlertID() const { return alertID.get(); }
    virtual void setAlertID(String* value) { alertID = value; }

private:
    GameAlertCenterDelegate* delegate = nullptr;
    RefPtr<String> alertID;
};
