#pragma once

#include <functional>
#include <string_view>

class TextField;

// The system keyboard: typed text goes to the one text field attached to
// it. Hosts and tests inject keyboard input here; a windowed backend can
// watch the keyboard open and close to start and stop text input.
class InputMethod {
public:
    InputMethod() = default;
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // Use TextField::attachWithIME / detachWithIME; these do the bookkeeping.
    void attach(TextField* field);
    void detach(TextField* field);
    TextField* getAttachedField() const { return attached; }
    bool isKeyboardOpen() const { return attached != nullptr; }

    // A newline in `text` is the return key: what comes before it is
    // typed, then the keyboard closes and the rest is dropped.
    void insertText(std::string_view text);
    void deleteBackward();
    void pressReturn();

    void setKeyboardHandler(std::function<void(bool open)> handler);
    void reset();

private:
    void notify(bool open);

    TextField* attached = nullptr;
    std::function<void(bool)> keyboardHandler;
};
