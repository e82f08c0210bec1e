#pragma once

#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/TextField.h"

#include <functional>
#include <string>

// The modal nickname panel: a dimmed backdrop, a card with a picture, an
// icon and a prompt, a text field with the keyboard already open, and an
// "Ok" button. The main screen (first sign-in) and the settings screen
// (rename) show the same panel with their own variant.
class NicknamePanel {
public:
    struct Variant {
        // The backdrop's tag on the owner: the whole panel is removed by it.
        int tag = 0;
        std::string prompt;
        std::string placeholder;
        // "Ok" was pressed.
        std::function<void()> submit;
    };

    // Builds the panel on `owner` (z-order 10) and opens the keyboard on its
    // field, which takes at most a nickname's bytes. Returns the field, owned
    // by the panel.
    static TextField* show(Node* owner, const Variant& variant);
    // The typed text, never the placeholder.
    static std::string typedText(const TextField* field);
    // A name that cannot go out: says why in a floating message over the
    // panel, below its card, and opens the keyboard again on the text as typed.
    static void refuse(Node* owner, TextField* field, const std::string& reason);
    // Closes the keyboard, reads the typed text and removes the panel. The
    // owner then sends the text.
    static std::string close(Node* owner, int tag, TextField* field);

    // The z-order of the panel on its owner.
    static constexpr int kZOrder = 10;
};
