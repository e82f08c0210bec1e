#include "Schema.h"

#include <sqlite3.h>

#include <string>

namespace {

const SchemaStep kSteps[] = {
    {1, R"sql(
CREATE TABLE users (
    id TEXT PRIMARY KEY,
    nickname TEXT NOT NULL,
    key_hash TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE matches (
    id TEXT PRIMARY KEY,
    letters TEXT NOT NULL,
    states TEXT NOT NULL,
    player0 TEXT NOT NULL REFERENCES users(id),
    player1 TEXT REFERENCES users(id),
    automatic INTEGER NOT NULL,
    left_by TEXT,
    hidden0 INTEGER NOT NULL DEFAULT 0,
    hidden1 INTEGER NOT NULL DEFAULT 0,
    changed INTEGER NOT NULL,
    created INTEGER NOT NULL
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
) WITHOUT ROWID;
)sql"},
    // Pushes are kept until acknowledged, so a dropped connection loses none.
    {2, R"sql(
CREATE TABLE pushes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id TEXT NOT NULL REFERENCES users(id),
    match_id TEXT NOT NULL REFERENCES matches(id),
    kind TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE INDEX pushes_by_user ON pushes(user_id, id);
)sql"},
    // Pairing looks for the oldest open automatic match on every request.
    {3, R"sql(
CREATE INDEX matches_waiting ON matches(player1)
    WHERE player1 IS NULL AND automatic = 1 AND left_by IS NULL;
)sql"},
    // Start-up reads the last change order; without an index that reads
    // every match.
    {4, R"sql(
CREATE INDEX matches_by_change ON matches(changed);
)sql"},
    // A clock for each move. Running matches get the default time from the
    // upgrade on, so that none of them waits for ever.
    {5, R"sql(
ALTER TABLE matches ADD COLUMN move_deadline INTEGER NOT NULL DEFAULT 0;
ALTER TABLE matches ADD COLUMN alarm_at INTEGER NOT NULL DEFAULT 0;
UPDATE matches SET move_deadline = CAST(strftime('%s', 'now') AS INTEGER) + 259200,
    alarm_at = CAST(strftime('%s', 'now') AS INTEGER) + 194400
    WHERE player1 IS NOT NULL AND left_by IS NULL AND instr(states, '0') > 0;
CREATE INDEX matches_by_alarm ON matches(alarm_at) WHERE alarm_at > 0;
)sql"},
};

Outcome execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return Outcome::failure(text);
    }
    return succeeded();
}

} // namespace

std::span<const SchemaStep> getSchemaSteps() {
    return kSteps;
}

int getCurrentSchemaVersion() {
    return kSteps[std::size(kSteps) - 1].version;
}

Expected<int> readSchemaVersion(sqlite3* db) {
    Outcome created = execute(db, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER "
                                  "NOT NULL)");
    if (!created) {
        return Expected<int>::failure(created.getError());
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT MAX(version) FROM schema_version", -1, &statement,
                           nullptr) != SQLITE_OK) {
        return Expected<int>::failure(sqlite3_errmsg(db));
    }
    int version = 0;
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        version = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        return Expected<int>::failure(sqlite3_errmsg(db));
    }
    return version;
}

Outcome upgradeSchema(sqlite3* db, int targetVersion) {
    Expected<int> version = readSchemaVersion(db);
    if (!version) {
        return Outcome::failure(version.getError());
    }
    if (*version > getCurrentSchemaVersion()) {
        return Outcome::failure("the database has layout version " + std::to_string(*version) +
                                ", newer than this server's " +
                                std::to_string(getCurrentSchemaVersion()));
    }
    for (const SchemaStep& step : kSteps) {
        if (step.version <= *version || step.version > targetVersion) {
            continue;
        }
        std::string sql = "BEGIN IMMEDIATE;";
        sql += step.sql;
        sql += "INSERT INTO schema_version (version) VALUES (" + std::to_string(step.version) +
               ");COMMIT;";
        Outcome applied = execute(db, sql.c_str());
        if (!applied) {
            execute(db, "ROLLBACK");
            return Outcome::failure("upgrading the database to layout version " +
                                    std::to_string(step.version) +
                                    " failed: " + applied.getError());
        }
    }
    return succeeded();
}
