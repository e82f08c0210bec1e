/*
 * Stores the placement of one picture and checks it on creation.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture.h"

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Point offset,
                                 Size originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture* frameTexture, Rect frameRect, bool isRotated, Point frameOffset,
                       Size frameOriginalSize) {
    texture = frameTexture;
    rect = frameRect;
    rotated = isRotated;
    offset = frameOffset;
    originalSize = frameOriginalSize;
    // One missing side is enough to replace both, so 0 × 30 also becomes the rectangle's size.
    if (originalSize.width <= 0 || originalSize.height <= 0) {
        originalSize = rect.size;
    }
    // Empty rectangles pass; a negative side or a missing texture fails.
    return frameTexture != nullptr && rect.size.width >= 0 && rect.size.height >= 0;
}
