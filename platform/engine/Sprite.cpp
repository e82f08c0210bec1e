/*
 * Maps a sprite frame onto the node's content size as one textured quad. Setting a frame sets the
 * content size, and draw() scales by the ratio between the two, so a later resize stretches the
 * picture without touching the frame.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

Sprite::Sprite() {
    anchorPoint = {0.5f, 0.5f};
}

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::createWithSpriteFrameName(std::string_view frameName) {
    Sprite* sprite = new Sprite();
    if (!sprite->initWithSpriteFrameName(frameName)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = new Sprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithSpriteFrameName(std::string_view frameName) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    // A name missing from the cache arrives here as a null frame and fails the same way.
    if (!spriteFrame || !Sprite::init()) {
        return false;
    }
    setDisplayFrame(spriteFrame);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* spriteFrame) {
    // A null frame empties the sprite but leaves the content size as it was.
    frame = spriteFrame;
    if (spriteFrame) {
        setContentSize(spriteFrame->getOriginalSize());
    }
}

bool Sprite::setDisplayFrameWithName(std::string_view frameName) {
    SpriteFrame* named = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!named) {
        return false;
    }
    setDisplayFrame(named);
    return true;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* other) const {
    if (!frame || !other) {
        return false;
    }
    // Different frame objects over the same part of a texture count as equal; offset and original
    // size are not compared.
    return frame.get() == other ||
           (frame->getTexture() == other->getTexture() && frame->getRect() == other->getRect() &&
            frame->isRotated() == other->isRotated());
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!frame) {
        return;
    }
    // A trimmed picture keeps its place inside the untrimmed box, both
    // stretched to the content size.
    Size original = frame->getOriginalSize();
    Size content = getContentSize();
    // An empty original size keeps the scale at 1 instead of dividing by zero.
    float sx = original.width > 0 ? content.width / original.width : 1;
    float sy = original.height > 0 ? content.height / original.height : 1;
    Size trimmed = frame->getRect().size;
    Point offset = frame->getOffset();
    // The offset runs from centre to centre: original width 100, trimmed width 60 and offset 5
    // give (100 - 60) / 2 + 5 = 25. At content width 200 the quad starts at 50 and is 120 wide.
    float left = (original.width - trimmed.width) / 2 + offset.x;
    float bottom = (original.height - trimmed.height) / 2 + offset.y;

    SpriteQuad quad;
    quad.texture = frame->getTexture();
    quad.source = frame->getRect();
    quad.rotated = frame->isRotated();
    quad.destination = {{left * sx, bottom * sy}, {trimmed.width * sx, trimmed.height * sy}};
    quad.flipX = flipX;
    quad.flipY = flipY;
    quad.color = getColor4B();
    renderer.drawQuad(nodeToWorld, quad);
}
