#pragma once

// The whole server in one object: dictionary, store, request thread and
// WebSocket side, started together and stopped in the order that loses
// nothing (stop taking requests, commit what was taken, then close).

#include "Expected.h"
#include "GroupCommitter.h"
#include "MessageHandler.h"
#include "PeerRegistry.h"
#include "ServerSettings.h"
#include "SqliteStore.h"
#include "WebSocketServer.h"
#include "WordList.h"

#include <cstdint>
#include <memory>

class GameServer {
public:
    static Expected<std::unique_ptr<GameServer>> start(const ServerSettings& settings);
    ~GameServer();

    uint16_t getPort() const { return transport->getPort(); }
    size_t getConnectionCount() const { return transport->getConnectionCount(); }
    const GroupCommitter& getCommitter() const { return *committer; }
    // See WebSocketServer::closeLateLogins.
    void closeLateLogins() { transport->closeLateLogins(); }

    void stop();

private:
    GameServer() = default;

    WordList words;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<MessageHandler> handler;
    PeerRegistry registry;
    std::unique_ptr<GroupCommitter> committer;
    std::unique_ptr<WebSocketServer> transport;
    bool stopped = false;
};
