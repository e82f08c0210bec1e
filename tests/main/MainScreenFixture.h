#pragma once

#include "BoardTestSupport.h"
#include "FreshDataCenter.h"
#include "ScreenFixture.h"

#include "engine/KeypadDispatcher.h"
#include "engine/UserDefault.h"
#include "main/GameDirector.h"
#include "main/GamePreviewViewCell.h"
#include "net/GameDataCenter.h"
#include "net/JSONParser.h"
#include "ui/GameAlertCenter.h"
#include "ui/UFOView.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The main screen as the first scene, the shared data centre on a store of
// its own, everything reaching it through the test host as a real host's
// events would.
class MainScreenFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        fresh = std::make_unique<FreshDataCenter>("glyphmoor-main");
        center = fresh->get();
        GameAlertCenter::sharedGameAlertCenter()->getListeners()->removeAllObjects();
    }
    void TearDown() override {
        fresh.reset();
        ScreenFixture::TearDown();
    }

    // Launch: the main screen runs and asks for the socket.
    GameDirector* launch() {
        Scene* scene = GameDirector::scene();
        Director::getInstance()->runWithScene(scene);
        step(0);
        main = static_cast<GameDirector*>(scene->getChildren().front().get());
        return main;
    }

    void storeUser(const std::string& id, const std::string& name) {
        UserDefault::getInstance()->setStringForKey(kLocalUserInfoKey, boardtest::player(id, name));
    }

    // The last message sent of a kind, or "".
    std::string lastSentOfType(const std::string& type) const {
        auto texts = host.textsOf("sendMessage");
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if (it->find("\"type\":\"" + type + "\"") != std::string::npos) {
                return *it;
            }
        }
        return "";
    }
    static uint32_t idOf(const std::string& message) {
        size_t at = message.rfind("\"msg_id\":");
        return at == std::string::npos ? 0
                                       : static_cast<uint32_t>(std::stoul(message.substr(at + 9)));
    }
    // The server answers the last request of `type` with these members.
    void reply(const std::string& type, const std::string& members) {
        std::string request = lastSentOfType(type);
        ASSERT_FALSE(request.empty()) << "no " << type << " request";
        host.receiveMessage(R"({"msg_id":)" + std::to_string(idOf(request)) + R"(,"type":")" +
                            type + "\"," + members + "}");
        step(0);
    }
    void push(const std::string& type, const std::string& match) {
        host.receiveMessage(R"({"msg_id":-1,"type":")" + type + R"(","push_id":"p1","match":)" +
                            match + "}");
        step(0);
    }
    // Signs "me" in and answers the list request with `matches`.
    void signInWith(const std::string& matches) {
        storeUser("me", "Ann");
        launch();
        host.openSocket();
        reply("user_login", R"("status":"ok","msg":"","user":)" + boardtest::player("me", "Ann"));
        reply("get_matches", R"("status":"ok","msg":"","matches":[)" + matches + "]");
        host.clearCalls();
    }

public:
    static std::string matchWithID(const std::string& id, const std::string& extra = "") {
        std::string text = boardtest::matchText(boardtest::stats(boardtest::kNeutral), extra);
        text.replace(text.find("\"m1\""), 4, "\"" + id + "\"");
        return text;
    }

protected:
    // Opponent names of the match rows, top row first.
    std::vector<std::string> rowsFromTop() const {
        std::vector<std::pair<float, std::string>> rows;
        for (const auto& child : main->getScrollView()->getContainer()->getChildren()) {
            if (auto* row = dynamic_cast<GamePreviewViewCell*>(child.get())) {
                std::string id =
                    row->getMatchDirector()
                        ? row->getMatchDirector()->getGameMatch()->getMatchID()->getText()
                        : "?";
                rows.emplace_back(row->getPosition().y, id);
            }
        }
        std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
        std::vector<std::string> ids;
        for (auto& row : rows) {
            ids.push_back(row.second);
        }
        return ids;
    }
    // The row showing match `id`, or null.
    GamePreviewViewCell* rowFor(const std::string& id) const {
        for (const auto& child : main->getScrollView()->getContainer()->getChildren()) {
            auto* row = dynamic_cast<GamePreviewViewCell*>(child.get());
            if (row && row->getMatchDirector() &&
                row->getMatchDirector()->getGameMatch()->getMatchID()->isEqualToText(id)) {
                return row;
            }
        }
        return nullptr;
    }
    std::vector<std::string> floatingTexts() const { return floatingTextsOn(main); }
    static std::vector<std::string> floatingTextsOn(const Node* layer) {
        std::vector<std::string> texts;
        for (const auto& child : layer->getChildren()) {
            auto* bubble = dynamic_cast<UFOView*>(child.get());
            if (bubble && bubble->isVisible()) {
                texts.push_back(bubble->getLabel()->getString());
            }
        }
        return texts;
    }
    // A press on a list row, at a point of its row on the screen.
    void pressRow(uint32_t index, double held = 0.1) { tap(rowOnScreen(index), held); }
    Point rowOnScreen(uint32_t index) const {
        Point inList{360, 240.0f * static_cast<float>(index) + 120};
        return main->getScrollView()->getContainer()->convertToWorldSpace(inList);
    }
    // A finger held on a row for `seconds`, moving a little every frame
    // when `wiggle`, then lifted.
    void holdRow(uint32_t index, double seconds, bool wiggle) {
        Point at = rowOnScreen(index);
        touches()->touchesBegan(1, at);
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            step(1.0 / 60);
            if (wiggle) {
                touches()->touchesMoved(1, Point{at.x + static_cast<float>(i % 3), at.y});
            }
        }
        touches()->touchesEnded(1, at);
        step(0);
    }
    // The socket drops and comes back; the server answers the sign-in and
    // the list request with `matches`.
    void reconnectWith(const std::string& matches) {
        host.closeSocket();
        host.openSocket();
        reply("user_login", R"("status":"ok","msg":"","user":)" + boardtest::player("me", "Ann"));
        reply("get_matches", R"("status":"ok","msg":"","matches":[)" + matches + "]");
    }
    // The alerts shown so far with this uid, or with this uid and the match
    // named after it ("match_manage_input_view:F").
    size_t alertsShown(const std::string& uid) const {
        size_t count = 0;
        for (const std::string& alert : host.textsOf("showAlertView")) {
            const std::string start = R"({"uuid":")" + uid;
            bool shown = alert.rfind(start + "\"", 0) == 0 || alert.rfind(start + ":", 0) == 0;
            count += shown ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<FreshDataCenter> fresh;
    GameDataCenter* center = nullptr;
    GameDirector* main = nullptr;
};
