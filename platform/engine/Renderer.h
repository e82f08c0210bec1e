#pragma once

#include "engine/Geometry.h"
#include "engine/Transform.h"

class Texture;
struct TextLayout;

// A textured rectangle: `source` (in texture pixels, y down from the top
// left as image files are laid out) painted over `destination` (in node
// coordinates).
struct SpriteQuad {
    const Texture* texture = nullptr;
    Rect source;
    // The packer turned the picture 90° clockwise: it covers
    // source.size.height × source.size.width texels from source.origin.
    bool rotated = false;
    Rect destination;
    bool flipX = false;
    bool flipY = false;
    Color4B color{255, 255, 255, 255};

    bool operator==(const SpriteQuad&) const = default;
};

// A picture cut by two lines each way into a 3 × 3 grid and stretched over
// a grid of destination edges. The pieces share their edges, so a backend
// can draw the grid as one mesh with nothing showing between the pieces.
// Edges run left to right and bottom to top in node coordinates; texel
// edges (y down from the top left of the texture) match them one for one.
struct SpriteGrid {
    const Texture* texture = nullptr;
    float x[4] = {};
    float y[4] = {};
    float u[4] = {};
    float v[4] = {};
    Color4B color{255, 255, 255, 255};

    bool operator==(const SpriteGrid&) const = default;
    // Piece (column, row) as a quad; row 0 is the bottom one.
    SpriteQuad getPiece(int column, int row) const;
    bool isPieceEmpty(int column, int row) const {
        return x[column + 1] <= x[column] || y[row + 1] <= y[row] || u[column + 1] <= u[column] ||
               v[row] <= v[row + 1];
    }
};

// What the director draws the node tree with. Nodes describe themselves in
// their own coordinates and pass the map to the design area; the backend
// turns that into pixels (the headless one into nothing).
class Renderer {
public:
    virtual ~Renderer() = default;

    // `designSize` is the area the scene is laid out in.
    virtual void beginFrame(Size designSize) = 0;
    virtual void endFrame() = 0;
    virtual void drawQuad(const Transform& nodeToWorld, const SpriteQuad& quad) = 0;
    // The grid's non-empty pieces, each as a quad unless the backend does better.
    virtual void drawGrid(const Transform& nodeToWorld, const SpriteGrid& grid);
    virtual void drawRect(const Transform& nodeToWorld, const Rect& rect, Color4B color) = 0;
    virtual void drawText(const Transform& nodeToWorld, const TextLayout& layout,
                          Color4B color) = 0;
    // Limits drawing to an upright rectangle of the design area until the
    // matching popClip; clips nest by intersection.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};
