/*
 * Draws the layer's content rectangle in one colour. The init variants end in the three-argument
 * initWithColor, which splits the colour into node colour and opacity; draw reads them back
 * joined.
 */
#include "engine/ColorLayer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

ColorLayer* ColorLayer::create(Color4B color) {
    return createAutoreleased<ColorLayer>(color);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init() {
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool ColorLayer::initWithColor(Color4B color) {
    // Read once, here: a later change of the visible size does not resize the layer.
    Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform& nodeToWorld) {
    // Skips the draw call for an invisible layer, such as one from plain init().
    if (getOpacity() > 0) {
        renderer.drawRect(nodeToWorld, {{0, 0}, getContentSize()}, getColor4B());
    }
}
