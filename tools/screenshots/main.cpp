// Draws the new match, settings and About screens off screen into PNGs, as
// they look on a 720 x 1280 phone: a few recent opponents, the nickname
// panel open over the settings, floating messages over the new match screen;
// and the match list in the middle of the slide that brings a match the
// opponent has just moved in to the top.
//
//   screenshots RESOURCE_DIR OUT_DIR

#include "engine/AutoreleasePool.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlOffscreen.h"
#include "main/GameDirector.h"
#include "model/GameUser.h"
#include "net/GameDataCenter.h"
#include "net/GameDataCenterNotifications.h"
#include "net/JSONParser.h"
#include "screens/AboutView.h"
#include "screens/MatchCreateView.h"
#include "screens/MoreView.h"
#include "ui/ProgressView.h"
#include "ui/UFOView.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A match of Wren (u0) against `opponent`: `mine` tiles Wren's, `theirs`
// the opponent's, the opponent to play next.
GameMatch* listedMatch(const std::string& id, const std::string& opponent, int mine, int theirs) {
    std::string stats;
    for (int i = 0; i < 25; ++i) {
        stats += std::string(i ? "," : "") + (i < mine ? "1" : i < mine + theirs ? "3" : "0");
    }
    JSONObject* info = JSONParser::parserData(
        R"({"match_id":")" + id +
        R"(","players":[{"user_id":"u0","user_data":{"nickname":"Wren"}},)" + R"({"user_id":"o-)" +
        id + R"(","user_data":{"nickname":")" + opponent +
        R"("}}],"match_data":{"letters":"GLYPHMOORWORDSTILESANDFUN","letter_stats":[)" + stats +
        R"(],"last_player":"u0"}})");
    return GameMatch::matchWithMatchInfo(info ? info->getDictionaryObject() : nullptr);
}

// The main list with four matches; the bottom one has just had a move and
// is a third of the way up to the top.
Node* slidingList() {
    GameDirector::loadLetterSheets();
    auto* list = GameDirector::create();
    ProgressView::hiden();
    list->setShowModeView(false);
    const struct {
        const char* id;
        const char* opponent;
        int mine;
        int theirs;
    } matches[] = {
        {"m1", "Montgomery-Smythe of the Long Name", 12, 9},
        {"m2", "Tamsin", 4, 3},
        {"m3", "Ilse", 10, 11},
        {"m4", "Bram", 1, 0},
    };
    for (const auto& m : matches) {
        MatchDirector* md = MatchDirector::create();
        md->setupWithGameMatch(listedMatch(m.id, m.opponent, m.mine, m.theirs));
        list->insertMatchDirector(md);
    }
    return list;
}

void pushMove(Node*) {
    Director* director = Director::getInstance();
    director->stepFrame(0.5); // the list has scrolled to its top
    GameMatch* moved = listedMatch("m1", "Montgomery-Smythe of the Long Name", 12, 10);
    moved->setLastPlayerID(String::create("o-m1"));
    NotificationCenter::getInstance()->postNotification(
        kGameDataCenterDidRecvServerUpdateMatchNotification, moved);
    director->stepFrame(0.1);
}

struct Shot {
    const char* file;
    std::function<Node*()> screen;
    // What the player does once the screen is up; may be empty.
    std::function<void(Node*)> then = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots RESOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const std::string resources = argv[1];
    const std::filesystem::path out = argv[2];
    AutoreleasePool pool;
    TestClock clock;
    Director* director = Director::getInstance();
    director->setClock(&clock);
    director->setDesignResolutionSize(720, 1280);
    FileUtils::getInstance()->setSearchPaths({resources, resources + "/words"});

    std::error_code made;
    std::filesystem::create_directories(out, made);
    auto drawn = SdlOffscreen::create(1.0f, false);
    if (!drawn) {
        std::fprintf(stderr, "no off-screen picture: %s\n", drawn.getError().c_str());
        return 1;
    }
    std::unique_ptr<SdlOffscreen> offscreen = std::move(*drawn);
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile("glyphmoorsprites.plist")) {
        std::fprintf(stderr, "%s\n", SpriteFrameCache::getInstance()->getLastError().c_str());
        return 1;
    }

    // A store of its own, so the shots never touch a player's settings.
    const std::filesystem::path store = out / "screenshots-store.xml";
    std::filesystem::remove(store);
    UserDefault::getInstance()->setFilePath(store.string());
    GameDataCenter* center = GameDataCenter::sharedGameDataCenter();
    JSONObject* opponents =
        JSONParser::parserData(R"([{"user_id":"u1","user_data":{"nickname":"Marlow"}},)"
                               R"({"user_id":"u2","user_data":{"nickname":"Tamsin"}},)"
                               R"({"user_id":"u3","user_data":{"nickname":"Ilse"}},)"
                               R"({"user_id":"u4","user_data":{"nickname":"Bram"}}])");
    center->setOpps(opponents ? opponents->getArrayObject() : nullptr);
    GameUser* player = GameUser::create();
    player->setUserUUID(String::create("u0"));
    player->setUserName(String::create("Wren"));
    center->setCurrentUser(player);

    const std::vector<Shot> shots = {
        {"match_create.png", [] { return MatchCreateView::create(); }},
        {"more.png", [] { return MoreView::create(); }},
        {"more_nickname.png", [] { return MoreView::create(); },
         [](Node* view) { static_cast<MoreView*>(view)->modifyUserNameBtnPress(view); }},
        {"about.png", [] { return AboutView::create(); }},
        {"list-sliding.png", slidingList, pushMove},
        // Bubbles at the top edge, with a word and a name too long for a line.
        {"floating_message.png", [] { return MatchCreateView::create(); },
         [director](Node* view) {
             Size size = director->getVisibleSize();
             showFloatingMessage(view, "You Played CHLOROFLUOROCARBONS",
                                 Point{180, size.height - 90}, 10);
             showFloatingMessage(view, "Montgomery-Smythe joined this match\n",
                                 Point{size.width - 180, size.height / 2}, 10);
             for (int frame = 0; frame < 54; ++frame) {
                 director->stepFrame(1.0 / 60); // settled at full size
             }
         }},
    };
    int failures = 0;
    for (const Shot& shot : shots) {
        Scene* scene = Scene::create();
        Node* screen = shot.screen();
        scene->addChild(screen);
        director->runWithScene(scene);
        director->stepFrame(1.0 / 60);
        if (shot.then) {
            shot.then(screen);
            director->stepFrame(1.0 / 60);
        }
        offscreen->draw();
        const std::string path = (out / shot.file).string();
        if (Outcome saved = offscreen->savePng(path)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "%s\n", saved.getError().c_str());
            ++failures;
        }
    }
    Director::reset();
    std::filesystem::remove(store);
    return failures == 0 ? 0 : 1;
}
