#pragma once

#include "engine/UserDefault.h"
#include "net/GameDataCenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// The shared data centre as a fresh start would have it, on a settings
// store of the running test's own (removed again by the destructor).
class FreshDataCenter {
public:
    explicit FreshDataCenter(const std::string& prefix)
        : storePath(std::filesystem::temp_directory_path() /
                    (prefix + "-" + std::to_string(::getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove(storePath);
        UserDefault::getInstance()->setFilePath(storePath.string());
        center = GameDataCenter::sharedGameDataCenter();
        // Whatever an earlier test in this process left behind.
        center->getPendingMessages()->removeAllObjects();
        center->setCurrentUser(nullptr);
        center->setOpps(nullptr);
        center->loadLocalOpps();
        center->getWebSocketClient()->setConnected(false);
        center->setIsInForground(true);
    }
    ~FreshDataCenter() {
        center->setCurrentUser(nullptr);
        center->getPendingMessages()->removeAllObjects();
        center->getWebSocketClient()->setConnected(false);
        std::filesystem::remove(storePath);
    }
    FreshDataCenter(const FreshDataCenter&) = delete;
    FreshDataCenter& operator=(const FreshDataCenter&) = delete;

    GameDataCenter* get() const { return center; }

    const std::filesystem::path storePath;

private:
    GameDataCenter* center = nullptr;
};
