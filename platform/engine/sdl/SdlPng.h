#pragma once

#include "base/Expected.h"

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

// Writes a PNG next to `path` and renames it into place, so a reader never
// sees half a picture.
Outcome saveSurfacePng(SDL_Surface* surface, const std::string& path);

// The renderer's current output as a PNG.
Outcome saveRendererPng(SDL_Renderer* renderer, const std::string& path);
