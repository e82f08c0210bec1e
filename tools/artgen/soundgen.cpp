// Writes the game's sound effects into a folder.
//
//   soundgen OUTDIR

#include "SoundSynth.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool writeSound(const std::filesystem::path& path, const std::vector<float>& samples) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << encodeWave(samples, kSoundRate);
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soundgen OUTDIR\n";
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!writeSound(out / "ball_up.wav", synthTileMove()) ||
        !writeSound(out / "eat_ball.wav", synthTileEaten())) {
        std::cerr << "soundgen: cannot write into " << out << "\n";
        return 1;
    }
    return 0;
}
