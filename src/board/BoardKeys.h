#pragma once

// Keyboard play on a match's board: a letter adds the free tile with that
// letter that wins the most (a neutral or unprotected opponent's tile before
// one's own), Backspace takes the last tile of the word back, Return submits
// the word and Escape clears it. A letter or Backspace taps its tile by the
// tile's place (a tile on its way to or from the word row lies over
// others), Return and Escape tap their button through the touch
// dispatcher, so the board applies its rules and animations exactly as for
// a finger. A tile the mouse holds is let go first.
//
// Each call tells whether the board took the key. It does not when no
// board is the running screen, a card covers it (`isCovered`), the board
// is animating a turn, or there is nothing to act on: the key then keeps
// its usual meaning (Escape and Backspace stay the back key).

#include <functional>

class MatchDirector;

class BoardKeys {
public:
    // Apart from the mouse's touch and the script's.
    static constexpr int kTouchID = 7;

    explicit BoardKeys(std::function<bool()> isCovered = nullptr)
        : isCovered(std::move(isCovered)) {}

    // Any case; anything but a letter is not taken.
    bool typeLetter(char letter) const;
    bool takeBack() const;
    bool submit() const;
    bool clear() const;

    // The board that takes keys now, or null.
    MatchDirector* findBoard() const;

private:
    std::function<bool()> isCovered;
};
