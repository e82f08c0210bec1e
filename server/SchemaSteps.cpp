#include "SchemaSteps.h"

#include <iterator>
#include <string_view>

namespace {

// Every difference between the dialects' layouts, by the name the steps use.
struct DialectText {
    const char* name;
    const char* sqlite;
    const char* postgres;
};

const DialectText kDialectTexts[] = {
    // Times and change orders; SQLite's INTEGER already holds 64 bits.
    {"bigint", "INTEGER", "BIGINT"},
    // The order in which matches were made: SQLite keeps it as the rowid.
    {"match_order_column", "", "\n    seq BIGINT GENERATED ALWAYS AS IDENTITY,"},
    // Orders changes among all the servers that share one PostgreSQL; a
    // SQLite store has a single server, which counts them itself.
    {"change_sequence", "", "\nCREATE SEQUENCE match_changes;"},
    // Tells another server's cache when a match's turns must be read again.
    {"turn_count_column", "", ",\n    turn_count INTEGER NOT NULL DEFAULT 0"},
    // Turns are only ever read by their key.
    {"without_rowid", " WITHOUT ROWID", ""},
    {"push_key", "INTEGER PRIMARY KEY AUTOINCREMENT",
     "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"},
    // Waiting matches in the order they were made: every entry of SQLite's
    // index has the same player1, so they lie in rowid order.
    {"waiting_order", "player1", "seq"},
    {"now", "CAST(strftime('%s', 'now') AS INTEGER)", "floor(extract(epoch FROM now()))::bigint"},
    {"position", "instr", "strpos"},
};

const SchemaStep kSteps[] = {
    {1, R"sql(
CREATE TABLE users (
    id TEXT PRIMARY KEY,
    nickname TEXT NOT NULL,
    key_hash TEXT NOT NULL,
    created {bigint} NOT NULL
);{change_sequence}
CREATE TABLE matches (
    id TEXT PRIMARY KEY,{match_order_column}
    letters TEXT NOT NULL,
    states TEXT NOT NULL,
    player0 TEXT NOT NULL REFERENCES users(id),
    player1 TEXT REFERENCES users(id),
    automatic INTEGER NOT NULL,
    left_by TEXT,
    hidden0 INTEGER NOT NULL DEFAULT 0,
    hidden1 INTEGER NOT NULL DEFAULT 0,
    changed {bigint} NOT NULL,
    created {bigint} NOT NULL{turn_count_column}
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
){without_rowid};
)sql"},
    // Pushes are kept until acknowledged, so a dropped connection loses none.
    {2, R"sql(
CREATE TABLE pushes (
    id {push_key},
    user_id TEXT NOT NULL REFERENCES users(id),
    match_id TEXT NOT NULL REFERENCES matches(id),
    kind TEXT NOT NULL,
    created {bigint} NOT NULL
);
CREATE INDEX pushes_by_user ON pushes(user_id, id);
)sql"},
    // Pairing looks for the oldest open automatic match on every request.
    {3, R"sql(
CREATE INDEX matches_waiting ON matches({waiting_order})
    WHERE player1 IS NULL AND automatic = 1 AND left_by IS NULL;
)sql"},
    // Start-up reads the last change order, and match lists are read in
    // this order; without an index that reads every match.
    {4, R"sql(
CREATE INDEX matches_by_change ON matches(changed);
)sql"},
    // A clock for each move. Running matches get the default time from the
    // upgrade on, so that none of them waits for ever.
    {5, R"sql(
ALTER TABLE matches ADD COLUMN move_deadline {bigint} NOT NULL DEFAULT 0;
ALTER TABLE matches ADD COLUMN alarm_at {bigint} NOT NULL DEFAULT 0;
UPDATE matches SET move_deadline = {now} + 259200,
    alarm_at = {now} + 194400
    WHERE player1 IS NOT NULL AND left_by IS NULL AND {position}(states, '0') > 0;
CREATE INDEX matches_by_alarm ON matches(alarm_at) WHERE alarm_at > 0;
)sql"},
};

const char* findDialectText(std::string_view name, SqlDialect dialect) {
    for (const DialectText& text : kDialectTexts) {
        if (name == text.name) {
            return dialect == SqlDialect::kSqlite ? text.sqlite : text.postgres;
        }
    }
    return nullptr;
}

} // namespace

std::span<const SchemaStep> getSchemaSteps() {
    return kSteps;
}

int getCurrentSchemaVersion() {
    return kSteps[std::size(kSteps) - 1].version;
}

std::string getStepSql(const SchemaStep& step, SqlDialect dialect) {
    std::string sql;
    std::string_view rest = step.sql;
    for (size_t open = rest.find('{'); open != std::string_view::npos; open = rest.find('{')) {
        size_t close = rest.find('}', open);
        const char* text = close == std::string_view::npos
                               ? nullptr
                               : findDialectText(rest.substr(open + 1, close - open - 1), dialect);
        // An unknown name stays in the text, where the database refuses it.
        size_t end = text ? close + 1 : open + 1;
        sql.append(rest.substr(0, open));
        sql.append(text ? std::string_view(text) : rest.substr(open, end - open));
        rest.remove_prefix(end);
    }
    sql.append(rest);
    return sql;
}
