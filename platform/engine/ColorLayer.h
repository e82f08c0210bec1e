#pragma once

#include "engine/Layer.h"

// A layer painted in one colour; the alpha of the colour is the node's opacity.
class ColorLayer : public Layer {
public:
    // Fills the visible area.
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    // Transparent black over the visible area.
    bool init() override;
    bool init(Color4B color) { return initWithColor(color); }
    bool init(Color4B color, float width, float height) {
        return initWithColor(color, width, height);
    }
    bool initWithColor(Color4B color);
    bool initWithColor(Color4B color, float width, float height);

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
};
