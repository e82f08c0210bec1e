#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

class Texture;

// One picture inside a texture: its rectangle in texture pixels (y down from
// the top left, as packed; the size is the upright picture's, so a turned one
// covers height × width texels), whether the packer turned it, and the size
// of the picture before transparent edges were trimmed (with the trimmed
// rectangle's offset from the centre).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, Rect rect, bool rotated = false, Point offset = {},
                               Size originalSize = {});
    // `originalSize` 0 means the rectangle's own size.
    bool init(Texture* texture, Rect rect, bool rotated, Point offset, Size originalSize);
    SpriteFrame();
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture; }
    const Rect& getRect() const { return rect; }
    bool isRotated() const { return rotated; }
    Point getOffset() const { return offset; }
    Size getOriginalSize() const { return originalSize; }

private:
    RefPtr<Texture> texture;
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
};
