#include "engine/sdl/SdlRenderer.h"

#include "engine/TextLayout.h"
#include "engine/Texture.h"
#include "engine/sdl/SdlFontCache.h"
#include "engine/sdl/SdlTextCache.h"
#include "engine/sdl/SdlTextureLoader.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

SDL_Color toSdl(Color4B color) {
    return {color.r, color.g, color.b, color.a};
}

bool isUpright(const Transform& t) {
    return t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
}

// Two triangles over four corners given in order around the quad.
void renderFour(SDL_Renderer* renderer, SDL_Texture* texture, const Point (&pixels)[4],
                const Point (&uv)[4], SDL_Color color) {
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {pixels[i].x, pixels[i].y};
        vertices[i].color = color;
        vertices[i].tex_coord = {uv[i].x, uv[i].y};
    }
    // SDL's software renderer draws an evenly coloured screen-upright
    // rectangle as a plain copy from the texels of two corners, losing a
    // quarter turn of the texture. A colour one step apart at one corner
    // keeps it on triangles.
    bool screenUpright =
        std::abs(pixels[1].x - pixels[0].x) < 0.5f || std::abs(pixels[1].y - pixels[0].y) < 0.5f;
    if (texture && screenUpright) {
        SDL_Color& nudged = vertices[2].color;
        nudged.b = nudged.b > 0 ? nudged.b - 1 : 1;
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 6);
}

// Texel edges moved at most half a texel inwards, so a filtered sample at
// the outermost ones stays inside [edges[0], edges[3]] (whichever way they run).
void keepInsideFrame(float (&edges)[4]) {
    float low = std::min(edges[0], edges[3]);
    float high = std::max(edges[0], edges[3]);
    if (high - low < 1) {
        return;
    }
    for (float& edge : edges) {
        edge = std::clamp(edge, low + 0.5f, high - 0.5f);
    }
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlTextureLoader& textures, SdlTextCache& texts)
    : renderer(renderer), textures(textures), texts(texts) {}

void SdlRenderer::beginFrame(Size designSize) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    float sx = designSize.width > 0 ? static_cast<float>(width) / designSize.width : 1;
    float sy = designSize.height > 0 ? static_cast<float>(height) / designSize.height : 1;
    worldToPixel = {sx, 0, 0, -sy, 0, static_cast<float>(height)};
    clips.clear();
    frame.reset({static_cast<float>(width), static_cast<float>(height)}, designSize, clearColor,
                textures.getCachedCount());
}

void SdlRenderer::endFrame() {
    // Unbalanced clips must not leak into the next frame.
    clips.clear();
    ++frameCount;
    if (!invalid && frame == painted) {
        return;
    }
    paint(frame);
    std::swap(frame, painted);
    invalid = false;
    ++paintCount;
}

void SdlRenderer::paint(const SdlDrawList& list) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    Color4B clear = list.getClearColor();
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer);
    for (const SdlDrawCommand& command : list.getCommands()) {
        switch (command.kind) {
        case SdlDrawCommand::Kind::Quad:
            paintQuad(command.nodeToWorld, command.quad);
            break;
        case SdlDrawCommand::Kind::Grid:
            paintGrid(command.nodeToWorld, command.grid);
            break;
        case SdlDrawCommand::Kind::Rect:
            paintRect(command.nodeToWorld, command.rect, command.color);
            break;
        case SdlDrawCommand::Kind::Text:
            paintText(list, command);
            break;
        case SdlDrawCommand::Kind::Clip:
            SDL_RenderSetClipRect(renderer, command.hasClip ? &command.clip : nullptr);
            break;
        }
    }
    // Whatever draws next (a host's overlay) starts unclipped.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderFlush(renderer);
}

