/*
 * Holds an unowned pointer to the attached field, passes typed text on to it and tells the handler
 * when the keyboard opens or closes.
 */
#include "engine/InputMethod.h"

#include "engine/RefPtr.h"
#include "engine/TextField.h"

void InputMethod::attach(TextField* field) {
    if (field == attached) {
        return;
    }
    bool wasOpen = attached != nullptr;
    attached = field;
    // Moving straight from one field to another keeps the keyboard open, so the handler is not
    // called.
    if (!wasOpen && field) {
        notify(true);
    } else if (wasOpen && !field) {
        notify(false);
    }
}

void InputMethod::detach(TextField* field) {
    // A late detach from a field that has already been replaced changes nothing.
    if (field && field == attached) {
        attached = nullptr;
        notify(false);
    }
}

void InputMethod::insertText(std::string_view text) {
    if (attached) {
        // Keeps the field alive until the call returns, even if handling the text releases it.
        RefPtr<TextField> keep(attached);
        keep->insertText(text);
    }
}

void InputMethod::deleteBackward() {
    if (attached) {
        RefPtr<TextField> keep(attached);
        keep->deleteBackward();
    }
}

void InputMethod::pressReturn() {
    insertText("\n");
}

void InputMethod::setKeyboardHandler(std::function<void(bool open)> handler) {
    keyboardHandler = std::move(handler);
}

void InputMethod::reset() {
    attached = nullptr;
    keyboardHandler = nullptr;
}

void InputMethod::notify(bool open) {
    if (keyboardHandler) {
        keyboardHandler(open);
    }
}
