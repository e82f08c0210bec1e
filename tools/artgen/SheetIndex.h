#pragma once

// The frame index of one sprite sheet, as kept in its XML property list: each
// frame's name and rectangle in the texture, and the texture's name and size.
// Frames are never rotated and never trimmed, so a frame's source size is its
// rectangle's size and its offset is zero.

#include <string>
#include <string_view>
#include <vector>

struct SheetFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool rotated = false;
    int offsetX = 0;
    int offsetY = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

struct SheetIndex {
    std::string textureFileName;
    int width = 0;
    int height = 0;
    int format = 2;
    std::vector<SheetFrame> frames;

    const SheetFrame* findFrame(std::string_view name) const;
};

// The property-list text of a sheet, in the layout the engine's loader reads.
std::string writeSheetPlist(const SheetIndex& sheet);

// Reads a property list written by writeSheetPlist (or any of the same
// layout). On failure returns false and says why in `error`.
bool readSheetPlist(const std::string& path, SheetIndex& sheet, std::string& error);
