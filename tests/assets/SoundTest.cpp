// The sound effects load as plain PCM WAVE files and are short, soft and
// click-free.

#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// The format fields keep their zeros until a format chunk has been read, and samples are only
// stored for 16 bit data.
struct Wave {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int format = 0;
    std::vector<int16_t> samples;
};

// Goes from the last byte down so that the first byte ends up lowest: the two bytes 44 AC (hex)
// give AC first and then AC44, which is 44100. Bounds are left to the caller, so at + count must
// lie inside the string, and a count above 4 would not fit the result.
uint32_t readLittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Walks the RIFF chunks; false if the file is not a WAVE file.
bool readWave(const std::filesystem::path& path, Wave& wave) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length test comes first because the two marks and the size field need 12 bytes. The RIFF
    // size leaves out its own first 8 bytes, so a file that is cut short or has extra bytes at the
    // end is refused.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
        readLittleEndian(bytes, 4, 4) + 8 != bytes.size()) {
        return false;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = readLittleEndian(bytes, at + 4, 4);
        // A chunk that claims more than the file holds is refused before its body is read.
        if (at + 8 + size > bytes.size()) {
            return false;
        }
        // The last field read ends 24 bytes after the chunk's start, 8 of header and 16 of body,
        // so 16 is the least size that will do.
        if (id == "fmt " && size >= 16) {
            wave.format = static_cast<int>(readLittleEndian(bytes, at + 8, 2));
            wave.channels = static_cast<int>(readLittleEndian(bytes, at + 10, 2));
            wave.rate = static_cast<int>(readLittleEndian(bytes, at + 12, 4));
            wave.bits = static_cast<int>(readLittleEndian(bytes, at + 22, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat && wave.bits == 16) {
            // An odd last byte is left out, as it is only half a sample.
            for (size_t i = 0; i + 1 < size; i += 2) {
                wave.samples.push_back(
                    static_cast<int16_t>(readLittleEndian(bytes, at + 8 + i, 2)));
            }
            return true;
        }
        // RIFF chunks start on even offsets, so a chunk of 5 bytes takes 8 + 5 + 1 = 14. Without
        // the pad byte the next id would be read one byte early.
        at += 8 + size + (size & 1);
    }
    return false;
}

class SoundTest : public testing::TestWithParam<std::string> {};

TEST_P(SoundTest, IsShortSoftAndClickFree) {
    Wave wave;
    ASSERT_TRUE(readWave(resourceDir() / GetParam(), wave)) << GetParam();
    EXPECT_EQ(wave.format, 1) << "PCM";
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.rate, 44100);
    EXPECT_EQ(wave.bits, 16);
    // Samples count as time because the file is mono. At 44100 a second the limits below mean 2205
    // to 17640 samples.
    const double seconds = static_cast<double>(wave.samples.size()) / wave.rate;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 0.4) << "an effect plays on every tile move";

    double peak = 0;
    double sum = 0;
    for (int16_t s : wave.samples) {
        // Full scale becomes 1.0, reached by -32768; the peak limits are then about 3277 and 19660
        // in sample steps.
        peak = std::max(peak, std::fabs(s / 32768.0));
        sum += s / 32768.0;
    }
    EXPECT_GE(peak, 0.1) << "audible";
    EXPECT_LE(peak, 0.6) << "soft";
    // The count is only asserted on the next line, so the max keeps an empty file from dividing by
    // zero.
    EXPECT_LT(std::fabs(sum / std::max<size_t>(wave.samples.size(), 1)), 0.01) << "no offset";
    // front() and back() must not be called on an empty vector.
    ASSERT_GE(wave.samples.size(), 2u);
    EXPECT_LT(std::abs(wave.samples.front()), 300) << "starts from silence";
    EXPECT_LT(std::abs(wave.samples.back()), 300) << "ends in silence";
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundTest, testing::Values("ball_up.wav", "eat_ball.wav"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // A test name may not hold a dot, so "ball_up.wav" becomes "ball_up".
                             return info.param.substr(0, info.param.find('.'));
                         });

TEST(SoundSetTest, TheTwoEffectsSoundDifferent) {
    Wave a;
    Wave b;
    ASSERT_TRUE(readWave(resourceDir() / "ball_up.wav", a));
    ASSERT_TRUE(readWave(resourceDir() / "eat_ball.wav", b));
    EXPECT_NE(a.samples, b.samples);
}

} // namespace
