#include "PgSchema.h"

#include "PgResult.h"
#include "Schema.h"

#include <string>

namespace {

struct PgStep {
    int version;
    const char* sql;
};

// Same numbers, same meaning as the SQLite steps; the types are
// PostgreSQL's own. `seq` stands in for SQLite's rowid: the order in which
// matches were made. `match_changes` orders changes among all servers.
const PgStep kSteps[] = {
    {1, R"sql(
CREATE TABLE users (
    id TEXT PRIMARY KEY,
    nickname TEXT NOT NULL,
    key_hash TEXT NOT NULL,
    created BIGINT NOT NULL
);
CREATE SEQUENCE match_changes;
CREATE TABLE matches (
    id TEXT PRIMARY KEY,
    seq BIGINT GENERATED ALWAYS AS IDENTITY,
    letters TEXT NOT NULL,
    states TEXT NOT NULL,
    player0 TEXT NOT NULL REFERENCES users(id),
    player1 TEXT REFERENCES users(id),
    automatic INTEGER NOT NULL,
    left_by TEXT,
    hidden0 INTEGER NOT NULL DEFAULT 0,
    hidden1 INTEGER NOT NULL DEFAULT 0,
    changed BIGINT NOT NULL,
    created BIGINT NOT NULL,
    turn_count INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX matches_by_player0 ON matches(player0);
CREATE INDEX matches_by_player1 ON matches(player1);
CREATE TABLE turns (
    match_id TEXT NOT NULL REFERENCES matches(id),
    seq INTEGER NOT NULL,
    user_id TEXT NOT NULL,
    word TEXT NOT NULL,
    tiles TEXT NOT NULL,
    states TEXT NOT NULL,
    PRIMARY KEY (match_id, seq)
);
)sql"},
    {2, R"sql(
CREATE TABLE pushes (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users(id),
    match_id TEXT NOT NULL REFERENCES matches(id),
    kind TEXT NOT NULL,
    created BIGINT NOT NULL
);
CREATE INDEX pushes_by_user ON pushes(user_id, id);
)sql"},
    {3, R"sql(
CREATE INDEX matches_waiting ON matches(seq)
    WHERE player1 IS NULL AND automatic = 1 AND left_by IS NULL;
)sql"},
    // The same layout step as the SQLite store's; match lists are read in
    // this order too.
    {4, R"sql(
CREATE INDEX matches_by_change ON matches(changed);
)sql"},
    {5, R"sql(
ALTER TABLE matches ADD COLUMN move_deadline BIGINT NOT NULL DEFAULT 0;
ALTER TABLE matches ADD COLUMN alarm_at BIGINT NOT NULL DEFAULT 0;
UPDATE matches SET move_deadline = floor(extract(epoch FROM now()))::bigint + 259200,
    alarm_at = floor(extract(epoch FROM now()))::bigint + 194400
    WHERE player1 IS NOT NULL AND left_by IS NULL AND strpos(states, '0') > 0;
CREATE INDEX matches_by_alarm ON matches(alarm_at) WHERE alarm_at > 0;
)sql"},
};

static_assert(std::size(kSteps) > 0);

// Any fixed number: it only has to be the same for every server.
constexpr const char* kUpgradeLock = "SELECT pg_advisory_xact_lock(7341001)";

std::string describe(PGconn* connection, const PgResult& result) {
    const char* message = result.get() ? PQresultErrorMessage(result.get()) : "";
    return *message ? message : PQerrorMessage(connection);
}

} // namespace

Expected<int> upgradePgSchema(PGconn* connection) {
    using Result = Expected<int>;
    if (kSteps[std::size(kSteps) - 1].version != getCurrentSchemaVersion()) {
        return Result::failure("the PostgreSQL layout steps lag behind the SQLite ones");
    }
    auto run = [&](const char* sql) { return PgResult(PQexec(connection, sql)); };
    auto failed = [&](const std::string& what, const PgResult& result) {
        PgResult(PQexec(connection, "ROLLBACK"));
        return Result::failure(what + ": " + describe(connection, result));
    };

    PgResult begun = run("BEGIN");
    if (!begun.is(PGRES_COMMAND_OK)) {
        return Result::failure("cannot begin the layout check: " + describe(connection, begun));
    }
    PgResult locked = run(kUpgradeLock);
    if (!locked.is(PGRES_TUPLES_OK)) {
        return failed("cannot lock the layout", locked);
    }
    PgResult created = run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    if (!created.is(PGRES_COMMAND_OK)) {
        return failed("cannot read the layout version", created);
    }
    PgResult read = run("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (!read.is(PGRES_TUPLES_OK) || read.getRowCount() != 1) {
        return failed("cannot read the layout version", read);
    }
    int version = static_cast<int>(read.getInt(0, 0));
    if (version > getCurrentSchemaVersion()) {
        PgResult(PQexec(connection, "ROLLBACK"));
        return Result::failure("the database has layout version " + std::to_string(version) +
                               ", newer than this server's " +
                               std::to_string(getCurrentSchemaVersion()));
    }
    // The steps go in the one transaction that holds the lock: a server that
    // waited for it sees them all or none.
    for (const PgStep& step : kSteps) {
        if (step.version <= version) {
            continue;
        }
        PgResult applied = run(step.sql);
        if (!applied.is(PGRES_COMMAND_OK)) {
            return failed("upgrading the database to layout version " +
                              std::to_string(step.version) + " failed",
                          applied);
        }
        const std::string number = std::to_string(step.version);
        const char* values[] = {number.c_str()};
        PgResult noted(PQexecParams(connection, "INSERT INTO schema_version VALUES ($1::integer)",
                                    1, nullptr, values, nullptr, nullptr, 0));
        if (!noted.is(PGRES_COMMAND_OK)) {
            return failed("cannot record the layout version", noted);
        }
        version = step.version;
    }
    PgResult committed = run("COMMIT");
    if (!committed.is(PGRES_COMMAND_OK) || std::string(committed.getCommandStatus()) != "COMMIT") {
        return Result::failure("cannot commit the layout: " + describe(connection, committed));
    }
    return version;
}
