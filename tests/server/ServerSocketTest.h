#pragma once

// The whole server in this process on a free loopback port, on a database in
// a temporary directory and a clock of the test's own, with real WebSocket
// clients.

#include "server/GameServer.h"

#include "ClientRequests.h"
#include "TempDir.h"
#include "TestSocket.h"
#include "TestWords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

class ServerSocketTest : public testing::Test {
protected:
    void SetUp() override { startServer(TransportSettings{}); }

    void startServer(TransportSettings transport, QuotaSettings quotas = {}) {
        server.reset();
        std::filesystem::create_directories(dir.file("words"));
        writeTestWords(dir.file("words"));
        ServerSettings settings;
        settings.databasePath = dir.file("server.sqlite3");
        settings.wordsDirectory = dir.file("words");
        transport.port = 0;
        transport.threads = 2;
        settings.transport = transport;
        settings.quotas = quotas;
        settings.clock = [this] { return now.load(); };
        auto started = GameServer::start(settings);
        ASSERT_TRUE(started) << started.getError();
        server = std::move(*started);
    }

    std::unique_ptr<TestSocket> connect(const std::string& key) {
        auto socket = TestSocket::connect(server->getPort(), key);
        EXPECT_TRUE(socket);
        return socket;
    }

    std::string login(TestSocket& socket, const std::string& nickname) {
        rapidjson::Document reply = socket.request(client::loginNew(nextId, nickname), nextId);
        ++nextId;
        EXPECT_STREQ(reply["status"].GetString(), "ok");
        return reply["user"]["user_id"].GetString();
    }

    rapidjson::Document ask(TestSocket& socket, const std::string& text) {
        return socket.request(text, nextId++);
    }

    // The next push, read from the socket if none is kept yet.
    rapidjson::Document nextPush(TestSocket& socket) {
        std::vector<rapidjson::Document> kept = socket.takePushes();
        if (!kept.empty()) {
            for (size_t i = 1; i < kept.size(); ++i) {
                ADD_FAILURE() << "unexpected push " << client::toText(kept[i]);
            }
            return std::move(kept[0]);
        }
        std::optional<std::string> text = socket.receive();
        return client::parse(text ? *text : "null");
    }

    // The server's clock; tests move it forward.
    std::atomic<int64_t> now{readSystemClock()};
    TempDir dir;
    std::unique_ptr<GameServer> server;
    int nextId = 2;
};
