/*
 * Saves an SDL surface, or a renderer's output copied into one, as a PNG by way of a temporary
 * file.
 */
#include "engine/sdl/SdlPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

bool saveSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (!surface || path.empty()) {
        error = "nothing to save";
        return false;
    }
    // The temporary file lies in the same directory ("a.png" becomes "a.png.part"), so the rename
    // stays within one file system.
    std::string temporary = path + ".part";
    if (IMG_SavePNG(surface, temporary.c_str()) != 0) {
        error = path + ": " + IMG_GetError();
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code failure;
    // With an error_code the rename reports failure instead of throwing, so the temporary file can
    // still be removed.
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        error = path + ": " + failure.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Call it after drawing and before SDL_RenderPresent, which leaves the back buffer's contents
// undefined.
bool saveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool saved = false;
    // The format requested must match the surface's. A failure falls through, so the surface is
    // freed either way.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                             surface->pitch) != 0) {
        error = SDL_GetError();
    } else {
        saved = saveSurfacePng(surface, path, error);
    }
    SDL_FreeSurface(surface);
    return saved;
}
