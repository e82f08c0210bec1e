#pragma once

#include "FreshDataCenter.h"
#include "ScreenFixture.h"

#include "engine/Layer.h"
#include "engine/UserDefault.h"
#include "model/GameUser.h"
#include "net/GameDataCenter.h"
#include "ui/UFOView.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A secondary screen pushed over a plain bottom scene, with the shared data
// centre on a store of its own and reached only through the test host.
class SecondaryScreenFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        fresh = std::make_unique<FreshDataCenter>("glyphmoor-screens");
        center = fresh->get();
        bottom = Layer::create();
        runWith(bottom);
    }

    void TearDown() override {
        fresh.reset();
        ScreenFixture::TearDown();
    }

    // The socket opens and "Ann" signs in through a real login reply.
    void signIn(const std::string& id = "me", const std::string& name = "Ann") {
        host.openSocket();
        uint32_t msgID = center->loginWithUserName(String::create(name));
        host.receiveMessage(R"({"msg_id":)" + std::to_string(msgID) +
                            R"(,"type":"user_login","status":"ok","msg":"","user":)" +
                            userText(id, name) + "}");
        ASSERT_NE(center->getCurrentUser(), nullptr);
        host.clearCalls();
    }

    static std::string userText(const std::string& id, const std::string& name) {
        return R"({"user_id":")" + id + R"(","user_data":{"nickname":")" + name + R"("}})";
    }

    // Recent opponents as the store keeps them, the first listed newest.
    void storeOpponents(const std::vector<std::string>& names) {
        std::string text = "[";
        for (const std::string& name : names) {
            if (text.size() > 1) {
                text += ',';
            }
            text += userText("id-" + name, name);
        }
        text += ']';
        UserDefault::getInstance()->setStringForKey("kLocalOppsInfoKey", text);
        center->setOpps(nullptr);
        center->loadLocalOpps();
    }

    // Pushes `scene` over the bottom one, as the main screen does.
    void push(Scene* scene) {
        Director::getInstance()->pushScene(scene);
        step(0);
    }

    // The back key, as the device sends it.
    void pressBackKey() {
        Director::getInstance()->getKeypadDispatcher()->keyBack();
        step(0);
    }

    // The centre of `node` on the screen, whatever its anchor.
    static Point centreOf(const Node* node) {
        Size size = node->getContentSize();
        return node->convertToWorldSpace(Point{size.width / 2, size.height / 2});
    }
    void tapNode(const Node* node) { tap(centreOf(node)); }

    // The texts of the floating messages on `layer`.
    static std::vector<std::string> floatingMessages(const Node* layer) {
        std::vector<std::string> texts;
        for (const RefPtr<Node>& child : layer->getChildren()) {
            if (auto* bubble = dynamic_cast<UFOView*>(child.get())) {
                texts.push_back(bubble->getLabel()->getString());
            }
        }
        return texts;
    }

    // The bottom scene is running again after the 0.3 s slide.
    bool backAtBottom() {
        wait(0.35);
        return Director::getInstance()->getSceneCount() == 1 &&
               !Director::getInstance()->isInTransition() &&
               Director::getInstance()->getRunningScene() == bottom->getParent();
    }

    std::vector<std::string> sent() const { return host.textsOf("sendMessage"); }
    std::vector<std::string> events() const { return host.textsOf("tracEvent"); }
    std::vector<std::string> adStates() const { return host.textsOf("setShowAdViewState"); }

    std::unique_ptr<FreshDataCenter> fresh;
    GameDataCenter* center = nullptr;
    Layer* bottom = nullptr;
};
