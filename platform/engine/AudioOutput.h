#pragma once

#include <string>

// Where sound effects are heard; a windowed backend provides one.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void playEffect(unsigned int id, const std::string& fullPath) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
};
