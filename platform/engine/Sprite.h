#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <string_view>

class SpriteFrame;

// A node showing one sprite frame, stretched over its content size. The
// anchor is the centre. Setting a frame makes the content size the frame's
// (untrimmed) size; a content size set afterwards stretches the picture.
class Sprite : public Node {
public:
    // A sprite with no frame yet; it draws nothing.
    static Sprite* create();
    // Null when the cache has no such frame.
    static Sprite* createWithSpriteFrameName(std::string_view frameName);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithSpriteFrameName(std::string_view frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    void setDisplayFrame(SpriteFrame* frame);
    // The named frame from the cache; false (and no change) when missing.
    bool setDisplayFrameWithName(std::string_view frameName);
    SpriteFrame* getDisplayFrame() const { return frame; }
    // The same frame object, or one with the same texture, rectangle and turn.
    bool isFrameDisplayed(const SpriteFrame* other) const;

    void setFlipX(bool flip) { flipX = flip; }
    void setFlipY(bool flip) { flipY = flip; }
    bool isFlipX() const { return flipX; }
    bool isFlipY() const { return flipY; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

    Sprite();
    ~Sprite() override;

private:
    RefPtr<SpriteFrame> frame;
    bool flipX = false;
    bool flipY = false;
};
