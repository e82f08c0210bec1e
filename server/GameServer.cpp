#include "GameServer.h"

#include "Log.h"

#include <filesystem>
#include <system_error>

Expected<std::unique_ptr<GameServer>> GameServer::start(const ServerSettings& settings) {
    using Result = Expected<std::unique_ptr<GameServer>>;
    std::unique_ptr<GameServer> server(new GameServer());

    Expected<WordList> words = WordList::load(settings.wordsDirectory);
    if (!words) {
        return Result::failure(words.getError());
    }
    server->words = std::move(*words);

    std::filesystem::path path(settings.databasePath);
    if (settings.databasePath != ":memory:" && path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            return Result::failure("cannot create " + path.parent_path().string() + ": " +
                                   error.message());
        }
    }
    auto store = SqliteStore::open(settings.databasePath);
    if (!store) {
        return Result::failure(store.getError());
    }
    server->store = std::move(*store);
    PeerRegistry& registry = server->registry;
    server->handler = std::make_unique<MessageHandler>(
        *server->store, server->words, settings.quotas, settings.clock,
        [&registry](const std::string& userId) { return registry.isBound(userId); });
    server->committer =
        std::make_unique<GroupCommitter>(*server->store, *server->handler, server->registry);
    server->transport = std::make_unique<WebSocketServer>(settings.transport, *server->committer,
                                                          server->registry, settings.clock);
    server->committer->start();
    Outcome listening = server->transport->start();
    if (!listening) {
        return Result::failure(listening.getError());
    }
    Log::line("listening on " + settings.transport.host + ":" + std::to_string(server->getPort()) +
              " with " + std::to_string(server->words.getSize()) + " words, database " +
              settings.databasePath);
    return server;
}

GameServer::~GameServer() {
    stop();
}

void GameServer::stop() {
    if (stopped) {
        return;
    }
    stopped = true;
    if (transport) {
        transport->stopAccepting();
    }
    if (committer) {
        committer->stop();
    }
    if (transport) {
        transport->stop();
    }
}
