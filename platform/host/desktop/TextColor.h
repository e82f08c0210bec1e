#pragma once

#include "engine/Geometry.h"

#include <string_view>

// A text colour as the game names it: "#" with six (or three) hex digits,
// or a plain colour name ("red", "blue", "green", "black", "white", "gray"
// and a few more), any case.
class TextColor {
public:
    // False, leaving `color` alone, for anything else.
    static bool parse(std::string_view text, Color3B& color);
    // The colour, or `fallback` when it cannot be read.
    static Color3B parseOr(std::string_view text, Color3B fallback);
};
