/*
 * Plays sound effects through SDL_mixer, caching decoded chunks by path and noting in
 * channelEffects which id was last started on each channel. Stopping and querying look up the
 * channel for an id in that table. If the audio device cannot be opened, the table stays empty and
 * these calls do nothing.
 */
#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kMixingChannels = 16;
} // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open = true;
    // Sized by what the mixer really allocated; 0 marks a channel without an effect.
    channelEffects.assign(static_cast<size_t>(Mix_AllocateChannels(kMixingChannels)), 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!open) {
        return;
    }
    // Playback stops before the chunks it reads from are freed, and they are freed before the
    // mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks) {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::playEffect(unsigned int id, const std::string& fullPath) {
    if (!open) {
        return;
    }
    auto found = chunks.find(fullPath);
    if (found == chunks.end()) {
        // A file that does not decode stays silent, and is not read again.
        // The file is closed here: the mixer leaks it when it cannot decode.
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
        found = chunks.emplace(fullPath, chunk).first;
    }
    if (!found->second) {
        return;
    }
    // -1 asks for the first free channel. When all are busy the call fails and the effect is
    // dropped.
    int channel = Mix_PlayChannel(-1, found->second, 0);
    if (channel >= 0 && static_cast<size_t>(channel) < channelEffects.size()) {
        // Replaces the id of the effect that finished here, so the old id can no longer stop the
        // new sound.
        channelEffects[static_cast<size_t>(channel)] = id;
    }
}

int SdlAudioOutput::channelOf(unsigned int id) const {
    // 0 would otherwise match the first unused channel.
    if (id == 0) {
        return -1;
    }
    for (size_t channel = 0; channel < channelEffects.size(); ++channel) {
        if (channelEffects[channel] == id) {
            return static_cast<int>(channel);
        }
    }
    return -1;
}

void SdlAudioOutput::stopEffect(unsigned int id) {
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelEffects[static_cast<size_t>(channel)] = 0;
    }
}

void SdlAudioOutput::stopAllEffects() {
    if (open) {
        Mix_HaltChannel(-1);
        channelEffects.assign(channelEffects.size(), 0);
    }
}

bool SdlAudioOutput::isPlaying(unsigned int id) const {
    int channel = channelOf(id);
    // An id stays in the table after its sound has run out, so the mixer has the last word.
    return channel >= 0 && Mix_Playing(channel) != 0;
}
