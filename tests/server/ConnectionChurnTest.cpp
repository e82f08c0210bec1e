// One account that opens connections as fast as it can, logs each in as
// itself and drops them, from several threads: the server must keep
// answering everyone else and still stop on SIGTERM.

#include "ClientRequests.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "TestSocket.h"
#include "TestWords.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <thread>

namespace {

using rapidjson::Document;

TEST(ConnectionChurnTest, SameUserReconnectingFromManyThreadsHangsNothing) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("words"));
    writeTestWords(dir.file("words"));
    ServerProcess server(dir, "server.log", {"--rate", "100000"});
    ASSERT_NE(server.getPort(), 0) << "the server did not start";

    std::string user;
    {
        auto socket = TestSocket::connect(server.getPort(), "churn-key");
        ASSERT_TRUE(socket);
        user = socket->request(client::loginNew(2, "Churn"), 2)["user"]["user_id"].GetString();
    }

    constexpr int kThreads = 6;
    constexpr auto kChurnFor = std::chrono::seconds(3);
    std::atomic<int> logins{0};
    std::atomic<int> failedConnects{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // A few stay open while others come and go, so every login finds
            // connections of the same user in every stage of closing.
            std::deque<std::unique_ptr<TestSocket>> open;
            auto until = std::chrono::steady_clock::now() + kChurnFor;
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
                auto socket = TestSocket::connect(server.getPort(), "churn-key");
                if (!socket) {
                    if (++failedConnects > 20) {
                        return; // the server stopped answering
                    }
                    continue;
                }
                int msgId = 10 + i;
                socket->send(client::loginAs(msgId, user));
                if ((i + t) % 3 == 0) {
                    socket->receive(std::chrono::milliseconds(2000));
                }
                ++logins;
                open.push_back(std::move(socket));
                if (open.size() > 8) {
                    open.pop_front();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_GT(logins.load(), kThreads * 10);

    auto bystander = TestSocket::connect(server.getPort(), "bystander-key");
    ASSERT_TRUE(bystander) << "a new handshake was not answered";
    Document reply = bystander->request(client::loginNew(2, "Bystander"), 2);
    ASSERT_TRUE(reply.IsObject()) << "the bystander's login was not answered";
    EXPECT_STREQ(reply["status"].GetString(), "ok");
    bystander.reset();

    EXPECT_TRUE(server.stopWithin(SIGTERM, std::chrono::seconds(10)))
        << "SIGTERM did not stop the server";
}

} // namespace
