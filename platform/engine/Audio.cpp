/*
 * Numbers and records effect requests, and forwards them to the output when one is attached.
 */
#include "engine/Audio.h"

#include "engine/AudioOutput.h"
#include "engine/FileUtils.h"

Audio* Audio::getInstance() {
    static Audio* instance = new Audio();
    return instance;
}

// Assigns over the existing object, so pointers to the instance stay valid.
void Audio::reset() {
    *getInstance() = Audio();
}

unsigned int Audio::playEffect(std::string_view fileName) {
    if (!effectsEnabled) {
        return 0;
    }
    // Recorded and numbered before the file lookup: a missing file still gets an id.
    played.emplace_back(fileName);
    unsigned int id = nextID++;
    if (output) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
        if (!path.empty()) {
            output->playEffect(id, path);
        }
    }
    return id;
}

void Audio::stopEffect(unsigned int id) {
    if (output) {
        output->stopEffect(id);
    }
}

void Audio::stopAllEffects() {
    if (output) {
        output->stopAllEffects();
    }
}
