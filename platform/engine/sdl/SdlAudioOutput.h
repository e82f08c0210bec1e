#pragma once

#include "engine/AudioOutput.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

// Sound effects through SDL2_mixer, each effect file decoded once. Without
// an audio device it stays silent and every call does nothing.
class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool isOpen() const { return open; }

    void playEffect(unsigned int id, const std::string& fullPath) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    // Still sounding; false once it ended or was stopped.
    bool isPlaying(unsigned int id) const;

private:
    int channelOf(unsigned int id) const;

    bool open = false;
    std::map<std::string, Mix_Chunk*> chunks;
    // The effect id last started on each channel: a channel is reused, so
    // stopping an old id must not cut off whatever plays there now.
    std::vector<unsigned int> channelEffects;
};
