#pragma once

#include "BoardTestSupport.h"
#include "FreshDataCenter.h"
#include "ScreenFixture.h"

#include "engine/Audio.h"
#include "engine/Layer.h"
#include "model/GameMatch.h"
#include "net/GameDataCenter.h"
#include "net/JSONParser.h"
#include "ui/GameAlertCenter.h"

#include <memory>
#include <string>
#include <vector>

// A board on the stage above a stand-in main screen, "me" signed in (and
// stored, as a login leaves it) and the socket open, on a settings store of
// the test's own, driven by touches at design coordinates and the test clock.
class BoardScreenFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        fresh = std::make_unique<FreshDataCenter>("glyphmoor-board");
        center = fresh->get();
        GameUser* me = GameUser::create();
        me->setUserUUID(String::create("me"));
        me->setUserName(String::create("Ann"));
        center->setCurrentUser(me);
        UserDefault::getInstance()->setStringForKey(kLocalUserInfoKey,
                                                    JSONParser::textOfObject(me->userInfo()));
        center->getWebSocketClient()->setConnected(true);
        center->setIsInForground(true);
        GameAlertCenter::sharedGameAlertCenter()->getListeners()->removeAllObjects();
        mainScreen = Layer::create();
        runWith(mainScreen);
    }
    void TearDown() override {
        board = nullptr;
        ScreenFixture::TearDown();
        fresh.reset();
    }

    static GameMatch* matchOf(const std::string& text) {
        return GameMatch::matchWithMatchInfo(JSONParser::parserData(text)->getDictionaryObject());
    }

    // A board for `text`, built off stage like the main screen's list does.
    MatchDirector* makeBoard(const std::string& text) {
        board = MatchDirector::create();
        board->setupWithGameMatch(matchOf(text));
        return board;
    }
    // Pushes the board's scene and lets its entrance settle.
    MatchDirector* showBoard(const std::string& text) {
        makeBoard(text);
        Director::getInstance()->pushScene(board->getScene());
        step(0);
        host.clearCalls();
        return board;
    }
    void press(Point at, double seconds) {
        touches()->touchesBegan(1, at);
        step(seconds);
        touches()->touchesEnded(1, at);
        step(0);
    }
    void drag(Point from, Point to, double seconds) {
        touches()->touchesBegan(1, from);
        int frames = static_cast<int>(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            float f = static_cast<float>(i) / static_cast<float>(frames);
            step(1.0 / 60);
            touches()->touchesMoved(
                1, Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        touches()->touchesEnded(1, to);
        step(0);
    }
    Point tileAt(int index) const { return board->boardPlaceOf(index); }
    void tapTile(int index) { tap(tileAt(index), 0.05); }

    std::vector<std::string> alerts() const { return host.textsOf("showAlertView"); }
    std::vector<std::string> sent() const { return host.textsOf("sendMessage"); }
    // The sent messages of one type ("leave_match"), in order.
    std::vector<std::string> sentOfType(const std::string& type) const;
    std::vector<std::string> floatingTexts() const;

    std::unique_ptr<FreshDataCenter> fresh;
    GameDataCenter* center = nullptr;
    Layer* mainScreen = nullptr;
    RefPtr<MatchDirector> board;
};
