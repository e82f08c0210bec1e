#pragma once

// The whole server in one object: dictionary, store, request thread and
// WebSocket side, started together and stopped in the order that loses
// nothing (stop taking requests, commit what was taken, then close).

#include "AccountLimiter.h"
#include "GroupCommitter.h"
#include "MessageHandler.h"
#include "PeerRegistry.h"
#include "PushRelay.h"
#include "ServerSettings.h"
#include "Store.h"
#include "WebSocketServer.h"
#include "base/Expected.h"
#include "protocol/WordList.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameServer {
public:
    static Expected<std::unique_ptr<GameServer>> start(const ServerSettings& settings);
    ~GameServer();

    uint16_t getPort() const { return transport->getPort(); }
    size_t getConnectionCount() const { return transport->getConnectionCount(); }
    // See WebSocketServer::closeLateLogins.
    void closeLateLogins() { transport->closeLateLogins(); }
    // See GroupCommitter::sweepNow.
    void expireMoves() { committer->sweepNow(); }
    // See GroupCommitter::requestBackup.
    void requestBackup() { committer->requestBackup(); }
    // See WebSocketServer::reloadTls.
    Outcome reloadTls() { return transport->reloadTls(); }

    void stop();

private:
    GameServer() = default;

    WordList words;
    // One, or for a database that takes concurrent writers, several, each
    // with its own handler and committer thread.
    std::vector<std::unique_ptr<Store>> stores;
    std::unique_ptr<AccountLimiter> accounts; // shared by the handlers
    std::vector<std::unique_ptr<MessageHandler>> handlers;
    PeerRegistry registry;
    std::unique_ptr<PushRelay> relay; // only when other servers share the database
    std::unique_ptr<GroupCommitter> committer;
    std::unique_ptr<WebSocketServer> transport;
    bool stopped = false;
};
