/*
 * Builds a nine-slice sprite when the frame can be created, and a colour layer of the same size
 * otherwise.
 */
#include "host/desktop/CardBackground.h"

#include "engine/ColorLayer.h"
#include "engine/NineSliceSprite.h"

Node* createCardBackground(std::string_view frameName, Size size, Color4B fallback) {
    if (NineSliceSprite* sprite = NineSliceSprite::create(frameName)) {
        sprite->setPreferredSize(size);
        return sprite;
    }
    ColorLayer* plain = ColorLayer::create(fallback, size.width, size.height);
    // Centres the fallback on its position, as callers expect of either result.
    plain->setAnchorPoint({0.5f, 0.5f});
    return plain;
}
