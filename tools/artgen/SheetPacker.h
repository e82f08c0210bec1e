#pragma once

// Places frames of given sizes in one texture without overlap, in shelves of
// frames of falling height. Frames are never rotated. A gap of `padding`
// transparent pixels keeps scaled frames from picking up their neighbours'
// edges.

#include <vector>

struct PackedSheet {
    int width = 0;
    int height = 0;
    std::vector<int> x; // per input size, in input order
    std::vector<int> y;
};

// Tries power-of-two widths up to maxSide and keeps the smallest texture.
// Returns false when the frames do not fit in maxSide x maxSide.
bool packFrames(const std::vector<int>& widths, const std::vector<int>& heights, int padding,
                int maxSide, PackedSheet& packed);
