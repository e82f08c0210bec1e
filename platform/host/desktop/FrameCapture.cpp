/*
 * Draws the running scene into an SDL picture off screen and writes it as a PNG. save uses the
 * picture keepForRun made, if there is one, and otherwise makes one for that single call and
 * restores the Director's previous backend.
 */
#include "host/desktop/FrameCapture.h"

#include "engine/Director.h"
#include "engine/sdl/SdlOffscreen.h"

FrameCapture::FrameCapture(float scale) : scale(scale) {}

FrameCapture::~FrameCapture() = default;

Outcome FrameCapture::keepForRun() {
    auto made = SdlOffscreen::create(scale, false);
    if (!made) {
        return Outcome::failure(made.getError());
    }
    kept = std::move(*made);
    return succeeded();
}

void FrameCapture::release() {
    kept.reset();
}

Outcome FrameCapture::save(const std::string& path) {
    if (kept) {
        kept->draw();
        return kept->savePng(path);
    }
    // Creating a picture changes the Director's backend, so all four settings are read beforehand.
    // They are put back on failure too, after the temporary picture is gone.
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    TextureLoader* loader = director->getTextureLoader();
    const TextMeasurer* measurer = director->getTextMeasurer();
    Size frame = director->getFrameSize();
    Outcome saved = succeeded();
    if (auto picture = SdlOffscreen::create(scale, false)) {
        (*picture)->draw();
        saved = (*picture)->savePng(path);
    } else {
        saved = Outcome::failure(picture.getError());
    }
    director->setRenderer(renderer);
    director->setTextureLoader(loader);
    director->setTextMeasurer(measurer);
    director->setFrameSize(frame.width, frame.height);
    return saved;
}
