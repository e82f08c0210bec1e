/*
 * Starts the built client as a separate process and judges it by its exit code, its captured
 * output and the files it leaves behind. The fixture writes a script into the test's own folder,
 * passes it on the command line and returns the result as an Outcome. The tests expect 0 for a
 * finished run, 2 for a bad command line or script, and 1 when a step fails while the script runs.
 * The last test also reads pixels from a saved picture.
 */
#include "DesktopTestSupport.h"
#include "RefusedPort.h"

#include "host/desktop/ConnectionStrip.h"

#include <SDL_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class GlyphmoorProgramTest : public testing::Test {
protected:
    // Runs the client without a display or sound card.
    Outcome run(const std::string& arguments) {
        std::string out = folder.getPath() + "/out.txt";
        std::string err = folder.getPath() + "/err.txt";
        // The quotes keep a path with spaces in one piece. `arguments` goes in unquoted so that it
        // can hold several flags, which leaves callers to quote their own paths. With stdin at
        // /dev/null the client cannot block on input.
        std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                              std::string(GLYPHMOOR_CLIENT) + "' " + arguments + " >'" + out +
                              "' 2>'" + err + "' </dev/null";
        int raw = std::system(command.c_str());
        Outcome outcome;
        // system() returns a wait status, not the exit code: on Linux an exit code of 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2. If the shell did not exit normally the status
        // is -1, which no test expects.
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = readWholeFile(out);
        outcome.err = readWholeFile(err);
        return outcome;
    }
    std::string writeScript(const std::string& text) {
        std::string path = folder.getPath() + "/script.txt";
        // The unnamed stream is closed at the end of this statement, so the whole text is in the
        // file before a client is started on it.
        std::ofstream(path) << text;
        return path;
    }
    // Only a path: the fixture never creates it, so a test can tell whether the client did.
    std::string dataDir() const { return folder.getPath() + "/data"; }

    TemporaryFolder folder;
};

TEST_F(GlyphmoorProgramTest, ExplainsItsCommandLine) {
    Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--server", "--data-dir", "--scale", "--screenshot", "--after",
                             "--headless", "--script"}) {
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    }
    struct Bad {
        const char* arguments;
        const char* said;
    };
    for (const Bad& bad : std::vector<Bad>{{"--frobnicate", "unknown argument \"--frobnicate\""},
                                           {"--server", "--server needs a value"},
                                           {"--server http://x/", "must start with ws://"},
                                           {"--scale 9", "--scale must be"}}) {
        SCOPED_TRACE(bad.arguments);
        Outcome outcome = run(bad.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(bad.said), std::string::npos) << outcome.err;
    }
}

TEST_F(GlyphmoorProgramTest, ABadScriptStopsBeforeAnythingRuns) {
    std::string script = writeScript("wait 0.1\n# fine\nxyz 1 2\nquit\n");
    Outcome outcome = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "script:3: unknown command 'xyz'\n");
    // Not even the data folder was made.
    EXPECT_FALSE(std::filesystem::exists(dataDir()));
}

TEST_F(GlyphmoorProgramTest, HeadlessScriptDrawsShotsAndQuits) {
    std::string picture = folder.getPath() + "/first.png";
    std::string script =
        writeScript("wait 0.2\ntap 360 640\nshot " + picture + "\nkey back\nquit\n");
    Outcome outcome = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::string png = readWholeFile(picture);
    // Stops here if the picture is missing, since substr(1, 3) throws on an empty string. A PNG
    // file opens with an 8-byte signature whose second to fourth bytes are the letters PNG.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/device.key"));
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "/UserDefault.xml"));
}

TEST_F(GlyphmoorProgramTest, AShotThatCannotBeSavedFailsTheRun) {
    std::string script = writeScript("shot " + folder.getPath() + "/no/such/dir/x.png\nquit\n");
    Outcome outcome = run("--headless --data-dir '" + dataDir() + "' --script '" + script + "'");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("script:1: shot not saved"), std::string::npos) << outcome.err;
}

// The colour at (x, y) of a picture, y from the top.
SDL_Color pixelAt(SDL_Surface* picture, int x, int y) {
    SDL_Color colour{};
    Uint32 value = 0;
    // The pitch is the length of a row in bytes, padding included, so it is used instead of width
    // times pixel size. With a pitch of 2160 and 3 bytes per pixel, (4, 2) lies at 2 * 2160 + 4 *
    // 3 = 4332.
    const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
    std::memcpy(&value, row + x * picture->format->BytesPerPixel, picture->format->BytesPerPixel);
    SDL_GetRGBA(value, picture->format, &colour.r, &colour.g, &colour.b, &colour.a);
    return colour;
}

TEST_F(GlyphmoorProgramTest, AServerThatIsDownShowsTheOfflineStrip) {
    // Has to live until run() returns, because the port is only held while this object exists.
    RefusedPort refused;
    std::string picture = folder.getPath() + "/offline.png";
    std::string script = writeScript("await 60 " + std::string(ConnectionStrip::kText) + "\nshot " +
                                     picture + "\nquit\n");
    Outcome outcome = run("--headless --data-dir '" + dataDir() + "' --server '" +
                          refused.getUrl() + "' --script '" + script + "'");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    SDL_Surface* shot = IMG_Load(picture.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // A red band across the bottom, clear of the buttons the screens keep
    // at the top, and the screen's own grey above it.
    SDL_Color strip = pixelAt(shot, 4, shot->h - 4);
    SDL_Color top = pixelAt(shot, 4, 4);
    SDL_Color above = pixelAt(shot, 4, shot->h / 2);
    SDL_FreeSurface(shot);
    // Grey has nearly equal channels, so a low green value is what tells the red band from the
    // screen, and a high one rules the band out at the other two points.
    EXPECT_GT(strip.r, 150);
    EXPECT_LT(strip.g, 100);
    EXPECT_GT(top.g, 150);
    EXPECT_GT(above.g, 150);
}

} // namespace
