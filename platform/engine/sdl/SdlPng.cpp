/*
 * Saves a surface through a temporary file and a rename; the renderer variant first copies its
 * pixels into a surface of its own, then takes the same path.
 */
#include "engine/sdl/SdlPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

Outcome saveSurfacePng(SDL_Surface* surface, const std::string& path) {
    if (!surface || path.empty()) {
        return Outcome::failure("nothing to save");
    }
    // "shot.png" is written as "shot.png.part" in the same directory, which keeps the rename
    // within one directory.
    std::string temporary = path + ".part";
    if (IMG_SavePNG(surface, temporary.c_str()) != 0) {
        std::string reason = path + ": " + IMG_GetError();
        std::remove(temporary.c_str());
        return Outcome::failure(reason);
    }
    // With an error code, rename reports failure here instead of throwing, so the temporary file
    // can be removed.
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        std::remove(temporary.c_str());
        return Outcome::failure(path + ": " + failure.message());
    }
    return succeeded();
}

Outcome saveRendererPng(SDL_Renderer* renderer, const std::string& path) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        return Outcome::failure(SDL_GetError());
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return Outcome::failure(SDL_GetError());
    }
    // The result is held until the surface is freed, so neither a failed read nor a failed save
    // leaks it.
    Outcome saved = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                         surface->pixels, surface->pitch) != 0
                        ? Outcome::failure(SDL_GetError())
                        : saveSurfacePng(surface, path);
    SDL_FreeSurface(surface);
    return saved;
}
