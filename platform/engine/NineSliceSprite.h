#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"

#include <array>
#include <string_view>

class SpriteFrame;

// A sprite frame cut into a 3 × 3 grid by its cap insets: the corners keep
// their size, the edges stretch along one axis and the middle along both, so
// the picture fits any preferred size. The cap insets are the middle piece's
// rectangle in the frame (x from the left, y from the top); an empty one
// means a third of the frame each way. When the preferred size is smaller
// than two corners, the corners shrink to fit. The anchor is the centre.
class NineSliceSprite : public Node {
public:
    // Null when the cache has no such frame.
    static NineSliceSprite* create(std::string_view frameName, Rect capInsets = {});
    static NineSliceSprite* createWithSpriteFrameName(std::string_view frameName,
                                                      Rect capInsets = {});
    // Null for a null frame.
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, Rect capInsets = {});
    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, Rect capInsets);

    // A new picture; the preferred size stays.
    void setSpriteFrame(SpriteFrame* frame);
    // The named frame from the cache; false (and no change) when missing.
    bool setSpriteFrameWithName(std::string_view frameName);
    SpriteFrame* getSpriteFrame() const { return frame; }
    // The frame's own size.
    Size getOriginalSize() const;

    // The preferred size is the content size.
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(Rect insets) { capInsets = insets; }
    // The insets in use (the default thirds when none were set).
    Rect getCapInsets() const;

    // The grid drawn for the current size; false for no frame or a turned
    // one (which is drawn whole, unsliced).
    bool computeGrid(SpriteGrid& grid) const;
    // The same as separate pieces: up to nine, empty ones left out (one for
    // a turned frame). Returns how many were filled in.
    size_t computePieces(std::array<SpriteQuad, 9>& pieces) const;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

    NineSliceSprite();
    ~NineSliceSprite() override;

private:
    RefPtr<SpriteFrame> frame;
    Rect capInsets;
};
