// The game client. Try two players on one machine with
//   glyphmoor --data-dir /tmp/alice & glyphmoor --data-dir /tmp/bob
// Resources come from $GLYPHMOOR_RESOURCES, else the build's own.

#include "automation/ScriptDriver.h"
#include "automation/ScriptParser.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlApplication.h"
#include "host/NativeEntryPoints.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopOptions.h"
#include "host/desktop/FrameCapture.h"
#include "main/AppStart.h"

#include "BoardKeyPlay.h"
#ifdef __EMSCRIPTEN__
#include "host/web/WebPage.h"
#endif
#include "automation/AutoPlayer.h"

#include <SDL_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Ends the run through the event loop instead of exiting on the spot, so control comes back to
// main and its closing steps still happen. SDL copies the event into its queue, so the local may
// go away.
void quitProgram() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool hasShot(const std::vector<ScriptCommand>& commands) {
    return std::any_of(commands.begin(), commands.end(), [](const ScriptCommand& command) {
        return command.kind == ScriptCommand::Kind::Shot;
    });
}

// What the run holds. In the browser it outlives main(), which returns once
// the page's frames have taken over.
struct ClientRun {
    // Members are destroyed from the last to the first: the driver and the autoplayer, whose
    // callbacks point back at this struct, go before the capture and the host.
    explicit ClientRun(float scale) : capture(scale) {}

    std::unique_ptr<DesktopHost> host;
    FrameCapture capture;
    std::unique_ptr<ScriptDriver> driver;
    std::unique_ptr<AutoPlayer> autoplayer;
    std::vector<ScriptCommand> script;
    // Turned false when the start callback gives up on pictures, so that main returns 1 even
    // though the loop itself ended normally.
    bool started = true;
};

} // namespace

// Returns 2 for a bad command line, server address or script, and 1 when setup or the script's run
// fails. A status other than 0 from the SDL loop is passed on as it is.
int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    // Before the window opens, so that it opens in the game's shape.
    Director::setStartupDesignSize(kGlyphmoorDesignSize);
#ifdef __EMSCRIPTEN__
    DesktopOptions options = readPageOptions();
