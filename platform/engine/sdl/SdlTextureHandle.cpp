/*
 * Ties an SDL texture to its renderer through a weak life token: once the token has expired, the
 * texture is neither freed nor handed out.
 */
#include "engine/sdl/SdlTextureHandle.h"

#include <SDL.h>

SdlTextureHandle::SdlTextureHandle(SDL_Texture* texture, std::weak_ptr<void> rendererLife)
    : texture(texture), rendererLife(std::move(rendererLife)) {}

SdlTextureHandle::~SdlTextureHandle() {
    if (!rendererLife.expired()) {
        SDL_DestroyTexture(texture);
    }
}

SDL_Texture* SdlTextureHandle::getTextureFor(const std::shared_ptr<void>& life) const {
    std::shared_ptr<void> owner = rendererLife.lock();
    return owner && owner == life ? texture : nullptr;
}
