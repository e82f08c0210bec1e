#pragma once

#include "engine/RefPtr.h"
#include "engine/Texture.h"
#include "engine/TextureLoader.h"

#include <map>
#include <memory>
#include <set>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

// Textures decoded by SDL2_image and uploaded to one SDL renderer, cached by
// path: a sheet loaded twice shares one texture.
class SdlTextureLoader : public TextureLoader {
public:
    // `rendererLife` lives exactly as long as `renderer`.
    SdlTextureLoader(SDL_Renderer* renderer, std::shared_ptr<void> rendererLife);

    Texture* loadTexture(const std::string& fullPath) override;

    // What to draw `texture` with: its own SDL texture when it was made for
    // this renderer, else the image its path names (a texture loaded while
    // another backend was installed). Null when neither can be had.
    SDL_Texture* getSdlTexture(const Texture* texture);

    size_t getCachedCount() const { return cache.size(); }
    // Why the last load failed.
    const std::string& getLastError() const { return lastError; }

private:
    SDL_Renderer* renderer;
    std::shared_ptr<void> rendererLife;
    std::map<std::string, RefPtr<Texture>, std::less<>> cache;
    // Paths that failed when a draw asked for them, so a missing file is
    // not read again every frame.
    std::set<std::string, std::less<>> unreadable;
    std::string lastError;
};
