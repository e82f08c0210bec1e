#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

// Writes a PNG next to `path` and renames it into place, so a reader never
// sees half a picture. False with the reason on failure.
bool saveSurfacePng(SDL_Surface* surface, const std::string& path, std::string& error);

// The renderer's current output as a PNG.
bool saveRendererPng(SDL_Renderer* renderer, const std::string& path, std::string& error);
