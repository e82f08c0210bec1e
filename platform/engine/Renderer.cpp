/*
 * Breaks a stretched grid into separate quads, bottom row first, skipping the empty pieces.
 */
#include "engine/Renderer.h"

SpriteQuad SpriteGrid::getPiece(int column, int row) const {
    Rect to{{x[column], y[row]}, {x[column + 1] - x[column], y[row + 1] - y[row]}};
    // Texel y runs down, so the upper edge has the smaller v: edges 30 and 20 give origin 20,
    // height 10.
    Rect from{{u[column], v[row + 1]}, {u[column + 1] - u[column], v[row] - v[row + 1]}};
    return {texture, from, false, to, false, false, color};
}

void Renderer::drawGrid(const Transform& nodeToWorld, const SpriteGrid& grid) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!grid.isPieceEmpty(column, row)) {
                drawQuad(nodeToWorld, grid.getPiece(column, row));
            }
        }
    }
}
