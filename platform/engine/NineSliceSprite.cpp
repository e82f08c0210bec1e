/*
 * Draws a sprite frame stretched to the node's content size as a 3 × 3 grid. computeGrid() turns
 * the frame's rectangle, the cap insets and the content size into four cut lines per axis, both on
 * the node and in the texture. draw() hands that grid to the renderer whole, while computePieces()
 * splits it into quads. Nothing is cached, so a changed size, frame or inset shows at the next
 * draw.
 */
#include "engine/NineSliceSprite.h"

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

NineSliceSprite::NineSliceSprite() {
    anchorPoint = {0.5f, 0.5f};
}

NineSliceSprite::~NineSliceSprite() = default;

NineSliceSprite* NineSliceSprite::create(std::string_view frameName, Rect capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName),
                                 capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrameName(std::string_view frameName,
                                                            Rect capInsets) {
    return create(frameName, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, Rect capInsets) {
    auto* sprite = new NineSliceSprite();
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool NineSliceSprite::init() {
    return Node::init();
}

bool NineSliceSprite::initWithSpriteFrame(SpriteFrame* spriteFrame, Rect insets) {
    if (!spriteFrame || !NineSliceSprite::init()) {
        return false;
    }
    frame = spriteFrame;
    capInsets = insets;
    // A starting size from the frame; a later setSpriteFrame() leaves the size alone.
    setContentSize(spriteFrame->getOriginalSize());
    return true;
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    // Null keeps the old picture. The insets stay as well and are clamped against the new frame in
    // computeGrid().
    if (spriteFrame) {
        frame = spriteFrame;
    }
}

bool NineSliceSprite::setSpriteFrameWithName(std::string_view frameName) {
    SpriteFrame* named = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    setSpriteFrame(named);
    return named != nullptr;
}

Size NineSliceSprite::getOriginalSize() const {
    return frame ? frame->getRect().size : Size{};
}

Rect NineSliceSprite::getCapInsets() const {
    // Both sides must be positive for the set insets to count. Otherwise a 30 × 60 frame gets a
    // middle piece at (10, 20) of size 10 × 20.
    if (capInsets.size.width > 0 && capInsets.size.height > 0) {
        return capInsets;
    }
    Size size = getOriginalSize();
    return {{size.width / 3, size.height / 3}, {size.width / 3, size.height / 3}};
}

bool NineSliceSprite::computeGrid(SpriteGrid& grid) const {
    // On false the grid is left untouched, so callers must not read it.
    if (!frame || frame->isRotated()) {
        return false;
    }
    Size content = getContentSize();
    const Rect& source = frame->getRect();
    Rect insets = getCapInsets();
    float width = source.size.width, height = source.size.height;
    float left = std::clamp(insets.getMinX(), 0.0f, width);
    // Limited to what the left column leaves, so the columns never overlap. In a frame 30 wide,
    // insets from 20 to 40 give left 20 and right 0.
    float right = std::clamp(width - insets.getMaxX(), 0.0f, width - left);
    float top = std::clamp(insets.getMinY(), 0.0f, height);
    float bottom = std::clamp(height - insets.getMaxY(), 0.0f, height - top);

    // Corners shrink together when the size cannot hold them.
    float shrinkX =
        left + right > content.width && left + right > 0 ? content.width / (left + right) : 1;
    // With top and bottom 20 each and a content height of 30, the factor is 30 / 40 = 0.75: both
    // rows become 15 high and the middle row has no height. The test for a positive sum avoids
    // dividing by zero.
    float shrinkY =
        top + bottom > content.height && top + bottom > 0 ? content.height / (top + bottom) : 1;
    grid.texture = frame->getTexture();
    grid.color = getColor4B();
    const float x[4] = {0, left * shrinkX, content.width - right * shrinkX, content.width};
    // Bottom to top on screen; the texture's rows run top to bottom.
    const float y[4] = {0, bottom * shrinkY, content.height - top * shrinkY, content.height};
    const float u[4] = {0, left, width - right, width};
    // Runs opposite to y, so that the bottom of the node gets the last texture row. A height of 30
    // with top and bottom 10 gives 30, 20, 10, 0.
    const float v[4] = {height, height - bottom, top, 0};
    for (int i = 0; i < 4; ++i) {
        grid.x[i] = x[i];
        grid.y[i] = y[i];
        grid.u[i] = source.origin.x + u[i];
        grid.v[i] = source.origin.y + v[i];
    }
    return true;
}

size_t NineSliceSprite::computePieces(std::array<SpriteQuad, 9>& pieces) const {
    if (!frame) {
        return 0;
    }
    SpriteGrid grid;
    if (!computeGrid(grid)) {
        // A turned frame becomes a single quad stretched over the whole content size.
        pieces[0] = {
            frame->getTexture(), frame->getRect(), true, {{0, 0}, getContentSize()}, false, false,
            getColor4B()};
        return 1;
    }
    size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!grid.isPieceEmpty(column, row)) {
                pieces[count++] = grid.getPiece(column, row);
            }
        }
    }
    return count;
}

void NineSliceSprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    SpriteGrid grid;
    if (computeGrid(grid)) {
        renderer.drawGrid(nodeToWorld, grid);
        return;
    }
    std::array<SpriteQuad, 9> pieces;
    // Reached without a grid: the count is 1 for a turned frame and 0 for no frame, when nothing
    // is drawn.
    if (computePieces(pieces) == 1) {
        renderer.drawQuad(nodeToWorld, pieces[0]);
    }
}
