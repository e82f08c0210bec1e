#pragma once

#include "engine/String.h"

// The letters of a new board.
class LetterDraw {
public:
    // One capital letter per tile, each drawn from the letter table.
    static String* randomLetters();
};
