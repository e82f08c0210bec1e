#pragma once

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/String.h"
#include "ui/GameAlertButton.h"
#include "ui/GameAlertString.h"

// One alert as the host is to draw it: title runs, message runs, other
// buttons and a cancel button, named by a uid that comes back with the
// dismissal.
class GameAlertView : public Ref {
public:
    static GameAlertView* create();
    virtual bool init();
    virtual String* getUID() const { return uid.get(); }
    virtual void setUID(String* value) { uid = value; }
    virtual GameAlertButton* getCancelButton() const { return cancelButton.get(); }
    virtual void setCancelButton(GameAlertButton* value) { cancelButton = value; }

    // With `lineBreak` the run's content gets a line end.
    void appendTitle(GameAlertString* run, bool lineBreak);
    void appendMessage(GameAlertString* run, bool lineBreak);
    void appendOtherbutton(GameAlertButton* button);

    Array* getTitles() const { return titles; }
    Array* getMessages() const { return messages; }
    Array* getOtherButtons() const { return otherButtons; }

    // {"uuid", "cancel_button", "title", "message", "other_buttons"}.
    Dictionary* getAlertViewInfo() const;

private:
    RefPtr<Array> titles;
    RefPtr<Array> messages;
    RefPtr<Array> otherButtons;
    RefPtr<String> uid;
    RefPtr<GameAlertButton> cancelButton;
};