void SdlRenderer::drawTextured(SDL_Texture* texture, Size textureSize, const Transform& nodeToPixel,
                               const Point (&corners)[4], const Point (&texels)[4], Color4B color) {
    if (textureSize.width <= 0 || textureSize.height <= 0) {
        return;
    }
    Point pixels[4];
    for (int i = 0; i < 4; ++i) {
        pixels[i] = nodeToPixel.apply(corners[i]);
    }
    // An upright picture on an upright quad: a plain copy, much cheaper than
    // triangles on the software renderer. The texel box is upright when
    // texels 0 and 1 share a row and texels 1 and 2 share a column.
    bool texelsUpright = texels[0].y == texels[1].y && texels[1].x == texels[2].x;
    if (isUpright(nodeToPixel) && texelsUpright) {
        // Whole-pixel edges: the pieces of a stretched picture share their
        // edges exactly, so no seam shows between them.
        float left = std::round(std::min(pixels[0].x, pixels[2].x));
        float top = std::round(std::min(pixels[0].y, pixels[2].y));
        float right = std::round(std::max(pixels[0].x, pixels[2].x));
        float bottom = std::round(std::max(pixels[0].y, pixels[2].y));
        SDL_FRect destination{left, top, right - left, bottom - top};
        float u0 = std::min(texels[0].x, texels[2].x);
        float v0 = std::min(texels[0].y, texels[2].y);
        SDL_Rect source{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                        static_cast<int>(std::lround(std::abs(texels[2].x - texels[0].x))),
                        static_cast<int>(std::lround(std::abs(texels[2].y - texels[0].y)))};
        // Texel 0 is painted on the bottom left corner: whichever way the map
        // and the texels run, a mismatch is a mirror.
        bool mirrorX = (pixels[1].x < pixels[0].x) != (texels[1].x < texels[0].x);
        bool mirrorY = (pixels[3].y < pixels[0].y) != (texels[3].y < texels[0].y);
        int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_RenderCopyExF(renderer, texture, &source, &destination, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        return;
    }
    Point uv[4];
    for (int i = 0; i < 4; ++i) {
        uv[i] = {texels[i].x / textureSize.width, texels[i].y / textureSize.height};
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    renderFour(renderer, texture, pixels, uv, toSdl(color));
}

void SdlRenderer::drawQuad(const Transform& nodeToWorld, const SpriteQuad& quad) {
    if (!isClippedAway() && quad.color.a != 0) {
        frame.addQuad(nodeToWorld, quad);
    }
}

void SdlRenderer::paintQuad(const Transform& nodeToWorld, const SpriteQuad& quad) {
    SDL_Texture* texture = textures.getSdlTexture(quad.texture);
    if (!texture) {
        return;
    }
    const Rect& d = quad.destination;
    const Point corners[4] = {
        {d.getMinX(), d.getMinY()},
        {d.getMaxX(), d.getMinY()},
        {d.getMaxX(), d.getMaxY()},
        {d.getMinX(), d.getMaxY()},
    };
    // Each corner as a fraction of the upright picture (y down), flipped,
    // then found in the texture; a turned frame was stored 90° clockwise.
    const Point picture[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Rect& s = quad.source;
    Point texels[4];
    for (int i = 0; i < 4; ++i) {
        float px = quad.flipX ? 1 - picture[i].x : picture[i].x;
        float py = quad.flipY ? 1 - picture[i].y : picture[i].y;
        if (quad.rotated) {
            texels[i] = {s.origin.x + (1 - py) * s.size.height, s.origin.y + px * s.size.width};
        } else {
            texels[i] = {s.origin.x + px * s.size.width, s.origin.y + py * s.size.height};
        }
    }
    drawTextured(texture, quad.texture->getPixelSize(), worldToPixel * nodeToWorld, corners, texels,
                 quad.color);
}

void SdlRenderer::drawGrid(const Transform& nodeToWorld, const SpriteGrid& grid) {
    if (!isClippedAway() && grid.color.a != 0) {
        frame.addGrid(nodeToWorld, grid);
    }
}

void SdlRenderer::paintGrid(const Transform& nodeToWorld, const SpriteGrid& grid) {
    SDL_Texture* texture = textures.getSdlTexture(grid.texture);
    Size size = grid.texture ? grid.texture->getPixelSize() : Size{};
    if (!texture || size.width <= 0 || size.height <= 0) {
        return;
    }
    float u[4] = {grid.u[0], grid.u[1], grid.u[2], grid.u[3]};
    float v[4] = {grid.v[0], grid.v[1], grid.v[2], grid.v[3]};
    keepInsideFrame(u);
    keepInsideFrame(v);
    Transform nodeToPixel = worldToPixel * nodeToWorld;
    SDL_Color color = toSdl(grid.color);
    // Every other vertex one step bluer or less blue: the software renderer
    // then keeps each piece on triangles instead of turning it into a plain
    // copy with rounded texel edges of its own.
    SDL_Color nudged = color;
    nudged.b = nudged.b > 0 ? nudged.b - 1 : 1;
    SDL_Vertex vertices[16];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            Point pixel = nodeToPixel.apply({grid.x[column], grid.y[row]});
            SDL_Vertex& vertex = vertices[row * 4 + column];
            vertex.position = {pixel.x, pixel.y};
            vertex.color = (row + column) % 2 ? nudged : color;
            vertex.tex_coord = {u[column] / size.width, v[row] / size.height};
        }
    }
    int indices[9 * 6];
    int count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (grid.isPieceEmpty(column, row)) {
                continue;
            }
            int bottomLeft = row * 4 + column;
            int bottomRight = bottomLeft + 1;
            int topRight = bottomRight + 4;
            int topLeft = bottomLeft + 4;
            for (int corner : {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft}) {
                indices[count++] = corner;
            }
        }
    }
    if (count == 0) {
        return;
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer, texture, vertices, 16, indices, count);
}

