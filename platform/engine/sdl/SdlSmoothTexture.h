#pragma once

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// A texture of `surface` on `renderer` that blends by its alpha and is
// filtered linearly wherever it is drawn larger or smaller than its pixels.
// Set on the texture itself, so the window and the off-screen renderer
// smooth pictures and text alike, whatever hints were set. Null when SDL
// cannot make it (SDL_GetError says why).
SDL_Texture* createSmoothTexture(SDL_Renderer* renderer, SDL_Surface* surface);
