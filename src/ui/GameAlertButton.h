#pragma once

#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "ui/GameAlertString.h"

// One button of an alert: its label and the number the host reports when
// it is pressed.
class GameAlertButton : public Ref {
public:
    static GameAlertButton* create();
    static GameAlertButton* create(GameAlertString* alertString, int index);

    virtual GameAlertString* getAlertString() const { return alertString.get(); }
    virtual void setAlertString(GameAlertString* value) { alertString = value; }
    virtual int getIndex() const { return index; }
    virtual void setIndex(int value) { index = value; }
    virtual bool init();

    // {"string": ..., "index": ...}, or {} without a label.
    Dictionary* getAlertButtonInfo() const;

private:
    RefPtr<GameAlertString> alertString;
    int index = 0;
};
