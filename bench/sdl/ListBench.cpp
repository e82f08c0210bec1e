// The main screen's list of matches at 5, 50 and 500 rows, at 405 x 720:
// the frame that takes in the server's list, a frame of a finger dragging
// the list, and a frame where nothing happens. Each is the median of
// several, headless and drawn off screen by SDL's software renderer.
// Prints "ratio NAME = X" lines of 500 rows against 50, and the absolute
// milliseconds beside the aims.
//
//   SDL_VIDEODRIVER=dummy bench_list

#include "engine/AutoreleasePool.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlOffscreen.h"
#include "host/TestHost.h"
#include "main/GameDirector.h"
#include "net/GameDataCenter.h"
#include "net/GameDataCenterNotifications.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;
// About 16.67 ms. The ratios "vs_frame" divide by it, so 1.00 means that the work fills a whole
// frame at 60 a second.
constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr int kMeasuredFrames = 120;

// The director is given its address by each MainScreen, so it lives as long as the program.
TestClock benchClock;

// A player as JSON. The strings go in unescaped, so they must hold no quotes or backslashes.
std::string player(const std::string& id, const std::string& name) {
    return R"({"user_id":")" + id + R"(","user_data":{"nickname":")" + name + R"("}})";
}

// The matches joined by commas, without the brackets around them, which measure() adds. The ids
// are numbered, m0 against o0, m1 against o1, so no two rows share a match or an opponent.
std::string matchList(int count) {
    // Appended piece by piece: one long expression of temporaries trips a
    // false compiler warning.
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        out += i > 0 ? "," : "";
        out += R"({"match_id":"m)";
        out += n;
        out += R"(","players":[)";
        out += player("me", "Ann");
        out += ',';
        out += player("o" + n, "Bo" + n);
        out += R"(],"match_data":{"letters":"CATSDOGEEEEEEEEEEEEEEEEEE","letter_stats":)"
               R"([0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})";
    }
    return out;
}

// Runs the work once. The clock is a steady one, so a change of the system time cannot distort the
// result.
double millisecondsOf(auto&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Takes a copy, so sorting leaves the caller's order alone. With an even count it is the upper of
// the two middle values: of 120, the one at index 60. A few slow frames hardly move it, as they
// would an average.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The main screen signed in, its list request waiting for the answer.
class MainScreen {
public:
    // Launches share one process, so what the last one left in the singletons is cleared first.
    // The stored user, the sprite sheets and the host have to be in place before the scene is
    // made.
    explicit MainScreen(bool drawn) {
        Director::reset();
        SpriteFrameCache::removeSpriteFrames();
        Director* director = Director::getInstance();
        director->setClock(&benchClock);
        director->setDesignResolutionSize(720, 1280);
        // The environment can point the run at other resources; otherwise the directory set at
        // build time is used.
        const char* given = std::getenv("GLYPHMOOR_RESOURCES");
        std::string resources = given ? given : GLYPHMOOR_RESOURCE_DIR;
        FileUtils::getInstance()->setSearchPaths({resources, resources + "/words"});
        for (const char* sheet : {"glyphmoorsprites.plist", "letter_gray.plist", "letter_sky.plist",
                                  "letter_blue.plist", "letter_orange.plist", "letter_red.plist"}) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
        center->getPendingMessages()->removeAllObjects();
        center->setCurrentUser(nullptr);
        center->getWebSocketClient()->setConnected(false);
        center->setIsInForground(true);
        UserDefault::getInstance()->setStringForKey(kLocalUserInfoKey, player("me", "Ann"));
        host.install();
        if (drawn) {
            // The scale is 405 / 720 = 0.5625, which takes the 720 x 1280 design to 405 x 720.
            auto made = SdlOffscreen::create(405.0f / 720.0f, false);
            if (!made) {
                std::fprintf(stderr, "bench_list: %s\n", made.getError().c_str());
                std::exit(1);
            }
            offscreen = std::move(*made);
        }
        Scene* scene = GameDirector::scene();
        director->runWithScene(scene);
        // Steps of zero seconds let the screen handle one event before the next arrives, without
        // moving time on: first the scene starts, then the socket opens, then the login is
        // answered.
        director->stepFrame(0);
        host.openSocket();
        director->stepFrame(0);
        reply("user_login", R"("status":"ok","msg":"","user":)" + player("me", "Ann"));
        director->stepFrame(0);
    }
    ~MainScreen() {
        GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
        center->setCurrentUser(nullptr);
        center->getPendingMessages()->removeAllObjects();
        center->getWebSocketClient()->setConnected(false);
        // The director is reset while the offscreen target still exists; the target goes after it.
        Director::reset();
        offscreen.reset();
    }

    // The server answers the last request of `type`.
    void reply(const std::string& type, const std::string& members) {
        // The loop does not stop at a match, so a later request of the type replaces an earlier
        // one.
        std::string request;
        for (const std::string& text : host.textsOf("sendMessage")) {
            if (text.find("\"type\":\"" + type + "\"") != std::string::npos) {
                request = text;
            }
        }
        // The 9 is the length of "msg_id": with its quotes and colon. From "msg_id":12, the digits
        // 12 are read, and reading stops at the comma. If no request was found the id is 0.
        size_t at = request.rfind("\"msg_id\":");
        std::string id =
            at == std::string::npos ? "0" : std::to_string(std::stoul(request.substr(at + 9)));
        // The members are raw JSON without braces and must not be empty, since a comma is put
        // before them.
        host.receiveMessage(R"({"msg_id":)" + id + R"(,"type":")" + type + "\"," + members + "}");
    }

    TestHost host;
    std::unique_ptr<SdlOffscreen> offscreen;
};

