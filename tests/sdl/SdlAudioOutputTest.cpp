// Effects through SDL2_mixer on the dummy audio driver.

#include "SdlTestSupport.h"

#include "engine/sdl/SdlAudioOutput.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

// `seconds` of a quiet 440 Hz tone, 16-bit mono.
void writeTone(const std::string& path, double seconds) {
    // At this rate 5 seconds are 110250 samples, or 220500 bytes of data.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes. The 36 is 4 for "WAVE", 24 for the format
    // chunk and 8 for the header of the data chunk.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    // Bytes per second: one channel of 2-byte samples. The next two fields are the bytes per
    // sample frame and the bits per sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        // A step of 0.125 radians at 22050 samples a second is about 439 Hz. The value passes
        // through int16_t first because converting a negative double straight to an unsigned type
        // is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.125))));
    }
}

class SdlAudioOutputTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        // Long enough for an effect to be still playing when a test asks about it.
        writeTone(file("tone.wav"), 5);
        output = std::make_unique<SdlAudioOutput>();
        if (!output->isOpen()) {
            // Skipping in SetUp leaves out the test body, but TearDown still runs.
            GTEST_SKIP() << "no audio, not even the dummy driver";
        }
    }
    void TearDown() override {
        // The output goes before the base fixture takes down what it was built on.
        output.reset();
        SdlTest::TearDown();
    }
    std::unique_ptr<SdlAudioOutput> output;
};

TEST_F(SdlAudioOutputTest, StoppingAnEffectStopsOnlyThatOne) {
    output->playEffect(1, file("tone.wav"));
    output->playEffect(2, file("tone.wav"));
    EXPECT_TRUE(output->isPlaying(1));
    EXPECT_TRUE(output->isPlaying(2));
    output->stopEffect(1);
    EXPECT_FALSE(output->isPlaying(1));
    EXPECT_TRUE(output->isPlaying(2));

    // Effect 3 may take effect 1's channel: stopping 1 again must not cut it.
    output->playEffect(3, file("tone.wav"));
    // The stop has to go by effect number, not by the channel that effect once used.
    output->stopEffect(1);
    EXPECT_TRUE(output->isPlaying(3));

    output->stopAllEffects();
    EXPECT_FALSE(output->isPlaying(2));
    EXPECT_FALSE(output->isPlaying(3));
}

TEST_F(SdlAudioOutputTest, FilesThatAreNotSoundsStaySilent) {
    std::ofstream(file("junk.wav")) << "not a sound";
    output->playEffect(1, file("junk.wav"));
    output->playEffect(2, file("missing.wav"));
    // The same bad file a second time: a failed load must not be remembered as something playable.
    output->playEffect(3, file("junk.wav"));
    EXPECT_FALSE(output->isPlaying(1));
    EXPECT_FALSE(output->isPlaying(2));
    EXPECT_FALSE(output->isPlaying(3));
    // Stopping an effect that failed to start, or a number that was not used here, has to do
    // nothing.
    output->stopEffect(1);
    output->stopEffect(0);
}

TEST_F(SdlAudioOutputTest, TheEnginesEffectsPlayThroughIt) {
    // Lets the engine find the file by its bare name.
    FileUtils::getInstance()->setSearchPaths({folder});
    Audio* audio = Audio::getInstance();
    audio->setOutput(output.get());
    // The engine picks the number and hands the same one to the output, so the test can ask the
    // output about it.
    unsigned int id = audio->playEffect("tone.wav");
    EXPECT_TRUE(output->isPlaying(id));
    audio->stopEffect(id);
    EXPECT_FALSE(output->isPlaying(id));
    // The engine's audio object is shared and outlives this test, so it must let go of the output
    // before TearDown destroys it.
    audio->setOutput(nullptr);
}

} // namespace
