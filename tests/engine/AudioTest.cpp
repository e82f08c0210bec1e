/*
 * Checks that Audio numbers and records the effects it is asked for, and passes those whose file
 * exists to its output. A recording output stands in for real sound, and Audio also works with
 * none set.
 */
#include "EngineTestSupport.h"

#include "engine/Audio.h"
#include "engine/AudioOutput.h"

#include <string>
#include <vector>

namespace {

class Speaker : public AudioOutput {
public:
    void playEffect(unsigned int id, const std::string& path) override {
        played.push_back(std::to_string(id) + " " + path);
    }
    void stopEffect(unsigned int id) override { stopped.push_back(id); }
    // Logged as 0, which is no effect's number: numbering starts at 1, and 0 is returned when
    // effects are off.
    void stopAllEffects() override { stopped.push_back(0); }
    std::vector<std::string> played;
    std::vector<unsigned int> stopped;
};

class AudioTest : public EngineTest {};

TEST_F(AudioTest, EffectsAreRecordedAndPlayedWhenTheirFileExists) {
    TemporaryFolder folder;
    folder.write("ball_up.wav", "RIFF");
    FileUtils::getInstance()->setSearchPaths({folder.path});
    Audio* audio = Audio::getInstance();
    EXPECT_EQ(audio->playEffect("ball_up.wav"), 1u) << "headless: silent, still recorded";
    Speaker speaker;
    audio->setOutput(&speaker);
    EXPECT_EQ(audio->playEffect("ball_up.wav"), 2u);
    EXPECT_EQ(audio->playEffect("eat_ball.wav"), 3u) << "a missing file is only recorded";
    audio->stopEffect(2);
    audio->setEffectsEnabled(false);
    EXPECT_EQ(audio->playEffect("ball_up.wav"), 0u);
    // The list holds the names as asked for, while the output gets the full path. The disabled
    // call is missing from both.
    EXPECT_EQ(audio->getPlayedEffects(),
              (std::vector<std::string>{"ball_up.wav", "ball_up.wav", "eat_ball.wav"}));
    EXPECT_EQ(speaker.played, std::vector<std::string>{"2 " + folder.file("ball_up.wav")});
    EXPECT_EQ(speaker.stopped, std::vector<unsigned int>{2});
    // Audio is shared and the speaker is local, so the pointer is taken back before the speaker
    // goes out of scope.
    audio->setOutput(nullptr);
}

} // namespace
