#pragma once

// The desktop's keys on a match's board: each key is the board's keys' own
// (a letter takes a tile, the others take back, submit or clear the word).

#include "board/BoardKeys.h"
#include "host/desktop/KeyPlay.h"

class DesktopHost;

KeyPlay makeBoardKeyPlay(BoardKeys keys);

// The host's keys play the board, unless one of its cards is over it.
void playBoardWithKeys(DesktopHost& host);
