#pragma once

#include "model/GameMatch.h"
#include "ui/GameAlertView.h"

// The end-of-match summary the board and the list show: "You Win" or "You
// Lose", then the last move and the score, read from the side of whoever
// moved last. The callers add their own buttons.
GameAlertView* makeMatchSummary(const char* uid, GameMatch* match, int ownScore, int oppScore);
