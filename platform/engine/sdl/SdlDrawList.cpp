/*
 * Records a frame's draw requests as a flat list of commands and tells whether two recordings are
 * the same. Text of varying length goes into two stores shared by the whole list, and a text
 * command holds just offsets into them, so it can be read only through the list that recorded it.
 * A frame begins with reset, the add methods then append in drawing order, and the getters turn
 * offsets back into text and lines.
 */
#include "engine/sdl/SdlDrawList.h"

#include <algorithm>

namespace {

// Floats are compared exactly, so the smallest movement counts as a change. A NaN is unequal even
// to itself, which makes a frame holding one differ from its own copy.
bool sameTransform(const Transform& x, const Transform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool sameLine(const TextLine& x, const TextLine& y) {
    return x.begin == y.begin && x.length == y.length && x.x == y.x && x.y == y.y &&
           x.width == y.width;
}

// Two commands that both lift the clip are equal whatever their rectangles hold.
bool sameClip(const SdlDrawCommand& x, const SdlDrawCommand& y) {
    return x.hasClip == y.hasClip && (!x.hasClip || (x.clip.x == y.clip.x && x.clip.y == y.clip.y &&
                                                     x.clip.w == y.clip.w && x.clip.h == y.clip.h));
}

} // namespace

// Compares the fields that the add method for this kind fills in. A field added there must be
// added here too, or a change in it would go unnoticed and the old picture would stay.
bool SdlDrawCommand::operator==(const SdlDrawCommand& other) const {
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::Quad:
        return sameTransform(nodeToWorld, other.nodeToWorld) && quad == other.quad;
    case Kind::Grid:
        return sameTransform(nodeToWorld, other.nodeToWorld) && grid == other.grid;
    case Kind::Rect:
        return sameTransform(nodeToWorld, other.nodeToWorld) && rect == other.rect &&
               color == other.color;
    // Equal offsets do not mean equal words: "10" and "11" recorded at the same place give
    // identical commands and differ only in `texts`.
    case Kind::Text:
        // The bytes themselves are compared with the stores.
        return sameTransform(nodeToWorld, other.nodeToWorld) && color == other.color &&
               fontBegin == other.fontBegin && fontLength == other.fontLength &&
               textBegin == other.textBegin && textLength == other.textLength &&
               linesBegin == other.linesBegin && lineCount == other.lineCount &&
               fontSize == other.fontSize && lineHeight == other.lineHeight;
    case Kind::Clip:
        return sameClip(*this, other);
    }
    return false;
}

void SdlDrawList::reset(Size output, Size design, Color4B clear, size_t loads) {
    outputSize = output;
    designSize = design;
    clearColor = clear;
    textureLoads = loads;
    commands.clear();
    texts.clear();
    lines.clear();
}

void SdlDrawList::addQuad(const Transform& nodeToWorld, const SpriteQuad& quad) {
    SdlDrawCommand& command = commands.emplace_back();
    command.kind = SdlDrawCommand::Kind::Quad;
    command.nodeToWorld = nodeToWorld;
    command.quad = quad;
}

void SdlDrawList::addGrid(const Transform& nodeToWorld, const SpriteGrid& grid) {
    SdlDrawCommand& command = commands.emplace_back();
    command.kind = SdlDrawCommand::Kind::Grid;
    command.nodeToWorld = nodeToWorld;
    command.grid = grid;
}

void SdlDrawList::addRect(const Transform& nodeToWorld, const Rect& rect, Color4B color) {
    SdlDrawCommand& command = commands.emplace_back();
    command.kind = SdlDrawCommand::Kind::Rect;
    command.nodeToWorld = nodeToWorld;
    command.rect = rect;
    command.color = color;
}

// With empty stores, the font path "a.ttf" and the text "Hi\nYou" give fontBegin 0, fontLength 5,
// textBegin 5 and textLength 6, and the next text command starts at 11. Each begin is read before
// its append, while the store's size is still the start of the new part. Lines are copied
// unchanged, their `begin` counting from the start of this text and not of the store.
void SdlDrawList::addText(const Transform& nodeToWorld, const TextLayout& layout, Color4B color) {
    SdlDrawCommand& command = commands.emplace_back();
    command.kind = SdlDrawCommand::Kind::Text;
    command.nodeToWorld = nodeToWorld;
    command.color = color;
    command.fontSize = layout.fontSize;
    command.lineHeight = layout.lineHeight;
    command.fontBegin = texts.size();
    command.fontLength = layout.fontPath.size();
    texts += layout.fontPath;
    command.textBegin = texts.size();
    command.textLength = layout.text.size();
    texts += layout.text;
    command.linesBegin = lines.size();
    command.lineCount = layout.lines.size();
    lines.insert(lines.end(), layout.lines.begin(), layout.lines.end());
}

void SdlDrawList::addClip(const SDL_Rect* clip) {
    SdlDrawCommand& command = commands.emplace_back();
    command.kind = SdlDrawCommand::Kind::Clip;
    command.hasClip = clip != nullptr;
    if (clip) {
        command.clip = *clip;
    }
}

// The view points into `texts`, so it is good until the next addText or reset.
std::string_view SdlDrawList::getFontPath(const SdlDrawCommand& text) const {
    return std::string_view(texts).substr(text.fontBegin, text.fontLength);
}

std::string_view SdlDrawList::getText(const SdlDrawCommand& text) const {
    return std::string_view(texts).substr(text.textBegin, text.textLength);
}

// Points at `lineCount` entries and must not be read when that is 0. A later addText may move the
// storage.
const TextLine* SdlDrawList::getLines(const SdlDrawCommand& text) const {
    return lines.data() + text.linesBegin;
}

std::string_view SdlDrawList::getLineText(const SdlDrawCommand& text, const TextLine& line) const {
    return getText(text).substr(line.begin, line.length);
}

// The stores are compared whole, after the cheaper fields. The four-iterator std::equal also
// returns false when the line counts differ.
bool SdlDrawList::operator==(const SdlDrawList& other) const {
    return outputSize == other.outputSize && designSize == other.designSize &&
           clearColor == other.clearColor && textureLoads == other.textureLoads &&
           commands == other.commands && texts == other.texts &&
           std::equal(lines.begin(), lines.end(), other.lines.begin(), other.lines.end(), sameLine);
}
