#pragma once

#include "ui/GameAlertView.h"

// The question asked before a match is given up: "Resign this match?" with
// a "Resign" button (kResignAnswer) and a "Cancel" cancel button (index 0).
// Each screen names it by its own uid, so the answer comes back to it.
constexpr int kResignAnswer = 1;
GameAlertView* makeResignQuestion(const char* uid);
