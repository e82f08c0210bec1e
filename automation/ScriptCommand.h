#pragma once

#include "engine/Geometry.h"

#include <string>

// One line of an input script, in design coordinates (origin bottom left).
struct ScriptCommand {
    enum class Kind {
        Wait,
        Await,
        Tap,
        Press,
        Drag,
        Type,
        KeyBack,
        KeyReturn,
        KeyEscape,
        KeyBackspace,
        Shot,
        Quit
    };

    Kind kind = Kind::Wait;
    // Where it stands in the file, from 1.
    int line = 0;
    Point from;
    Point to;
    double seconds = 0;
    // What to type, the text awaited, or the picture's file.
    std::string text;

    bool operator==(const ScriptCommand&) const = default;
};
