// Writes the game's sound effects into a folder.
//
//   soundgen OUTDIR

#include "AtomicFile.h"
#include "SoundSynth.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soundgen OUTDIR\n";
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    // The result is not tested here: without the folder the writes below fail and report it.
    std::filesystem::create_directories(out, ec);
    // The second sound is neither computed nor written if the first cannot be saved, and either
    // failure gives exit code 1.
    if (!writeFileAtomically(out / "ball_up.wav", encodeWave(synthTileMove(), kSoundRate)) ||
        !writeFileAtomically(out / "eat_ball.wav", encodeWave(synthTileEaten(), kSoundRate))) {
        std::cerr << "soundgen: cannot write into " << out << "\n";
        return 1;
    }
    return 0;
}
