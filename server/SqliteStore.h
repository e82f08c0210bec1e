#pragma once

// The store in one SQLite file, in WAL mode with synchronous=FULL: once
// commitBatch returns, what it committed survives a power loss. The layout
// is created and upgraded on open. The server is the file's only user: it
// holds an exclusive lock on it while open, so no other program can read
// or change it meanwhile.

#include "Checkpointer.h"
#include "RecordCache.h"
#include "Store.h"

#include <memory>
#include <string>

struct sqlite3;
class SqliteStatement;

class SqliteStore : public Store {
public:
    // ":memory:" gives a private database that lasts as long as the store.
    static Expected<std::unique_ptr<SqliteStore>> open(const std::string& path);
    ~SqliteStore() override;

    int getSchemaVersion() const { return schemaVersion; }
    // The raw handle, for tests that look beneath the interface.
    sqlite3* getHandle() const { return db; }
    // Null for a private database, which has no log.
    const Checkpointer* getCheckpointer() const { return checkpointer.get(); }

    Outcome beginBatch() override;
    Outcome commitBatch() override;
    void rollbackBatch() override;
    Outcome probe(bool write) override;
    // To the database's path with ".backup" added, through a file of its
    // own that is renamed when complete.
    Expected<std::string> backUp() override;
    void beginRequest() override;
    void endRequest(bool keep) override;
    bool getRequestFailed() const override { return requestFailed; }

    std::optional<StoredUser> findUser(const std::string& id) override;
    void insertUser(const StoredUser& user) override;
    void setNickname(const std::string& id, const std::string& nickname) override;

    std::optional<StoredMatch> findMatch(const std::string& id) override;
    std::vector<std::string> findWaitingMatches(const std::string& userId, int64_t createdSince,
                                                size_t limit) override;
    std::vector<std::string> listMatches(const std::string& userId) override;
    size_t countOwnMatches(const std::string& userId, int64_t invitedSince) override;
    size_t countWaitingInvitations(const std::string& senderId, const std::string& userId,
                                   int64_t invitedSince) override;
    size_t countUnansweredInvitations(const std::string& userId, int64_t invitedSince) override;
    bool hasPlayedAgainst(const std::string& userId, const std::string& otherId) override;
    std::optional<std::string> findOwnWaitingMatch(const std::string& userId,
                                                   int64_t createdSince) override;
    std::vector<std::string> findDueMatches(int64_t now, size_t limit) override;
    void insertMatch(StoredMatch& match) override;
    void updateMatch(StoredMatch& match) override;
    void appendTurn(StoredMatch& match) override;

    int64_t addPush(const std::string& userId, const std::string& matchId,
                    const std::string& kind) override;
    std::vector<StoredPush> pendingPushes(const std::string& userId) override;
    std::vector<StoredPush> pendingPushes(const std::string& userId, int64_t afterId,
                                          size_t limit) override;
    void removePush(const std::string& userId, int64_t pushId) override;
    void removePushes(const std::string& userId, const std::string& matchId) override;

private:
    struct Statements;

    SqliteStore() = default;
    Outcome setUp(const std::string& location);
    bool execute(const char* sql);
    // Records a failed step of the current request; true when `rc` is fine.
    bool check(int rc, int expected);
    // Each runs a bound statement to its end and resets it: the first
    // column of every row, the one count it yields, the pushes it lists.
    std::vector<std::string> readIds(SqliteStatement& q);
    size_t readCount(SqliteStatement& q);
    std::vector<StoredPush> readPushes(SqliteStatement& q, const std::string& userId);

    static int onLogWritten(void* store, sqlite3* db, const char* name, int frames);

    std::string path;
    sqlite3* db = nullptr;
    std::unique_ptr<Statements> statements;
    std::unique_ptr<Checkpointer> checkpointer;
    RecordCache cache;
    int schemaVersion = 0;
    int64_t lastChange = 0;
    bool requestFailed = false;
};
