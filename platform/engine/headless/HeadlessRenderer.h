#pragma once

#include "engine/Renderer.h"

#include <cstddef>

// Draws nothing; counts what it was asked to draw in the last frame, which
// is all a test or a benchmark can look at without pixels.
class HeadlessRenderer : public Renderer {
public:
    void beginFrame(Size designSize) override;
    void endFrame() override {}
    void drawQuad(const Transform&, const SpriteQuad&) override { ++quadCount; }
    void drawRect(const Transform&, const Rect&, Color4B) override { ++rectCount; }
    void drawText(const Transform&, const TextLayout&, Color4B) override { ++textCount; }
    void pushClip(const Rect&) override { ++clipDepth; }
    void popClip() override { --clipDepth; }

    size_t getQuadCount() const { return quadCount; }
    size_t getRectCount() const { return rectCount; }
    size_t getTextCount() const { return textCount; }
    int getClipDepth() const { return clipDepth; }
    size_t getFrameCount() const { return frameCount; }

private:
    size_t quadCount = 0;
    size_t rectCount = 0;
    size_t textCount = 0;
    int clipDepth = 0;
    size_t frameCount = 0;
};
