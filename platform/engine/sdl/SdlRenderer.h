#pragma once

#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "engine/sdl/SdlDrawList.h"

#include <SDL_rect.h>

#include <cstddef>
#include <string_view>
#include <vector>

class SdlTextCache;
class SdlTextureLoader;
struct SDL_Renderer;
struct SDL_Texture;

// Draws the node tree with an SDL renderer. The design area is stretched
// over the renderer's whole output in both directions, and y is turned
// over: the design origin is the bottom left, the pixel origin the top left.
// Upright quads are plain (scaled) copies; rotated or skewed ones, and
// stretched grids, go through SDL_RenderGeometry.
//
// A frame is kept as a list of what it draws and painted at its end, only
// when it differs from the frame painted before (or after invalidate()):
// an idle scene costs no drawing, and the picture, left as it was, needs
// no presenting.
class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlTextureLoader& textures, SdlTextCache& texts);

    void beginFrame(Size designSize) override;
    // Paints the frame when it changed.
    void endFrame() override;
    void drawQuad(const Transform& nodeToWorld, const SpriteQuad& quad) override;
    // One mesh over the whole grid: neighbouring pieces share their vertices,
    // and the outer texel edges sit half a texel inside the frame, so
    // neither the pieces' edges nor the frame's neighbours in the sheet
    // can show.
    void drawGrid(const Transform& nodeToWorld, const SpriteGrid& grid) override;
    void drawRect(const Transform& nodeToWorld, const Rect& rect, Color4B color) override;
    void drawText(const Transform& nodeToWorld, const TextLayout& layout, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // What the frame starts from; opaque black unless set.
    void setClearColor(Color4B color) { clearColor = color; }
    // The design-to-pixel map of the current frame.
    const Transform& getWorldToPixel() const { return worldToPixel; }

    // The next frame is painted even if it draws what the last one did (the
    // output was lost or must be read back).
    void invalidate() { invalid = true; }
    // Frames ended, and frames of them that were painted.
    size_t getFrameCount() const { return frameCount; }
    size_t getPaintCount() const { return paintCount; }

private:
    void paint(const SdlDrawList& list);
    void paintQuad(const Transform& nodeToWorld, const SpriteQuad& quad);
    void paintGrid(const Transform& nodeToWorld, const SpriteGrid& grid);
    void paintRect(const Transform& nodeToWorld, const Rect& rect, Color4B color);
    void paintText(const SdlDrawList& list, const SdlDrawCommand& text);
    // `corners` are node-space points (bottom left, bottom right, top right,
    // top left) and `texels` the texture points painted on them.
    void drawTextured(SDL_Texture* texture, Size textureSize, const Transform& nodeToPixel,
                      const Point (&corners)[4], const Point (&texels)[4], Color4B color);
    bool isClippedAway() const { return !clips.empty() && clips.back().w <= 0; }

    SDL_Renderer* renderer;
    SdlTextureLoader& textures;
    SdlTextCache& texts;
    Transform worldToPixel;
    Color4B clearColor{0, 0, 0, 255};
    std::vector<SDL_Rect> clips;
    // The frame being drawn and the one painted last.
    SdlDrawList frame;
    SdlDrawList painted;
    bool invalid = true;
    size_t frameCount = 0;
    size_t paintCount = 0;
};
