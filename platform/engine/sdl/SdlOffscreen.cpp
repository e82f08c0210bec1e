/*
 * Builds a chain of surface, software renderer and backend, each resting on the one before, and
 * reads the finished picture back from the surface's memory. create also sets the director's frame
 * size to the picture's size. SDL may batch drawing commands, so the reading methods flush the
 * renderer before they touch the pixels.
 */
#include "engine/sdl/SdlOffscreen.h"

#include "engine/Director.h"
#include "engine/sdl/SdlPng.h"

#include <SDL.h>

#include <cmath>

Expected<std::unique_ptr<SdlOffscreen>> SdlOffscreen::create(float scale, bool withAudio) {
    using Result = Expected<std::unique_ptr<SdlOffscreen>>;
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0) || !std::isfinite(scale)) {
        return Result::failure("scale must be a positive number");
    }
    Director* director = Director::getInstance();
    Size design = director->getDesignResolutionSize();
    // Rounded to the nearest pixel and kept at 1 or more: 960 at scale 0.5 gives 480, while a tiny
    // scale that rounds to 0 still gives 1.
    int width = std::max(1, static_cast<int>(std::lround(design.width * scale)));
    int height = std::max(1, static_cast<int>(std::lround(design.height * scale)));

    // Owned from the start, so an early return below frees whatever was already made through the
    // destructor.
    std::unique_ptr<SdlOffscreen> offscreen(new SdlOffscreen());
    offscreen->surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!offscreen->surface) {
        return Result::failure(std::string("cannot make a picture: ") + SDL_GetError());
    }
    offscreen->renderer = SDL_CreateSoftwareRenderer(offscreen->surface);
    if (!offscreen->renderer) {
        return Result::failure(std::string("cannot make a software renderer: ") + SDL_GetError());
    }
    offscreen->backend = std::make_unique<SdlBackend>(offscreen->renderer, withAudio);
    director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return offscreen;
}

// Takes things down in reverse order of creation: the backend was given the renderer, and the
// renderer draws into the surface. Null checks cover a create that stopped halfway.
SdlOffscreen::~SdlOffscreen() {
    backend.reset();
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    if (surface) {
        SDL_FreeSurface(surface);
    }
}

void SdlOffscreen::draw() {
    Director::getInstance()->drawScene();
}

Outcome SdlOffscreen::savePng(const std::string& path) const {
    SDL_RenderFlush(renderer);
    return saveSurfacePng(surface, path);
}

int SdlOffscreen::getWidth() const {
    return surface->w;
}

int SdlOffscreen::getHeight() const {
    return surface->h;
}

Color4B SdlOffscreen::readPixel(Point designPoint) const {
    Size design = Director::getInstance()->getDesignResolutionSize();
    float x = designPoint.x * static_cast<float>(surface->w) / design.width;
    // Design y runs upwards and rows run downwards: in a picture 50 high for a design 100 high, y
    // = 10 lands on row 50 - 5 = 45.
    float y = static_cast<float>(surface->h) -
              designPoint.y * static_cast<float>(surface->h) / design.height;
    return readPixelAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

Color4B SdlOffscreen::readPixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return {};
    }
    SDL_RenderFlush(renderer);
    // The pitch is in bytes and may exceed the width times four, so the row is found with a byte
    // pointer before being read as 32-bit pixels.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
    Color4B color;
    SDL_GetRGBA(value, surface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}
