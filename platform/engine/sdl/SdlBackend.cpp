#include "engine/sdl/SdlBackend.h"

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

SdlBackend::SdlBackend(SDL_Renderer* sdlRenderer, bool withAudio)
    : rendererLife(std::make_shared<int>(0)), textureLoader(sdlRenderer, rendererLife),
      textMeasurer(fonts), textCache(sdlRenderer, fonts),
      renderer(sdlRenderer, textureLoader, textCache) {
    if (withAudio) {
        audio = std::make_unique<SdlAudioOutput>();
    }
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    director->setTextureLoader(&textureLoader);
    director->setTextMeasurer(&textMeasurer);
    // Sheets loaded before this backend hold another backend's textures;
    // they are read again now rather than on their first draw, which may
    // fall in the middle of an animation.
    for (const Texture* texture : SpriteFrameCache::getInstance()->getTextures()) {
        textureLoader.getSdlTexture(texture);
    }
    if (audio) {
        Audio::getInstance()->setOutput(audio.get());
    }
}

SdlBackend::~SdlBackend() {
    Director* director = Director::getInstance();
    if (director->getRenderer() == &renderer) {
        director->setRenderer(nullptr);
    }
    if (director->getTextureLoader() == &textureLoader) {
        director->setTextureLoader(nullptr);
    }
    if (director->getTextMeasurer() == &textMeasurer) {
        director->setTextMeasurer(nullptr);
    }
    if (audio) {
        // Effects are stopped while the output is still registered to receive the call; `audio`
        // itself is destroyed after this body ends.
        Audio::getInstance()->stopAllEffects();
        Audio::getInstance()->setOutput(nullptr);
    }
}
