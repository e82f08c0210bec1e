#pragma once

#include <vector>

class KeypadDelegate;

// Routes the back key to one delegate: the top-most registered node in the
// running scene's drawing order (so a dialog over a screen hears it, not the
// screen). Nothing hears it while a transition runs.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isDelegateRegistered(const KeypadDelegate* delegate) const;
    // False when no delegate took the key.
    bool keyBack();
    void reset() { delegates.clear(); }

private:
    std::vector<KeypadDelegate*> delegates;
};
