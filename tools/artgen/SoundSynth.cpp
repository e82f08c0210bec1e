/*
 * Computes each effect sample by sample: sine waves with a gliding pitch are shaped by a quick
 * rise and an exponential decay, then scaled and faded by a shared last step. The raw sums may
 * exceed 1, so that step must run before the samples are encoded. The encoder turns the result
 * into the bytes of a complete WAVE file.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Scales to a gentle peak and fades the last milliseconds to silence.
void finish(std::vector<float>& samples, double peak, double fadeSeconds) {
    float loudest = 0;
    for (float s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    const size_t fade = static_cast<size_t>(fadeSeconds * kSoundRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        // All-silent input stays silent instead of dividing by zero.
        double s = samples[i] * (loudest > 0 ? peak / loudest : 0);
        const size_t left = samples.size() - 1 - i;
        // The last sample has `left` 0 and becomes exactly zero. A fade of no samples never enters
        // here, so the division is sound.
        if (left < fade) {
            s *= static_cast<double>(left) / fade;
        }
        samples[i] = static_cast<float>(s);
    }
}

// Zero at t = 0 and about 63% of the way to 1 after `seconds`.
double attack(double t, double seconds) {
    return 1 - std::exp(-t / seconds);
}

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

} // namespace

std::vector<float> synthTileMove() {
    std::vector<float> samples(static_cast<size_t>(0.14 * kSoundRate));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double frequency = 560 + 400 * (1 - std::exp(-t / 0.03));
        // The phase is summed step by step because the pitch changes; multiplying the current
        // frequency by t would give a different glide. Here it climbs from 560 Hz towards 960 Hz.
        phase += kTwoPi * frequency / kSoundRate;
        const double envelope = attack(t, 0.004) * std::exp(-t / 0.04);
        samples[i] = static_cast<float>(envelope * (std::sin(phase) + 0.18 * std::sin(2 * phase)));
    }
    finish(samples, 0.3, 0.01);
    return samples;
}

std::vector<float> synthTileEaten() {
    std::vector<float> samples(static_cast<size_t>(0.2 * kSoundRate));
    double phase = 0;
    double popPhase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        // Falls from 530 Hz towards 170 Hz.
        const double frequency = 170 + 360 * std::exp(-t / 0.045);
        phase += kTwoPi * frequency / kSoundRate;
        popPhase += kTwoPi * 1250 / kSoundRate;
        const double body =
            attack(t, 0.003) * std::exp(-t / 0.06) *
            (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
        const double pop = 0.35 * attack(t, 0.001) * std::exp(-t / 0.008) * std::sin(popPhase);
        samples[i] = static_cast<float>(body + pop);
    }
    finish(samples, 0.35, 0.012);
    return samples;
}

std::string encodeWave(const std::vector<float>& samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    putLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittleEndian(out, 16, 4);       // fmt chunk size
    putLittleEndian(out, 1, 2);        // PCM
    putLittleEndian(out, 1, 2);        // mono
    putLittleEndian(out, rate, 4);     // sample rate
    putLittleEndian(out, rate * 2, 4); // bytes per second
    putLittleEndian(out, 2, 2);        // bytes per frame
    putLittleEndian(out, 16, 2);       // bits per sample
    out += "data";
    putLittleEndian(out, dataBytes, 4);
    for (float s : samples) {
        // Full scale maps to 32767 and -32767, so the result fits 16 bits.
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        putLittleEndian(out, static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
    }
    return out;
}
