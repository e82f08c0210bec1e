#pragma once

#include "ui/GameAlertView.h"

// The questions asked before a move that cannot be taken back: "Resign this
// match?" with a "Resign" button, "Pass this turn?" with a "Pass" button
// (both kResignAnswer / kPassAnswer) and a "Cancel" cancel button (index 0).
// Each screen names them by its own uid, so the answer comes back to it.
constexpr int kResignAnswer = 1;
constexpr int kPassAnswer = 1;
GameAlertView* makeResignQuestion(const char* uid);
GameAlertView* makePassQuestion(const char* uid);
