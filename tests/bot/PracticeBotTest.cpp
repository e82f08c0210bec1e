// The practice bot against the real server and the real dictionary: it
// keeps an automatic match open, moves first in it, and answers every turn
// of its opponent with a word the server accepts.

#include "bot/PracticeBot.h"

#include "server/GameServer.h"

#include "ClientRequests.h"
#include "TempDir.h"
#include "TestSocket.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using client::parse;
using rapidjson::Document;

class PracticeBotTest : public testing::Test {
protected:
    void SetUp() override {
        startServer({}, std::chrono::seconds(10));
        auto loaded = WordList::load(std::string(GLYPHMOOR_RESOURCE_DIR) + "/words");
        ASSERT_TRUE(loaded);
        words = std::move(*loaded);
        finder = std::make_unique<WordFinder>(words.getWords());
    }

    // On the same database each time; `practiceUser` names the bot to it.
    void startServer(const std::string& practiceUser, std::chrono::seconds practiceWait) {
        server.reset();
        ServerSettings settings;
        settings.databasePath = dir.file("server.sqlite3");
        settings.wordsDirectory = std::string(GLYPHMOOR_RESOURCE_DIR) + "/words";
        settings.transport.port = 0;
        settings.quotas.practiceUserId = practiceUser;
        settings.quotas.practiceWait = practiceWait;
        auto started = GameServer::start(settings);
        ASSERT_TRUE(started) << started.getError();
        server = std::move(*started);
    }

    // A bot the server knows as the practice bot, as `make play` runs it:
    // its first run made its identity, and the server was started again.
    std::unique_ptr<PracticeBot> startKnownBot(std::chrono::seconds practiceWait) {
        std::string id;
        {
            auto first = startBot();
            id = first->getUserId();
            first->stop();
        }
        startServer(id, practiceWait);
        auto bot = startBot();
        EXPECT_EQ(bot->getUserId(), id);
        return bot;
    }

    // Play Now; the match of the reply.
    Document playNow(TestSocket& socket, const std::string& user) {
        Document reply =
            socket.request(client::createAuto(nextId, user, "ABCDEFGHIJKLMNOPQRSTUVWXY"), nextId);
        ++nextId;
        Document match;
        match.CopyFrom(reply["match"], match.GetAllocator());
        return match;
    }

    // The players of the match as the server lists it to `user`, once there
    // are `count` of them (or what there is after a while).
    std::vector<std::string> waitForPlayers(TestSocket& socket, const std::string& user,
                                            const std::string& matchId, size_t count) {
        std::vector<std::string> players;
        for (int i = 0; i < 250 && players.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Document list = socket.request(client::getMatches(nextId, user), nextId);
            ++nextId;
            for (auto& match : list["matches"].GetArray()) {
                if (match["match_id"].GetString() == matchId) {
                    players.clear();
                    for (auto& player : match["players"].GetArray()) {
                        players.push_back(player["user_id"].GetString());
                    }
                }
            }
        }
        return players;
    }

