#pragma once

// The to-do list of the art generator: every frame the game asks for, the sheet
// it belongs to and its size in design units. One line per frame:
//
//   SHEET NAME WIDTH HEIGHT
//
// "#" starts a comment. A "%s" in NAME stands for each capital letter A-Z, so
// one line describes a whole alphabet of tiles.

#include <string>
#include <vector>

struct FrameSpec {
    std::string sheet;   // sheet base name, e.g. "letter_gray"
    std::string pattern; // the name as listed, e.g. "gray_n_%s.png"
    std::string name;    // the frame name with the letter filled in
    std::string letter;  // the letter for "%s" patterns, else empty
    int width = 0;
    int height = 0;
};

// Reads and expands a frame list. On failure returns false and names the
// offending line in `error`.
bool readFrameList(const std::string& path, std::vector<FrameSpec>& frames, std::string& error);

// Expands one listed name: 26 names for a "%s" pattern, else the name itself.
std::vector<std::string> expandFramePattern(const std::string& pattern);

// The sheet names in the order they first appear in the list.
std::vector<std::string> sheetNames(const std::vector<FrameSpec>& frames);
