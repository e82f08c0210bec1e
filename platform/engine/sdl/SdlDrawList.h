#pragma once

#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "engine/TextLayout.h"
#include "engine/Transform.h"

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One thing a frame asked the SDL renderer to draw, with what it is drawn
// from. Only the fields of its kind are used.
struct SdlDrawCommand {
    enum class Kind : uint8_t { Quad, Grid, Rect, Text, Clip };

    Kind kind = Kind::Quad;
    Transform nodeToWorld;
    SpriteQuad quad;
    SpriteGrid grid;
    // A filled rectangle.
    Rect rect;
    // The rectangle's or the text's colour.
    Color4B color;
    // The clip from here on, in pixels; none when `hasClip` is false.
    SDL_Rect clip{0, 0, 0, 0};
    bool hasClip = false;
    // Text: bytes of the list's text store and entries of its line store.
    size_t fontBegin = 0, fontLength = 0, textBegin = 0, textLength = 0;
    size_t linesBegin = 0, lineCount = 0;
    float fontSize = 0, lineHeight = 0;

    bool operator==(const SdlDrawCommand& other) const;
};

// What one frame draws, in order, kept so the next frame can be compared
// with it: when the two are equal the picture on screen is already right.
// Clearing keeps the storage, so a steady scene records without allocating.
class SdlDrawList {
public:
    // Starts a frame of `outputSize` pixels; `textureLoads` counts the
    // pictures loaded so far, so a frame after a load never passes for the
    // one before it.
    void reset(Size outputSize, Size designSize, Color4B clearColor, size_t textureLoads);

    void addQuad(const Transform& nodeToWorld, const SpriteQuad& quad);
    void addGrid(const Transform& nodeToWorld, const SpriteGrid& grid);
    void addRect(const Transform& nodeToWorld, const Rect& rect, Color4B color);
    void addText(const Transform& nodeToWorld, const TextLayout& layout, Color4B color);
    // Null `clip` for none.
    void addClip(const SDL_Rect* clip);

    const std::vector<SdlDrawCommand>& getCommands() const { return commands; }
    std::string_view getFontPath(const SdlDrawCommand& text) const;
    std::string_view getText(const SdlDrawCommand& text) const;
    const TextLine* getLines(const SdlDrawCommand& text) const;
    // The text of one of a command's lines.
    std::string_view getLineText(const SdlDrawCommand& text, const TextLine& line) const;
    Color4B getClearColor() const { return clearColor; }

    bool operator==(const SdlDrawList& other) const;

private:
    Size outputSize;
    Size designSize;
    Color4B clearColor;
    size_t textureLoads = 0;
    std::vector<SdlDrawCommand> commands;
    std::string texts;
    std::vector<TextLine> lines;
};
