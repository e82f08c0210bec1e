/*
 * Drives the message handler directly on the test's thread, with no committer or socket between.
 * Each request or sweep gets a batch of its own, so its outcome is settled when the call returns.
 * ask and newUser build on send and read the first reply, while dump turns the tables into text
 * for comparing before and after.
 */
#include "HandlerHarness.h"

#include "TestWords.h"

#include "server/SqliteStore.h"
#include "server/StoreFactory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

const std::string HandlerHarness::kLetters = kTestBoard;

HandlerHarness::HandlerHarness(MessageHandler::Presence isOnline, const std::string& location,
                               const QuotaSettings& quotas, ServerClock clock)
    : words(WordList::fromWords(kTestWords)) {
    auto opened = openStore(location);
    EXPECT_TRUE(opened) << opened.getError();
    store = std::move(*opened);
    // The handler is given the store and the word list by reference, so both must be in place
    // first; being declared after them, it is also destroyed before them.
    handler = std::make_unique<MessageHandler>(*store, words, quotas, std::move(clock),
                                               std::move(isOnline));
    // The test's clock is the one time goes by, whatever the store.
    handler->setUsesDatabaseClock(false);
}

// A refused request ends with keep set to false, yet its batch is still committed, so a refusal is
// not a store failure.
HandlerResult HandlerHarness::send(const std::string& key, const std::string& text) {
    EXPECT_TRUE(store->beginBatch());
    store->beginRequest();
    HandlerResult result = handler->handle({hashDeviceKey(key), "test"}, text);
    store->endRequest(!result.refused);
    EXPECT_TRUE(store->commitBatch());
    return result;
}

HandlerResult HandlerHarness::sweep() {
    EXPECT_TRUE(store->beginBatch());
    store->beginRequest();
    HandlerResult result = handler->expireMoves();
    store->endRequest(!result.refused);
    EXPECT_TRUE(store->commitBatch());
    return result;
}

// With no reply at all, the text "null" is parsed instead, so the caller gets a null document
// rather than a read past the end of an empty list.
rapidjson::Document HandlerHarness::ask(const std::string& key, const std::string& text) {
    HandlerResult result = send(key, text);
    return client::parse(result.replies.empty() ? "null" : result.replies[0]);
}

// Expects the login to succeed, as it reads the id without checking the status.
std::string HandlerHarness::newUser(const std::string& key, const std::string& nickname) {
    rapidjson::Document reply = ask(key, client::loginNew(nextId(), nickname));
    return reply["user"]["user_id"].GetString();
}

// Rows come in a fixed order, so two dumps can be compared as plain strings. On any other kind of
// store it records a test failure and returns an empty string.
std::string HandlerHarness::dump() {
    std::string out;
    auto* sqlite = dynamic_cast<SqliteStore*>(store.get());
    if (!sqlite) {
        ADD_FAILURE() << "only a SQLite store can be dumped";
        return out;
    }
    for (const char* table : {"users", "matches", "turns", "pushes"}) {
        std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY rowid";
        if (std::string(table) == "turns") {
            sql = "SELECT * FROM turns ORDER BY match_id, seq";
        }
        // SQLite takes a plain function pointer, so the lambda captures nothing and reaches `out`
        // through the void* argument. Returning 0 lets it go on to the next row.
        sqlite3_exec(
            sqlite->getHandle(), sql.c_str(),
            [](void* target, int columns, char** values, char**) {
                std::string& text = *static_cast<std::string*>(target);
                for (int i = 0; i < columns; ++i) {
                    // SQLite passes a NULL column as a null pointer. A row of 7 and NULL becomes
                    // "7|NULL|".
                    text += values[i] ? values[i] : "NULL";
                    text += '|';
                }
                text += '\n';
                return 0;
            },
            &out, nullptr);
        // Written even for an empty table, so rows of one table cannot be taken for rows of the
        // next.
        out += "--\n";
    }
    return out;
}
