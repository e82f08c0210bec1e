/*
 * Saves the current picture as a PNG, drawn offscreen. After keepForRun, save reuses one offscreen
 * target until release; otherwise each save makes its own and then restores the director's drawing
 * setup.
 */
#include "host/desktop/FrameCapture.h"

#include "engine/Director.h"
#include "engine/sdl/SdlOffscreen.h"

FrameCapture::FrameCapture(float scale) : scale(scale) {}

FrameCapture::~FrameCapture() = default;

bool FrameCapture::keepForRun(std::string& error) {
    kept = SdlOffscreen::create(scale, false, error);
    return kept != nullptr;
}

void FrameCapture::release() {
    kept.reset();
}

bool FrameCapture::save(const std::string& path, std::string& error) {
    if (kept) {
        kept->draw();
        return kept->savePng(path, error);
    }
    // Noted before the offscreen target is created and put back even when that fails, so the
    // director carries on with its former renderer, loader, measurer and frame size.
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    TextureLoader* loader = director->getTextureLoader();
    const TextMeasurer* measurer = director->getTextMeasurer();
    Size frame = director->getFrameSize();
    bool saved = false;
    if (auto picture = SdlOffscreen::create(scale, false, error)) {
        picture->draw();
        saved = picture->savePng(path, error);
    }
    director->setRenderer(renderer);
    director->setTextureLoader(loader);
    director->setTextMeasurer(measurer);
    director->setFrameSize(frame.width, frame.height);
    return saved;
}
