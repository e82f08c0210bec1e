// The end-of-turn animation of a real board, frame by frame: a four-letter
// word is tapped and submitted, then frames of 1/60 s run until the creature
// has crossed the word and the score panel has gone (about 4.8 s). Reports
// the longest frame and the median one, headless and drawn off screen by
// SDL's software renderer at 405 x 720 and 720 x 1280, and the longest
// frame of the first turn apart (it opens fonts and renders texts anew),
// also as "ratio" lines against the 1/60 s frame.
//
//   SDL_VIDEODRIVER=dummy bench_turn

#include "BenchRatios.h"

#include "board/MatchDirector.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlOffscreen.h"
#include "host/TestHost.h"
#include "model/GameMatch.h"
#include "model/GameUser.h"
#include "net/GameDataCenter.h"
#include "net/JSONParser.h"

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

// CATS on tiles 0-3: three neutral tiles and one of the opponent's.
constexpr const char* kMatch =
    R"({"match_id":"m1","players":[{"user_id":"me","user_data":{"nickname":"Ann"}},)"
    R"({"user_id":"you","user_data":{"nickname":"Bo"}}],"match_data":{)"
    R"("letters":"CATSDOGEEEEEEEEEEEEEEEEEE","letter_stats":)"
    R"([0,0,0,3,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})";
constexpr Point kSubmit{660, 1230};
constexpr double kFrame = 1.0 / 60;

TestClock benchClock;
// The longest frame of the first turn, by window size, for the lines after
// the table.
std::map<std::string, double> firstTurnLongest;

bool setUpGame(TestHost& host) {
    Director::reset();
    SpriteFrameCache::removeSpriteFrames();
    Director* director = Director::getInstance();
    director->setClock(&benchClock);
    director->setDesignResolutionSize(720, 1280);
    std::string resources = std::getenv("GLYPHMOOR_RESOURCES") ? std::getenv("GLYPHMOOR_RESOURCES")
                                                               : GLYPHMOOR_RESOURCE_DIR;
    FileUtils::getInstance()->setSearchPaths({resources, resources + "/words"});
    for (const char* sheet : {"glyphmoorsprites.plist", "letter_gray.plist", "letter_sky.plist",
                              "letter_blue.plist", "letter_orange.plist", "letter_red.plist"}) {
        if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) {
            return false;
        }
    }
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    center->getPendingMessages()->removeAllObjects();
    GameUser* me = GameUser::create();
    me->setUserUUID(String::create("me"));
    me->setUserName(String::create("Ann"));
    center->setCurrentUser(me);
    center->getWebSocketClient()->setConnected(true);
    center->setIsInForground(true);
    host.install();
    return true;
}

void tap(Point at) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan(1, at);
    Director::getInstance()->stepFrame(0.05);
    touches->touchesEnded(1, at);
    Director::getInstance()->stepFrame(0);
}

// Milliseconds of each frame of one turn's animation.
std::vector<double> playOneTurn() {
    Director* director = Director::getInstance();
    GameMatch* match =
        GameMatch::matchWithMatchInfo(JSONParser::parserData(kMatch)->getDictionaryObject());
    RefPtr<MatchDirector> board = MatchDirector::create();
    board->setupWithGameMatch(match);
    director->pushScene(board->getScene());
    director->stepFrame(0);
    for (int tile : {0, 1, 2, 3}) {
        tap(board->boardPlaceOf(tile));
    }
    for (int i = 0; i < 24; ++i) {
        director->stepFrame(kFrame);
    }
    tap(kSubmit);
    std::vector<double> frames;
    while (board->getIsEating() && frames.size() < 1200) {
        auto start = std::chrono::steady_clock::now();
        director->stepFrame(kFrame);
        auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    director->popScene();
    director->stepFrame(0);
    GameDataCenter::sharedGameDataCenter()->getPendingMessages()->removeAllObjects();
    return frames;
}

// scale 0: headless.
void turnFrames(benchmark::State& state, float scale, const char* size) {
    TestHost host;
    if (!setUpGame(host)) {
        state.SkipWithError("no generated sheets");
        return;
    }
    std::unique_ptr<SdlOffscreen> offscreen;
    if (scale > 0) {
        auto made = SdlOffscreen::create(scale, false);
        if (!made) {
            state.SkipWithError(made.getError().c_str());
            return;
        }
        offscreen = std::move(*made);
    }
    // The first turn also opens fonts and renders texts for the first time;
    // the later ones show the animation itself.
    std::vector<double> first;
    std::vector<double> later;
    for (auto _ : state) {
        std::vector<double> frames = playOneTurn();
        std::vector<double>& into = first.empty() ? first : later;
        into.insert(into.end(), frames.begin(), frames.end());
    }
    if (first.empty() || later.empty()) {
        state.SkipWithError("the turn did not animate");
        return;
    }
    std::sort(later.begin(), later.end());
    state.counters["frames"] = static_cast<double>(first.size());
    state.counters["first_turn_longest_ms"] = *std::max_element(first.begin(), first.end());
    if (scale > 0) {
        firstTurnLongest[size] = state.counters["first_turn_longest_ms"];
    }
    state.counters["longest_ms"] = later.back();
    state.counters["median_ms"] = later[later.size() / 2];
    offscreen.reset();
    GameDataCenter::sharedGameDataCenter()->setCurrentUser(nullptr);
    GameDataCenter::sharedGameDataCenter()->getWebSocketClient()->setConnected(false);
    Director::reset();
}

void TurnHeadless(benchmark::State& state) {
    turnFrames(state, 0, "headless");
}
void TurnOffscreen405x720(benchmark::State& state) {
    turnFrames(state, 405.0f / 720.0f, "405x720");
}
void TurnOffscreen720x1280(benchmark::State& state) {
    turnFrames(state, 1.0f, "720x1280");
}

BENCHMARK(TurnHeadless)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TurnOffscreen405x720)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TurnOffscreen720x1280)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A settings store of its own, so the run never touches a player's.
    std::filesystem::path store = std::filesystem::temp_directory_path() /
                                  ("glyphmoor-bench-turn-" + std::to_string(::getpid()) + ".xml");
    UserDefault::getInstance()->setFilePath(store.string());
    int status = runWithRatios(
        argc, argv,
        {{"TurnOffscreen405x720/iterations:5", "TurnHeadless/iterations:5"},
         {"TurnOffscreen720x1280/iterations:5", "TurnOffscreen405x720/iterations:5"}});
    for (const auto& [size, longest] : firstTurnLongest) {
        std::printf("ratio turn_first_longest_%s_vs_frame = %.2f\n", size.c_str(),
                    longest / (1000.0 / 60));
        std::printf("first turn, longest frame at %s = %.2f ms (aim <= 16.7 ms)\n", size.c_str(),
                    longest);
    }
    std::filesystem::remove(store);
    SDL_Quit();
    return status;
}