void SdlRenderer::drawRect(const Transform& nodeToWorld, const Rect& rect, Color4B color) {
    if (!isClippedAway() && color.a != 0) {
        frame.addRect(nodeToWorld, rect, color);
    }
}

void SdlRenderer::paintRect(const Transform& nodeToWorld, const Rect& rect, Color4B color) {
    Transform nodeToPixel = worldToPixel * nodeToWorld;
    const Point corners[4] = {
        {rect.getMinX(), rect.getMinY()},
        {rect.getMaxX(), rect.getMinY()},
        {rect.getMaxX(), rect.getMaxY()},
        {rect.getMinX(), rect.getMaxY()},
    };
    Point pixels[4];
    for (int i = 0; i < 4; ++i) {
        pixels[i] = nodeToPixel.apply(corners[i]);
    }
    if (isUpright(nodeToPixel)) {
        SDL_FRect box{std::min(pixels[0].x, pixels[2].x), std::min(pixels[0].y, pixels[2].y),
                      std::abs(pixels[2].x - pixels[0].x), std::abs(pixels[2].y - pixels[0].y)};
        // An opaque fill is a plain store, far cheaper than blending on the
        // software renderer (and a full-screen background is the usual case).
        SDL_SetRenderDrawBlendMode(renderer,
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer, &box);
        return;
    }
    const Point none[4] = {};
    renderFour(renderer, nullptr, pixels, none, toSdl(color));
}

void SdlRenderer::drawText(const Transform& nodeToWorld, const TextLayout& layout, Color4B color) {
    if (!isClippedAway() && color.a != 0 && layout.fontSize > 0) {
        frame.addText(nodeToWorld, layout, color);
    }
}

void SdlRenderer::paintText(const SdlDrawList& list, const SdlDrawCommand& text) {
    Transform nodeToPixel = worldToPixel * text.nodeToWorld;
    // Render at the size the text appears on screen so it stays sharp.
    float pixelScale =
        std::sqrt(std::abs(nodeToPixel.a * nodeToPixel.d - nodeToPixel.b * nodeToPixel.c));
    int pixelSize = SdlFontCache::clampPixelSize(text.fontSize * pixelScale);
    float unitsPerPixel = text.fontSize / static_cast<float>(pixelSize);
    std::string_view fontPath = list.getFontPath(text);
    const TextLine* lines = list.getLines(text);
    for (size_t i = 0; i < text.lineCount; ++i) {
        const TextLine& line = lines[i];
        const SdlTextImage* image =
            texts.getImage(fontPath, pixelSize, list.getLineText(text, line));
        if (!image) {
            continue;
        }
        // The layout measured the line at design size; stretch to that width
        // so alignment inside the box holds at every scale.
        float width = line.width > 0 ? line.width : image->width * unitsPerPixel;
        float height = image->height * unitsPerPixel;
        float bottom = line.y + (text.lineHeight - height) / 2;
        const Point corners[4] = {
            {line.x, bottom},
            {line.x + width, bottom},
            {line.x + width, bottom + height},
            {line.x, bottom + height},
        };
        float w = static_cast<float>(image->width);
        float h = static_cast<float>(image->height);
        const Point texels[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
        drawTextured(image->texture, {w, h}, nodeToPixel, corners, texels, text.color);
    }
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    Point a = worldToPixel.apply(worldRect.origin);
    Point b = worldToPixel.apply({worldRect.getMaxX(), worldRect.getMaxY()});
    int left = static_cast<int>(std::floor(std::min(a.x, b.x)));
    int top = static_cast<int>(std::floor(std::min(a.y, b.y)));
    int right = static_cast<int>(std::ceil(std::max(a.x, b.x)));
    int bottom = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    if (!clips.empty()) {
        const SDL_Rect& outer = clips.back();
        left = std::max(left, outer.x);
        top = std::max(top, outer.y);
        right = std::min(right, outer.x + outer.w);
        bottom = std::min(bottom, outer.y + outer.h);
    }
    SDL_Rect clip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    if (clip.w == 0 || clip.h == 0) {
        clip.w = clip.h = 0;
    }
    clips.push_back(clip);
    if (clip.w > 0) {
        frame.addClip(&clip);
    }
}

void SdlRenderer::popClip() {
    if (clips.empty()) {
        return;
    }
    clips.pop_back();
    if (clips.empty()) {
        frame.addClip(nullptr);
    } else if (!isClippedAway()) {
        frame.addClip(&clips.back());
    }
}
