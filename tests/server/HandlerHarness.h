#pragma once

// The protocol handler over a private in-memory database, with each request
// bracketed as the committer brackets it.

#include "server/KeyHash.h"
#include "server/MessageHandler.h"
#include "server/SqliteStore.h"

#include "ClientRequests.h"

#include <memory>
#include <string>

class HandlerHarness {
public:
    static const std::string kLetters;

    explicit HandlerHarness(MessageHandler::Presence isOnline = {});

    HandlerResult send(const std::string& key, const std::string& text);
    // The first reply of the request.
    rapidjson::Document ask(const std::string& key, const std::string& text);
    // A new user on `key`; returns the id.
    std::string newUser(const std::string& key, const std::string& nickname);

    // Every row of every table, to show that a request changed nothing.
    std::string dump();

    SqliteStore& getStore() { return *store; }
    int nextId() { return ++lastId; }

private:
    std::unique_ptr<SqliteStore> store;
    WordList words;
    std::unique_ptr<MessageHandler> handler;
    int lastId = 1;
};
