#pragma once

// The practice opponent: one player that keeps an automatic match open so a
// lone player always finds someone, plays every match it is in at its level
// shortly after its turn comes, once an opponent has joined (not before the
// player has seen the board), and removes matches that ended.
// It reconnects by itself and sends an unanswered turn again.

#include "BotConnection.h"
#include "BotLoop.h"
#include "ClientMatch.h"
#include "CommonWords.h"
#include "PracticeLevel.h"
#include "WordFinder.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>

struct PracticeSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 7341;
    BotTls tls;
    std::string identityPath; // where the bot's user id and key are kept
    std::string nickname = "Practice Bot";
    std::chrono::milliseconds thinkTime{800};
    // Automatic matches the bot may have waiting or running at once.
    size_t maxMatches = 50;
    // Least time between two new matches, should two bots keep pairing up.
    std::chrono::milliseconds createSpacing{2000};
    PracticeLevel level = PracticeLevel::kMedium;
    // The ordinary words medium and easy keep to; null: word length decides.
    const CommonWords* commonWords = nullptr;
};

class PracticeBot {
public:
    PracticeBot(const PracticeSettings& settings, const WordFinder& finder, BotLoop& loop);
    ~PracticeBot();

    void start();
    // Waits for the loop's thread: call it from any other thread.
    void stop();

    // For tests: the user id once logged in (empty before).
    std::string getUserId();

private:
    struct PendingTurn {
        std::string matchId;
        std::string word;
        std::vector<int> tiles;
        ClientMatch match;
    };

    // A task on the loop after `delay`, skipped once the bot has stopped.
    void later(std::chrono::milliseconds delay, std::function<void()> task);
    void connect();
    void onOpen();
    void onMessage(const std::string& text);
    void onClose(const std::string& reason);
    void onReply(const rapidjson::Document& reply);
    void onPush(const rapidjson::Document& push);

    void loadIdentity();
    void saveIdentity();
    int64_t nextMessageId() { return ++lastMessageId; }
    void send(const std::string& text);

    void takeMatch(const ClientMatch& match);
    void keepOneMatchOpen();
    void schedule(const std::string& matchId);
    void play(const std::string& matchId);
    void sendTurn(int64_t msgId, const PendingTurn& turn);

    PracticeSettings settings;
    const WordFinder& finder;
    BotLoop& loop;
    std::mt19937 random;
    std::shared_ptr<BotConnection> connection;
    std::string userId;
    std::string key;
    bool loggedIn = false;
    bool stopping = false;
    int64_t lastMessageId = 1;
    int64_t loginId = 0;
    int64_t createId = 0;
    std::chrono::steady_clock::time_point lastCreate{};
    std::chrono::milliseconds backoff{500};
    std::map<std::string, ClientMatch> matches;
    std::map<std::string, bool> scheduled;
    std::map<int64_t, PendingTurn> pendingTurns; // by the msg_id they went out with
    std::mutex idMutex;
    std::string publishedId;
    // Callbacks hold it weakly: once it is gone they do nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
