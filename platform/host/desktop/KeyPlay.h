#pragma once

// The hook through which the desktop's keys play the running screen before
// the engine sees them; the client program fills it in (a match's board
// plays by keys). The host knows only the keys, never the game.

#include <functional>

// A key that may play the screen: a letter, or one of the word's keys.
struct PlayKey {
    enum class Kind { Letter, TakeBack, Submit, Clear };

    Kind kind = Kind::Letter;
    // For a letter, in any case.
    char letter = 0;
};

// Whether the screen took the key; one it does not take keeps its usual
// meaning (Escape and Backspace stay the back key, Return the text
// field's). Empty: no screen plays by keys.
using KeyPlay = std::function<bool(const PlayKey& key)>;
