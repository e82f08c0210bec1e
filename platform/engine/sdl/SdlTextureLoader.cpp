/*
 * Decodes image files into textures of one renderer and finds the SDL texture to draw an engine
 * texture with. loadTexture caches successes by path, while getSdlTexture tries the texture's own
 * handle first and then loads by path, remembering the paths that fail.
 */
#include "engine/sdl/SdlTextureLoader.h"

#include "engine/sdl/SdlSmoothTexture.h"
#include "engine/sdl/SdlTextureHandle.h"

#include <SDL.h>
#include <SDL_image.h>

SdlTextureLoader::SdlTextureLoader(SDL_Renderer* renderer, std::shared_ptr<void> rendererLife)
    : renderer(renderer), rendererLife(std::move(rendererLife)) {}

Texture* SdlTextureLoader::loadTexture(const std::string& fullPath) {
    auto cached = cache.find(fullPath);
    if (cached != cache.end()) {
        return cached->second;
    }
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    // A failure is not remembered here, so a direct call for the same path reads the file again.
    if (!surface) {
        lastError = fullPath + ": " + IMG_GetError();
        return nullptr;
    }
    Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_Texture* sdlTexture = createSmoothTexture(renderer, surface);
    // The texture holds its own copy of the pixels, and the size was read above.
    SDL_FreeSurface(surface);
    if (!sdlTexture) {
        lastError = fullPath + ": " + SDL_GetError();
        return nullptr;
    }
    Texture* texture = Texture::create(
        size, fullPath, std::make_unique<SdlTextureHandle>(sdlTexture, rendererLife));
    if (texture) {
        cache.emplace(fullPath, texture);
    }
    return texture;
}

SDL_Texture* SdlTextureLoader::getSdlTexture(const Texture* texture) {
    if (!texture) {
        return nullptr;
    }
    if (auto* handle = dynamic_cast<const SdlTextureHandle*>(texture->getHandle())) {
        if (SDL_Texture* own = handle->getTextureFor(rendererLife)) {
            return own;
        }
    }
    const std::string& path = texture->getPath();
    if (path.empty() || unreadable.count(path)) {
        return nullptr;
    }
    Texture* loaded = loadTexture(path);
    if (!loaded) {
        unreadable.insert(path);
        return nullptr;
    }
    // The cast holds because the cache is filled only with textures given an SdlTextureHandle
    // above, carrying this loader's own life token.
    return static_cast<const SdlTextureHandle*>(loaded->getHandle())->getTextureFor(rendererLife);
}
