#pragma once

// Receives the device's back key through the KeypadDispatcher. A delegate
// that is destroyed unregisters itself.
class KeypadDelegate {
public:
    KeypadDelegate() = default;
    KeypadDelegate(const KeypadDelegate&) = delete;
    KeypadDelegate& operator=(const KeypadDelegate&) = delete;
    virtual ~KeypadDelegate();

    virtual void keyBackClicked() {}
};