    // Starts a bot and waits up to 500 times 10 ms, about five seconds, for its user id. The bot
    // is returned even if no id arrived, so a test has to check getUserId before relying on it.
    std::unique_ptr<PracticeBot>
    startBot(std::chrono::milliseconds think = std::chrono::milliseconds(20)) {
        PracticeSettings practice;
        practice.port = server->getPort();
        practice.identityPath = dir.file("bot/identity.json");
        practice.thinkTime = think;
        practice.createSpacing = std::chrono::milliseconds(20);
        auto bot = std::make_unique<PracticeBot>(practice, *finder, loop);
        bot->start();
        for (int i = 0; i < 500 && bot->getUserId().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return bot;
    }

    // A new player "Human"; its user id.
    std::string loginHuman(TestSocket& socket) {
        Document login = socket.request(client::loginNew(nextId, "Human"), nextId);
        ++nextId;
        return login["user"]["user_id"].GetString();
    }

    // The turns played in a match dictionary, both players together.
    static size_t countTurns(const rapidjson::Value& match) {
        // A match without played_words counts as zero turns. A pass is an entry like a word, so a
        // bot word, a pass and another bot word give 3.
        size_t count = 0;
        const rapidjson::Value& data = match["match_data"];
        if (data.HasMember("played_words")) {
            for (auto& player : data["played_words"].GetObject()) {
                count += player.value.Size();
            }
        }
        return count;
    }

    // The bot's open match is waiting; joining it pairs the human with the bot.
    Document joinBotMatch(TestSocket& socket, const std::string& human) {
        Document joined;
        // An automatic match request either joins a waiting match, giving two players, or opens
        // one with the human alone. After the last try the reply is returned whatever it holds, so
        // callers assert on the player count.
        for (int i = 0; i < 100; ++i) {
            joined = socket.request(client::createAuto(nextId, human, "ABCDEFGHIJKLMNOPQRSTUVWXY"),
                                    nextId);
            ++nextId;
            if (joined["match"]["players"].Size() == 2) {
                break;
            }
            // Too early: the bot had not opened one yet. Leave ours and retry.
            socket.request(client::leave(nextId, human, joined["match"]), nextId);
            ++nextId;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return joined;
    }

    // The match as the server has it, seen by the human.
    Document waitForTurn(TestSocket& socket, const std::string& user, const std::string& matchId,
                         size_t turns) {
        // Polls until the match shows at least the wanted number of turns. A hundred rounds with
        // 20 ms of sleep give the bot two seconds or more; after that a null document is returned,
        // which callers catch with IsObject.
        for (int i = 0; i < 100; ++i) {
            Document list = socket.request(client::getMatches(nextId, user), nextId);
            ++nextId;
            for (auto& match : list["matches"].GetArray()) {
                if (match["match_id"].GetString() != matchId) {
                    continue;
                }
                if (countTurns(match) >= turns) {
                    Document found;
                    // A deep copy with found's own allocator is needed because match lives inside
                    // list, which is gone once this round ends.
                    found.CopyFrom(match, found.GetAllocator());
                    return found;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return Document();
    }

    // Members are destroyed in reverse order, so the folder outlasts the server whose database
    // lies in it.
    TempDir dir;
    std::unique_ptr<GameServer> server;
    WordList words = WordList::fromWords({});
    std::unique_ptr<WordFinder> finder;
    BotLoop loop;
    // Goes both to the message builder and to request, and is raised after each exchange so that
    // no id is used twice.
    int nextId = 2;
};

TEST_F(PracticeBotTest, LonePlayerFindsTheBotAndItAnswersEveryTurn) {
    loop.start(1);
    auto bot = startBot();
    std::string botId = bot->getUserId();
    ASSERT_FALSE(botId.empty());

    auto socket = TestSocket::connect(server->getPort(), "human-key");
    std::string human = loginHuman(*socket);

    Document joined = joinBotMatch(*socket, human);
    ASSERT_EQ(joined["match"]["players"].Size(), 2u);
    EXPECT_EQ(joined["match"]["players"][0]["user_id"].GetString(), botId);
    std::string matchId = joined["match"]["match_id"].GetString();

    // The bot moves first, then answers each pass of the human with a word.
    size_t turns = 1;
    // The awaited totals run 1, 3, 5, 7: each round adds the human's pass and the bot's answer.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto asked = std::chrono::steady_clock::now();
        Document match = waitForTurn(*socket, human, matchId, turns);
        ASSERT_TRUE(match.IsObject()) << "the bot did not move";
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
        EXPECT_EQ(match["match_data"]["last_player"].GetString(), botId);
        const auto& botWords = match["match_data"]["played_words"][botId.c_str()];
        EXPECT_FALSE(std::string(botWords[botWords.Size() - 1]["word"].GetString()).empty());
        // The bot's word may end the match, and then there is no turn left to submit.
        if (std::string(match["state"].GetString()) == "finished") {
            break;
        }
        // An empty word with no tiles is a pass. It is built from the match just fetched, so it
        // follows the bot's latest move.
        Document reply = socket->request(
            client::submit(nextId, human, client::playTurn(match, human, "", {})), nextId);
        ++nextId;
        ASSERT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
        turns += 2;
    }

    // With its match taken, the bot opens another one.
    std::string other;
    for (int i = 0; i < 200 && other.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Document next =
            socket->request(client::createAuto(nextId, human, "ABCDEFGHIJKLMNOPQRSTUVWXY"), nextId);
        ++nextId;
        if (next["match"]["players"].Size() == 2) {
            other = next["match"]["match_id"].GetString();
        } else {
            socket->request(client::leave(nextId, human, next["match"]), nextId);
            ++nextId;
        }
    }
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, matchId);
    bot->stop();
    loop.stop();
}

TEST_F(PracticeBotTest, WaitsForItsOpponentBeforeTheFirstMove) {
    loop.start(1);
    // With no think time, a bot that ignored the empty seat would have moved well within the 300
    // ms below.
    auto bot = startBot(std::chrono::milliseconds(0));
    std::string botId = bot->getUserId();
    ASSERT_FALSE(botId.empty());
    // Room for a bot that does not wait to move in its open match.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto socket = TestSocket::connect(server->getPort(), "human-key");
    std::string human = loginHuman(*socket);
    Document joined = joinBotMatch(*socket, human);
    ASSERT_EQ(joined["match"]["players"].Size(), 2u);
    std::string matchId = joined["match"]["match_id"].GetString();
    EXPECT_EQ(countTurns(joined["match"]), 0u) << "the bot moved before anyone joined";
    // Once joined, it moves.
    Document match = waitForTurn(*socket, human, matchId, 1);
    ASSERT_TRUE(match.IsObject()) << "the bot did not move after the join";
    EXPECT_EQ(match["match_data"]["last_player"].GetString(), botId);
    bot->stop();
    loop.stop();
}

TEST_F(PracticeBotTest, TwoPeoplePressingPlayNowWithinTheWaitMeet) {
    loop.start(1);
    auto bot = startKnownBot(std::chrono::seconds(5));
    std::string botId = bot->getUserId();
    ASSERT_FALSE(botId.empty());
    // Time for the bot to have opened a match of its own, were it to.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto annSocket = TestSocket::connect(server->getPort(), "ann-key");
    auto boSocket = TestSocket::connect(server->getPort(), "bo-key");
    std::string ann = loginHuman(*annSocket);
    std::string bo = loginHuman(*boSocket);
    Document waiting = playNow(*annSocket, ann);
    ASSERT_EQ(waiting["players"].Size(), 1u) << "Ann was paired with the bot at once";
    std::string matchId = waiting["match_id"].GetString();
    Document joined = playNow(*boSocket, bo);
    EXPECT_EQ(joined["match_id"].GetString(), matchId);
    EXPECT_EQ(waitForPlayers(*annSocket, ann, matchId, 2), (std::vector<std::string>{ann, bo}));
    bot->stop();
    loop.stop();
}

TEST_F(PracticeBotTest, LonePlayerGetsTheBotOnlyAfterTheWait) {
    loop.start(1);
    auto bot = startKnownBot(std::chrono::seconds(2));
    std::string botId = bot->getUserId();
    ASSERT_FALSE(botId.empty());

    auto socket = TestSocket::connect(server->getPort(), "human-key");
    std::string human = loginHuman(*socket);
    Document waiting = playNow(*socket, human);
    ASSERT_EQ(waiting["players"].Size(), 1u);
    std::string matchId = waiting["match_id"].GetString();
    // Times go by whole seconds: a two-second wait is more than one.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(waitForPlayers(*socket, human, matchId, 1), std::vector<std::string>{human});
    EXPECT_EQ(waitForPlayers(*socket, human, matchId, 2), (std::vector<std::string>{human, botId}));
    bot->stop();
    loop.stop();
}

TEST_F(PracticeBotTest, KeepsItsIdentityAcrossRestarts) {
    loop.start(1);
    std::string first;
    {
        // The inner scope ends the first bot before the second starts; what links them is the
        // identity file, at the same path for both.
        auto bot = startBot();
        first = bot->getUserId();
        bot->stop();
    }
    auto bot = startBot();
    // Without this check two failed logins would compare equal, both ids being empty.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(bot->getUserId(), first);
    bot->stop();
    loop.stop();
}

} // namespace
