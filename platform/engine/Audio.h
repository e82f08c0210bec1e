#pragma once

#include <string>
#include <string_view>
#include <vector>

class AudioOutput;

// Sound effects by resource name. Every request is recorded (the headless
// build has nothing else to show for it); an attached output plays the
// ones whose file exists.
class Audio {
public:
    static Audio* getInstance();
    // No output, nothing recorded, ids from 1 again; for tests.
    static void reset();

    // An id for stopEffect; 0 when effects are switched off.
    unsigned int playEffect(std::string_view fileName);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void setEffectsEnabled(bool enabled) { effectsEnabled = enabled; }
    bool isEffectsEnabled() const { return effectsEnabled; }

    // Not owned; null is silence.
    void setOutput(AudioOutput* output) { this->output = output; }
    const std::vector<std::string>& getPlayedEffects() const { return played; }
    void clearPlayedEffects() { played.clear(); }

private:
    AudioOutput* output = nullptr;
    std::vector<std::string> played;
    unsigned int nextID = 1;
    bool effectsEnabled = true;
};
