#pragma once

// The protocol handler over a store the factory opens (a private in-memory
// SQLite database unless told otherwise), with each request bracketed as the
// committer brackets it.

#include "server/KeyHash.h"
#include "server/MessageHandler.h"
#include "server/Store.h"

#include "ClientRequests.h"

#include <memory>
#include <string>

class HandlerHarness {
public:
    static const std::string kLetters;

    explicit HandlerHarness(MessageHandler::Presence isOnline = {},
                            const std::string& location = ":memory:",
                            const QuotaSettings& quotas = {}, ServerClock clock = readSystemClock);

    HandlerResult send(const std::string& key, const std::string& text);
    // One look at the due move clocks, bracketed as the committer does.
    HandlerResult sweep();
    // The first reply of the request.
    rapidjson::Document ask(const std::string& key, const std::string& text);
    // A new user on `key`; returns the id.
    std::string newUser(const std::string& key, const std::string& nickname);

    // Every row of every table, to show that a request changed nothing
    // (SQLite stores only).
    std::string dump();

    Store& getStore() { return *store; }
    int nextId() { return ++lastId; }

private:
    std::unique_ptr<Store> store;
    WordList words;
    std::unique_ptr<MessageHandler> handler;
    int lastId = 1;
};
