#pragma once

// The game's two sound effects, synthesized: short, soft and free of clicks
// (every sound rises from and falls back to silence).

#include <string>
#include <vector>

constexpr int kSoundRate = 44100;

// A tile lifted into or dropped out of the word row: a soft rising blip.
std::vector<float> synthTileMove();

// The creature eating a tile: a quick pop falling into a low gulp.
std::vector<float> synthTileEaten();

// A 16-bit mono PCM WAVE file of samples in [-1, 1].
std::string encodeWave(const std::vector<float>& samples, int rate);
