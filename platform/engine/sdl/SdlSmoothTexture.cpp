/*
 * Turns a surface into an alpha-blended, linearly filtered texture; the surface stays the caller's
 * to free, even on failure.
 */
#include "engine/sdl/SdlSmoothTexture.h"

#include <SDL.h>

SDL_Texture* createSmoothTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}
