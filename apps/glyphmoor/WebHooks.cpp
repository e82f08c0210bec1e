// What the page's own tests and benchmark ask of the game in the browser.

#include "automation/AutoPlayer.h"
#include "board/MatchDirector.h"

#include <emscripten.h>

extern "C" {

// The board's end-of-turn animation is running.
EMSCRIPTEN_KEEPALIVE int glyphmoorIsBoardAnimating() {
    MatchDirector* board = AutoPlayer::getRunningBoard();
    return board && board->getIsEating() ? 1 : 0;
}

} // extern "C"
