/*
 * Builds a running server from its settings and takes it down again. start makes one store and one
 * handler per database connection, hands the pairs to a committer, adds a relay when the stores
 * are Postgres ones, and puts the WebSocket side on top. Requests then pass from the transport
 * through the committer's queues to a handler and its store. The handlers share one account
 * limiter and one registry of bound peers. A failure part of the way returns early, and the
 * destructor of the half-built server stops what was already made.
 */
#include "GameServer.h"

#include "Log.h"
#include "PgStore.h"
#include "StoreFactory.h"

#include <algorithm>

Expected<std::unique_ptr<GameServer>> GameServer::start(const ServerSettings& settings) {
    using Result = Expected<std::unique_ptr<GameServer>>;
    std::unique_ptr<GameServer> server(new GameServer());

    Expected<WordList> words = WordList::load(settings.wordsDirectory);
    if (!words) {
        return Result::failure(words.getError());
    }
    server->words = std::move(*words);

    // SQLite has one writer at a time: more connections would only wait.
    int connections =
        isPostgresLocation(settings.databasePath) ? std::max(1, settings.storeConnections) : 1;
    std::vector<std::pair<Store*, MessageHandler*>> lanes;
    server->accounts = std::make_unique<AccountLimiter>(
        settings.quotas.newAccountsPerHour, settings.quotas.newAccountBurst, settings.clock);
    std::vector<std::string> origins;
    for (int i = 0; i < connections; ++i) {
        auto store = openStore(settings.databasePath);
        if (!store) {
            return Result::failure(store.getError());
        }
        if (auto* shared = dynamic_cast<PgStore*>(store->get())) {
            origins.push_back(shared->getOrigin());
        }
        server->stores.push_back(std::move(*store));
        // The handler's lambda keeps this reference. It points into the heap object that server
        // owns, so it stays valid when the unique_ptr itself is moved to the caller.
        PeerRegistry& registry = server->registry;
        server->handlers.push_back(std::make_unique<MessageHandler>(
            *server->stores.back(), server->words, settings.quotas, settings.clock,
            [&registry](const std::string& userId) { return registry.isBound(userId); },
            server->accounts.get()));
        server->handlers.back()->setUsesDatabaseClock(settings.databaseClock);
        lanes.emplace_back(server->stores.back().get(), server->handlers.back().get());
    }
    server->committer = std::make_unique<GroupCommitter>(lanes, server->registry);
    if (!origins.empty()) {
        GroupCommitter& committer = *server->committer;
        PeerRegistry& registry = server->registry;
        auto relay =
            PushRelay::start(settings.databasePath, origins, registry, [&committer, &registry] {
                for (std::shared_ptr<Peer>& peer : registry.getBoundPeers()) {
                    committer.enqueueReplay(std::move(peer));
                }
            });
        if (!relay) {
            return Result::failure(relay.getError());
        }
        server->relay = std::move(*relay);
    }
    server->transport = std::make_unique<WebSocketServer>(settings.transport, *server->committer,
                                                          server->registry, settings.clock);
    // The lanes run before the port opens, so the first request already finds a thread to handle
    // it.
    server->committer->start();
    Outcome listening = server->transport->start();
    if (!listening) {
        return Result::failure(listening.getError());
    }
    Log::line("listening on " + settings.transport.host + ":" + std::to_string(server->getPort()) + " with " +
              std::to_string(server->words.getSize()) + " words, database " +
              describeStoreLocation(settings.databasePath) +
              (settings.transport.webDirectory.empty()
                   ? std::string()
                   : ", web page from " + settings.transport.webDirectory) +
              (settings.transport.tls.isSet() ? ", TLS only" : ""));
    return server;
}

GameServer::~GameServer() {
    stop();
}

void GameServer::stop() {
    if (stopped) {
        return;
    }
    // The destructor calls stop again after an explicit call, and the flag makes that second call
    // return. It is a plain bool, so two calls must not overlap.
    stopped = true;
    if (transport) {
        transport->stopAccepting();
    }
    // The committer ends while connections are still open, so the replies of its last batches can
    // be delivered. The relay may still call enqueueReplay after this, and the committer drops
    // such jobs.
    if (committer) {
        committer->stop();
    }
    if (relay) {
        relay->stop();
    }
    if (transport) {
        transport->stop();
    }
}