#else
    DesktopOptions options;
    if (Outcome parsed = options.parse(argc, argv); !parsed) {
        std::fprintf(stderr, "glyphmoor: %s\n%s", parsed.getError().c_str(),
                     DesktopOptions::getUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(DesktopOptions::getUsage().c_str(), stdout);
        return 0;
    }
#endif
    options.sdl.title = "Glyphmoor";
    DesktopHostSettings settings;
    // The address and the script are checked before the data folder is made, so a mistyped run
    // leaves no folder behind.
    Expected<ServerUrl> server = ServerUrl::parse(options.server);
    if (!server) {
        std::fprintf(stderr, "glyphmoor: %s\n", server.getError().c_str());
        return 2;
    }
    settings.server = *server;
    auto run = std::make_unique<ClientRun>(options.sdl.scale);
    if (!options.scriptPath.empty()) {
        ScriptParser parser(Director::getInstance()->getDesignResolutionSize());
        Expected<std::vector<ScriptCommand>> parsed = parser.parseFile(options.scriptPath);
        if (!parsed) {
            std::fprintf(stderr, "%s\n", parsed.getError().c_str());
            return 2;
        }
        run->script = std::move(*parsed);
    }
    if (Outcome made = DesktopOptions::makeDataDir(options.dataDir); !made) {
        std::fprintf(stderr, "glyphmoor: %s\n", made.getError().c_str());
        return 1;
    }
    settings.dataDir = options.dataDir;
    settings.caFile = options.caFile;
    settings.hasClipboard = !options.sdl.headless;
#ifdef __EMSCRIPTEN__
    // Before the store loads: each of its writes reaches the browser's storage.
    keepSettingsInBrowser();
#endif
    // The game's settings live beside the host's, so two folders are two players.
    UserDefault::getInstance()->setFilePath(options.dataDir + "/UserDefault.xml");
    // A settings file that fails to load is reported, but does not stop the run.
    if (!UserDefault::getInstance()->getLoadError().empty()) {
        std::fprintf(stderr, "glyphmoor: %s\n", UserDefault::getInstance()->getLoadError().c_str());
    }
    FileUtils::getInstance()->addSearchPathFromEnvironment("GLYPHMOOR_RESOURCES",
                                                           GLYPHMOOR_RESOURCE_DIR);
    std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
    // Walks a copy, because push_back on the list being walked could move its storage. With
    // folders a and b the list becomes a, b, a/words, b/words.
    for (const std::string& path : std::vector<std::string>(paths)) {
        paths.push_back(path + "/words");
    }
    FileUtils::getInstance()->setSearchPaths(paths);

    Expected<std::unique_ptr<DesktopHost>> created = DesktopHost::create(settings);
    if (!created) {
        std::fprintf(stderr, "glyphmoor: %s\n", created.getError().c_str());
        return 1;
    }
    run->host = std::move(*created);
#ifdef __EMSCRIPTEN__
    // A new device key was written: keep it.
    saveBrowserStorage();
#endif
    DesktopHost& host = *run->host;
    // Comes before the run starts, since the script driver takes its key play from the host in the
    // start callback.
    playBoardWithKeys(host);
    options.sdl.backgroundHandler = [](bool background) {
        if (background) {
            nativeApplicationDidEnterBackground();
        } else {
            nativeApplicationDidEnterForground();
        }
    };
#ifdef __EMSCRIPTEN__
    options.sdl.windowHandler = fitWindowToPage;
#endif

    // The callbacks share this plain pointer because std::function needs copyable captures, which
    // a unique_ptr is not. The struct stays at its address, so the pointer also holds after
    // run.release().
    ClientRun* state = run.get();
#ifdef __EMSCRIPTEN__
    // A page is left, not ended; the self-player's finished match stays shown.
    std::function<void()> quit = leavePage;
    std::function<void()> quitAfterAutoplay = [] {};
#else
    // Lets go of the capture while the loop is still running, then asks it to end. main releases
    // it again for runs that end another way, so release has to bear a second call.
    std::function<void()> quit = [state] {
        state->capture.release();
        quitProgram();
    };
    std::function<void()> quitAfterAutoplay = quit;
#endif
    host.setQuitHandler(quit);
    // Worked out here because the start callback moves the script into the driver, leaving nothing
    // to search.
    bool needsPictures = hasShot(run->script) || !options.shotsDir.empty();
    auto save = [state](const std::string& path) { return state->capture.save(path); };
    // The start callback takes options by reference, so it must run while main is still on the
    // stack. The handlers are copied, as the driver and the autoplayer keep them.
    int status = runSdlApplication(options.sdl, [state, &options, needsPictures, quit,
                                                 quitAfterAutoplay, save] {
        state->host->install();
        // Without a window, shots need the engine drawing with SDL all along.
        if (options.sdl.headless && options.sdl.screenshotPath.empty() && needsPictures) {
            if (Outcome kept = state->capture.keepForRun(); !kept) {
                std::fprintf(stderr, "glyphmoor: no picture for shots: %s\n",
                             kept.getError().c_str());
                // The early return below skips startGlyphmoor, so the game does not start; the
                // loop only has to handle the quit event.
                state->started = false;
                quitProgram();
                return;
            }
        }
        if (!options.autoplayName.empty()) {
            state->autoplayer = std::make_unique<AutoPlayer>(options.autoplayName, options.shotsDir,
                                                             save, quitAfterAutoplay);
        }
        if (!options.scriptPath.empty()) {
            state->driver = std::make_unique<ScriptDriver>(std::move(state->script), save, quit);
            state->driver->setKeyPlay(state->host->getKeyPlay());
        }
        // The script steps first, so its input comes before the autoplayer's in a frame. Both may
        // run at once: they use different touch ids, 1 and 7.
        state->host->setFrameHook([state] {
            if (state->driver) {
                state->driver->step();
            }
            if (state->autoplayer) {
                state->autoplayer->step();
            }
        });
        // Last, so that the hook and whatever it steps are in place before the game begins.
        startGlyphmoor();
    });
#ifdef __EMSCRIPTEN__
    // On success the struct is deliberately left alive, since the frame hook and the handlers
    // still point at it. A failed start falls through to the normal teardown.
    if (status == 0) {
        // The page's frames run the game from here on.
        run.release();
        return 0;
    }
#endif
    // The hook points into the run, which dies when main returns, so it is taken off first.
    host.setFrameHook(nullptr);
    run->capture.release();
    // Settings are written before the status is looked at, so a run that ended badly keeps them
    // too.
    UserDefault::getInstance()->flush();
    if (status != 0) {
        return status;
    }
    // The driver is null without a script, and also when the pictures failed before it was made.
    // One awaited text that never showed is enough for a status of 1.
    if (!run->started || (run->driver && run->driver->getFailureCount() > 0)) {
        return 1;
    }
    return 0;
}
