#pragma once

#include "automation/ScriptCommand.h"
#include "base/Expected.h"
#include "engine/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

// Reads an input script, one command a line:
//   wait SECONDS | await SECONDS TEXT | tap X Y | press X Y SECONDS
//   drag X1 Y1 X2 Y2 SECONDS | type TEXT | key back | key return | shot FILE | quit
// "await" holds the script until a label reading TEXT is on the screen, for
// at most SECONDS; past that the script stops and the run fails.
// Points are in the design area; a line whose first word begins with "#"
// is a comment, as is the rest of a line after a word beginning with "#"
// (except in the text of "type" and "await", the rest of the line as it is).
// Blank lines are skipped.
class ScriptParser {
public:
    explicit ScriptParser(Size designArea) : area(designArea) {}

    // The commands, or "script:LINE: why" for the first bad line.
    Expected<std::vector<ScriptCommand>> parse(std::string_view text) const;
    // parse() on a file's contents; an unreadable file is an error too.
    Expected<std::vector<ScriptCommand>> parseFile(const std::string& path) const;

private:
    Outcome parseLine(std::string_view line, int number,
                      std::vector<ScriptCommand>& commands) const;

    Size area;
};
