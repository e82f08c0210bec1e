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
    setContentSize(spriteFrame->getOriginalSize());
    return true;
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* spriteFrame) {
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
    if (capInsets.size.width > 0 && capInsets.size.height > 0) {
        return capInsets;
    }
    Size size = getOriginalSize();
    return {{size.width / 3, size.height / 3}, {size.width / 3, size.height / 3}};
}

size_t NineSliceSprite::computePieces(std::array<SpriteQuad, 9>& pieces) const {
    if (!frame) {
        return 0;
    }
    Size content = getContentSize();
    Color4B color = getColor4B();
    const Rect& source = frame->getRect();
    if (frame->isRotated()) {
        pieces[0] = {frame->getTexture(), source, true, {{0, 0}, content}, false, false, color};
        return 1;
    }
    Rect insets = getCapInsets();
    float width = source.size.width, height = source.size.height;
    float left = std::clamp(insets.getMinX(), 0.0f, width);
    float right = std::clamp(width - insets.getMaxX(), 0.0f, width - left);
    float top = std::clamp(insets.getMinY(), 0.0f, height);
    float bottom = std::clamp(height - insets.getMaxY(), 0.0f, height - top);

    // Corners shrink together when the size cannot hold them.
    float shrinkX =
        left + right > content.width && left + right > 0 ? content.width / (left + right) : 1;
    float shrinkY =
        top + bottom > content.height && top + bottom > 0 ? content.height / (top + bottom) : 1;
    float destinationX[4] = {0, left * shrinkX, content.width - right * shrinkX, content.width};
    // Bottom to top on screen; the texture's rows run top to bottom.
    float destinationY[4] = {0, bottom * shrinkY, content.height - top * shrinkY, content.height};
    float sourceX[4] = {0, left, width - right, width};
    float sourceY[4] = {height, height - bottom, top, 0};

    size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect to{{destinationX[column], destinationY[row]},
                    {destinationX[column + 1] - destinationX[column],
                     destinationY[row + 1] - destinationY[row]}};
            Rect from{{source.origin.x + sourceX[column], source.origin.y + sourceY[row + 1]},
                      {sourceX[column + 1] - sourceX[column], sourceY[row] - sourceY[row + 1]}};
            if (to.size.width <= 0 || to.size.height <= 0 || from.size.width <= 0 ||
                from.size.height <= 0) {
                continue;
            }
            pieces[count++] = {frame->getTexture(), from, false, to, false, false, color};
        }
    }
    return count;
}

void NineSliceSprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    std::array<SpriteQuad, 9> pieces;
    size_t count = computePieces(pieces);
    for (size_t i = 0; i < count; ++i) {
        renderer.drawQuad(nodeToWorld, pieces[i]);
    }
}
