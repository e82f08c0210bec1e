#pragma once

// The records the server's fuzz targets start from, and a dump of a store to
// tell whether anything changed.

#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <memory>
#include <string>

// An in-memory store holding players "ann" and "bob" (device key digests
// `annKey` and `bobKey`), their match "m1" with Ann's turn CATS, and Bob's
// waiting push about it; so inputs can name real records.
inline std::unique_ptr<SqliteStore> openFuzzStore(const std::string& annKey,
                                                  const std::string& bobKey) {
    std::unique_ptr<SqliteStore> store = std::move(*SqliteStore::open(":memory:"));
    store->insertUser({"ann", "Ann", annKey});
    store->insertUser({"bob", "Bob", bobKey});
    StoredMatch match;
    match.id = "m1";
    match.letters = "CATSDOGBIRDHENFOXPIGCOWEL";
    match.players = {"ann", "bob"};
    store->insertMatch(match);
    match.states = {1, 1, 1, 1};
    rules::applyProtection(match.states);
    match.turns.push_back({"ann", "CATS", {0, 1, 2, 3}, match.states});
    store->appendTurn(match);
    store->addPush("bob", "m1", "update_match");
    return store;
}

// Every row of the store's tables, in a stable order.
inline std::string dumpStore(SqliteStore& store) {
    std::string out;
    for (const char* sql :
         {"SELECT * FROM users ORDER BY rowid", "SELECT * FROM matches ORDER BY rowid",
          "SELECT * FROM turns ORDER BY rowid", "SELECT * FROM pushes ORDER BY rowid"}) {
        sqlite3_exec(
            store.getHandle(), sql,
            [](void* target, int columns, char** values, char**) {
                std::string& text = *static_cast<std::string*>(target);
                for (int i = 0; i < columns; ++i) {
                    text += values[i] ? values[i] : "~";
                    text += '|';
                }
                return 0;
            },
            &out, nullptr);
        out += '\n';
    }
    return out;
}
