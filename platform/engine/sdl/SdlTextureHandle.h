#pragma once

#include "engine/Texture.h"

#include <memory>

struct SDL_Texture;

// The SDL side of a Texture. SDL frees every texture of a renderer with the
// renderer, and engine textures can outlive it (the sprite-frame cache is a
// singleton), so the handle only frees or hands out its texture while the
// renderer's life token is alive.
class SdlTextureHandle : public Texture::Handle {
public:
    SdlTextureHandle(SDL_Texture* texture, std::weak_ptr<void> rendererLife);
    ~SdlTextureHandle() override;
    SdlTextureHandle(const SdlTextureHandle&) = delete;
    SdlTextureHandle& operator=(const SdlTextureHandle&) = delete;

    // The texture when it belongs to the renderer of `life`; null otherwise.
    SDL_Texture* getTextureFor(const std::shared_ptr<void>& life) const;

private:
    SDL_Texture* texture;
    std::weak_ptr<void> rendererLife;
};
