#pragma once

// The store in a PostgreSQL database that several servers share. Every
// commit waits until it is durable (synchronous_commit on). Nothing is
// remembered from one batch to the next, since another server may have
// changed it since; inside a batch a match is locked from its first read,
// so it is changed by one server at a time and what is remembered holds.
// Pushes are announced on the database's notification channel with the
// batch that stored them.

#include "PgResult.h"
#include "RecordCache.h"
#include "Store.h"

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class PgStore : public Store {
public:
    // The channel pushes are announced on; see PushRelay.
    static constexpr const char* kPushChannel = "glyphmoor_push";

    static Expected<std::unique_ptr<PgStore>> open(const std::string& uri);
    // A new link to the database at `uri` that gives up after
    // kConnectSeconds unless the URI says otherwise, so that a frozen
    // database server cannot hold a thread for good.
    static PGconn* connectTo(const std::string& uri);
    static constexpr int kConnectSeconds = 5;
    ~PgStore() override;

    int getSchemaVersion() const { return schemaVersion; }
    // Marks this server's own announcements, so it can skip them.
    const std::string& getOrigin() const { return origin; }

    Outcome beginBatch() override;
    // When the link breaks while COMMIT is under way, the outcome is found
    // out on a new link before this returns (kOutcomeDeadline at most).
    Outcome commitBatch() override;
    void rollbackBatch() override;
    Outcome probe(bool write) override;
    bool isCommitOutcomeUnknown() const override { return commitUnknown; }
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
    std::optional<int64_t> readDatabaseTime() override;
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
    void announcePushes(const std::vector<const OutgoingPush*>& pushes) override;

    static constexpr std::chrono::seconds kOutcomeDeadline{30};

private:
    PgStore() = default;
    Outcome connect();
    // connect and prepareStatements, logged.
    Outcome reconnect();
    Outcome findCommitOutcome(const std::string& transaction);
    Outcome prepareStatements();
    // A prepared statement by name with text parameters; marks the request
    // failed unless the result has `expected` status.
    // The one number a counting statement answers; 0 when it failed.
    size_t readCount(const char* name, std::initializer_list<const std::string*> parameters);
    PgResult run(const char* name, std::initializer_list<const std::string*> parameters,
                 ExecStatusType expected);
    PgResult runText(const char* sql, ExecStatusType expected);
    bool check(const PgResult& result, ExecStatusType expected);

    std::string uri;
    std::string origin;
    PGconn* connection = nullptr;
    RecordCache cache;
    int schemaVersion = 0;
    bool requestFailed = false;
    bool commitUnknown = false;
    bool inBatch = false;
    bool ownTransaction = false;   // a request outside any batch
    bool savepointOpen = false;    // a request's savepoint is set in this batch
    bool savepointPending = false; // this request's is not set yet
};
