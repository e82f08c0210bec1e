#pragma once

#include "base/Expected.h"
#include "engine/Geometry.h"
#include "engine/sdl/SdlBackend.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

// Draws the running scene into memory with SDL's software renderer: no
// window and no display (SDL_VIDEODRIVER=dummy is enough). The picture is
// the design area times `scale`. While it lives, every frame the director
// steps is drawn here.
class SdlOffscreen {
public:
    // The reason when the surface or renderer cannot be made.
    static Expected<std::unique_ptr<SdlOffscreen>> create(float scale, bool withAudio);
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    // Draws the running scene now, outside the frame loop.
    void draw();
    Outcome savePng(const std::string& path) const;

    // The picture's size in pixels.
    int getWidth() const;
    int getHeight() const;
    // The pixel under a design point (origin bottom left); transparent
    // black outside the picture.
    Color4B readPixel(Point designPoint) const;
    // The pixel at a picture position (origin top left).
    Color4B readPixelAt(int x, int y) const;

    SdlBackend& getBackend() { return *backend; }

private:
    SdlOffscreen() = default;

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlBackend> backend;
};
