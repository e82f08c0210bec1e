/*
 * Sorts the frame indices from tallest to shortest, wider first among equals, and lays them in
 * that order on shelves for texture widths of 64, 128 and so on up to the limit. The candidate
 * with the smallest area wins. Positions are stored by input index, so callers need not know about
 * the sorting, and `packed` is left alone when no width works.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <numeric>

namespace {

bool packShelves(const std::vector<int>& widths, const std::vector<int>& heights,
                 const std::vector<size_t>& order, int padding, int sheetWidth,
                 PackedSheet& packed) {
    packed.width = sheetWidth;
    packed.x.assign(widths.size(), 0);
    packed.y.assign(widths.size(), 0);
    int shelfY = padding;
    int shelfHeight = 0;
    int cursorX = padding;
    for (size_t i : order) {
        if (widths[i] + 2 * padding > sheetWidth) {
            return false;
        }
        // With padding 2 and width 64, the second of two frames 30 wide would need 34 + 30 + 2 =
        // 66, so it opens a new shelf.
        if (cursorX + widths[i] + padding > sheetWidth) {
            shelfY += shelfHeight + padding;
            shelfHeight = 0;
            cursorX = padding;
        }
        packed.x[i] = cursorX;
        packed.y[i] = shelfY;
        cursorX += widths[i] + padding;
        shelfHeight = std::max(shelfHeight, heights[i]);
    }
    packed.height = shelfY + shelfHeight + padding;
    return true;
}

} // namespace

bool packFrames(const std::vector<int>& widths, const std::vector<int>& heights, int padding,
                int maxSide, PackedSheet& packed) {
    std::vector<size_t> order(widths.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return heights[a] != heights[b] ? heights[a] > heights[b] : widths[a] > widths[b];
    });
    bool found = false;
    long bestArea = 0;
    for (int width = 64; width <= maxSide; width *= 2) {
        PackedSheet candidate;
        if (!packShelves(widths, heights, order, padding, width, candidate) ||
            candidate.height > maxSide) {
            continue;
        }
        const long area = static_cast<long>(candidate.width) * candidate.height;
        // The strict comparison keeps the narrower texture when areas tie.
        if (!found || area < bestArea) {
            packed = std::move(candidate);
            bestArea = area;
            found = true;
        }
    }
    return found;
}