// Medians in milliseconds. The one for takeIn is over launches, the other two are over the frames
// of one launch.
struct Figures {
    double takeIn = 0;
    double drag = 0;
    double idle = 0;
};

Figures measure(bool drawn, int rows, int launches) {
    Director* director = Director::getInstance();
    std::vector<double> takeIns;
    std::vector<double> drags;
    std::vector<double> idles;
    // Built once, outside the timed work.
    std::string list = R"("status":"ok","msg":"","matches":[)" + matchList(rows) + "]";
    for (int launch = 0; launch < launches; ++launch) {
        // Declared before the screen, so it is destroyed after it.
        AutoreleasePool pool;
        MainScreen screen(drawn);
        screen.reply("get_matches", list);
        // Only the step is timed, not the delivery of the reply before it. A launch gives one such
        // sample, which is why there are several launches.
        takeIns.push_back(millisecondsOf([&] { director->stepFrame(kFrame); }));
        // One second of frames, so that what the new list set going can settle before idle frames
        // are timed.
        for (int i = 0; i < 60; ++i) {
            director->stepFrame(kFrame);
        }
        // Earlier launches serve the take-in figure alone. The last one also gives 120 idle and
        // 120 drag frames.
        if (launch + 1 < launches) {
            continue;
        }
        for (int i = 0; i < kMeasuredFrames; ++i) {
            idles.push_back(millisecondsOf([&] { director->stepFrame(kFrame); }));
        }
        // A finger goes down on the list and moves up and down, a little
        // each frame, never far enough to reach its ends.
        TouchDispatcher* touches = director->getTouchDispatcher();
        Point at{360, 640};
        touches->touchesBegan(1, at);
        director->stepFrame(kFrame);
        for (int i = 0; i < kMeasuredFrames; ++i) {
            // Twenty frames of 6 go from 640 up to 760 and the next twenty go back to 640. The 120
            // frames make three such rounds and end where they began.
            at.y += (i / 20) % 2 == 0 ? 6 : -6;
            // The move and the frame after it are timed together, as the cost of a drag may fall
            // in either. The frames of the press and the release stay out of the figures.
            drags.push_back(millisecondsOf([&] {
                touches->touchesMoved(1, at);
                director->stepFrame(kFrame);
            }));
        }
        touches->touchesEnded(1, at);
        director->stepFrame(kFrame);
    }
    return {median(takeIns), median(drags), median(idles)};
}

void printRatio(const char* name, double value) {
    std::printf("ratio %s = %.2f\n", name, value);
}

} // namespace

int main() {
    // The last argument of 0 keeps a driver that the caller has already set.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The process id keeps runs at the same time from sharing a store. The path is set before the
    // first MainScreen, which writes its test user there and not to the default file.
    std::filesystem::path store = std::filesystem::temp_directory_path() /
                                  ("glyphmoor-bench-list-" + std::to_string(::getpid()) + ".xml");
    UserDefault::getInstance()->setFilePath(store.string());
    for (bool drawn : {false, true}) {
        const char* mode = drawn ? "sdl_405x720" : "headless";
        std::map<int, Figures> figures;
        for (int rows : {5, 50, 500}) {
            // With 500 rows the take-in median is over 5 launches instead of 9. The idle and drag
            // medians have the same number of frames at any size.
            figures[rows] = measure(drawn, rows, rows == 500 ? 5 : 9);
            std::printf(
                "%-12s %3d rows: take in %8.3f ms, drag frame %7.3f ms, idle frame %7.3f ms\n",
                mode, rows, figures[rows].takeIn, figures[rows].drag, figures[rows].idle);
        }
        // The 5-row figures are printed above but enter no ratio.
        const Figures& small = figures[50];
        const Figures& large = figures[500];
        std::string suffix = drawn ? "" : "_headless";
        // If 50 rows took 2 ms and 500 took 20 ms this would print 10.00, growth in step with the
        // rows; the aim below allows 12.
        printRatio(("list_take_in_500_vs_50" + suffix).c_str(), large.takeIn / small.takeIn);
        printRatio(("list_drag_500_vs_50" + suffix).c_str(), large.drag / small.drag);
        printRatio(("list_idle_500_vs_50" + suffix).c_str(), large.idle / small.idle);
        printRatio(("list_take_in_500_vs_frame" + suffix).c_str(), large.takeIn / kFrameBudgetMs);
        printRatio(("list_drag_500_vs_frame" + suffix).c_str(), large.drag / kFrameBudgetMs);
        std::printf(
            "%s: take in 500 = %.2f ms (aim <= %.1f ms, <= 12x 50 rows), drag 500 = %.2f ms "
            "(aim <= 1.5x 50 rows), idle 500 = %.3f ms (aim: as at 50 rows)\n",
            mode, large.takeIn, kFrameBudgetMs, large.drag, large.idle);
    }
    std::filesystem::remove(store);
    // By now the screens are gone, as they are local to measure().
    SDL_Quit();
    return 0;
}
