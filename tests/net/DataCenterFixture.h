/*
 * Sets up a data centre with its own store, a host that records calls, and a log of announcements
 * for tests to compare with. Messages go in through host.receiveMessage, what the centre sends is
 * read back with sent, and what it announces lands in posted. Tests usually call signIn first,
 * which empties both records so that later checks see just their own traffic.
 */
#pragma once

#include "FreshDataCenter.h"

#include "engine/AutoreleasePool.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "host/TestHost.h"
#include "model/GameMatch.h"
#include "net/GameDataCenter.h"
#include "net/JSONParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The shared data centre driven only as a host would drive it: through a
// TestHost and the native entry points. Every announcement is recorded.
class DataCenterFixture : public testing::Test {
protected:
    // Holds a reference to the announced object, so a test can still examine it after the
    // announcement is over.
    struct Posted {
        std::string name;
        RefPtr<Ref> object;
    };

    void SetUp() override {
        host.install();
        fresh = std::make_unique<FreshDataCenter>("glyphmoor-store");
        center = fresh->get();
        for (const char* name : kAnnounced) {
            NotificationCenter::getInstance()->addObserver(this, name, [this, name](Ref* object) {
                posted.push_back(Posted{name, object});
            });
        }
    }

    void TearDown() override {
        // The observers capture this fixture, so they are removed before the centre is torn down
        // and the fixture goes away.
        NotificationCenter::getInstance()->removeAllObservers(this);
        fresh.reset();
    }

    // Signs in through a real login reply.
    GameUser* signIn(const std::string& id = "me", const std::string& name = "Ann") {
        // The reply must repeat the id of the request, since that is how the centre pairs the two.
        uint32_t msgID = center->loginWithUserName(String::create(name));
        host.receiveMessage(R"({"msg_id":)" + std::to_string(msgID) +
                            R"(,"type":"user_login","status":"ok","msg":"","user":)" +
                            user(id, name) + "}");
        posted.clear();
        host.clearCalls();
        return center->getCurrentUser();
    }

    static std::string user(const std::string& id, const std::string& name) {
        return R"({"user_id":")" + id + R"(","user_data":{"nickname":")" + name + R"("}})";
    }

    // A two-player match dictionary, me first unless told otherwise.
    static std::string match(const std::string& extraData = "", bool meFirst = true) {
        std::string players = meFirst ? user("me", "Ann") + "," + user("you", "Bo")
                                      : user("you", "Bo") + "," + user("me", "Ann");
        // extraData continues the match_data object, so it starts with a comma when not empty, as
        // in ,"last_player":"you". The match is always "m1".
        return R"({"match_id":"m1","players":[)" + players +
               R"(],"match_data":{"letters":"ABCDEFGHIKLMNOPRSTUVWYABC")" + extraData + "}}";
    }

    std::vector<std::string> sent() const { return host.textsOf("sendMessage"); }
    std::string lastSent() const {
        auto texts = sent();
        return texts.empty() ? "" : texts.back();
    }
    std::vector<std::string> postedNames() const {
        std::vector<std::string> names;
        for (const Posted& p : posted) {
            names.push_back(p.name);
        }
        return names;
    }
    // The index must be within the pending list, and the cast is not checked.
    GameMessage* pending(size_t index) const {
        return static_cast<GameMessage*>(center->getPendingMessages()->objectAtIndex(index));
    }

    // An announcement missing from this list is not recorded, so an empty posted speaks for these
    // names alone.
    static constexpr const char* kAnnounced[] = {
        kGameDataCenterDidOpenNotification,
        kGameDataCenterDidCloseNotification,
        kGameDataCenterDidFinishRequestNotification,
        kGameDataCenterDidRecvServerUpdateMatchNotification,
        kGameDataCenterDidRecvServerJoinMatchNotification,
        kGameDataCenterDidRecvServerInvitedMatchNotification,
        kGameDataCenterDidRecvServerLeaveMatchNotification,
        kGameDataCenterDidRecvMoveReminderNotification,
    };

    // Declared first so that it is destroyed last, after the recorded objects, the centre and the
    // host.
    AutoreleasePool pool;
    TestHost host;
    std::unique_ptr<FreshDataCenter> fresh;
    GameDataCenter* center = nullptr;
    std::vector<Posted> posted;
};
