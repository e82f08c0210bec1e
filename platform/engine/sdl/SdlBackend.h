#pragma once

#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/SdlFontCache.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextCache.h"
#include "engine/sdl/SdlTextMeasurer.h"
#include "engine/sdl/SdlTextureLoader.h"

#include <memory>

struct SDL_Renderer;

// Everything the engine draws, measures, loads and plays with on one SDL
// renderer. While it lives it is the director's renderer, texture loader
// and text measurer (and, with audio, the effects' output); destroying it
// puts the headless ones back. It must go before its SDL renderer does.
class SdlBackend {
public:
    SdlBackend(SDL_Renderer* renderer, bool withAudio);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SdlRenderer& getRenderer() { return renderer; }
    SdlTextureLoader& getTextureLoader() { return textureLoader; }
    SdlTextMeasurer& getTextMeasurer() { return textMeasurer; }
    SdlTextCache& getTextCache() { return textCache; }
    SdlFontCache& getFonts() { return fonts; }
    // Null when made without audio.
    SdlAudioOutput* getAudioOutput() const { return audio.get(); }

private:
    std::shared_ptr<void> rendererLife;
    SdlTextureLoader textureLoader;
    SdlFontCache fonts;
    SdlTextMeasurer textMeasurer;
    SdlTextCache textCache;
    SdlRenderer renderer;
    std::unique_ptr<SdlAudioOutput> audio;
};
