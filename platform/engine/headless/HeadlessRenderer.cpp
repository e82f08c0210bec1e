/*
 * Zeroes the per-frame counts at each start, while frameCount keeps growing.
 */
#include "engine/headless/HeadlessRenderer.h"

void HeadlessRenderer::beginFrame(Size) {
    quadCount = rectCount = textCount = 0;
    clipDepth = 0;
    ++frameCount;
}
