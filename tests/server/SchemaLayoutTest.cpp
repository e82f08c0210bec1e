#include "server/PgStore.h"
#include "server/SqliteStore.h"

#include "TempDir.h"
#include "TestPostgres.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// One database's layout in words both dialects share: its columns, and its
// indexes by name.
struct Layout {
    std::set<std::string> columns;
    std::map<std::string, std::string> indexes;
};

// What the dialects keep apart on purpose: PostgreSQL keeps the order in
// which matches were made as a column (SQLite's rowid) and a turn count for
// the caches of several servers, and orders waiting matches by the former.
const char* const kPostgresOnlyColumns[] = {"matches.seq INTEGER", "matches.turn_count INTEGER"};
const std::map<std::string, std::string> kPostgresOwnIndexes = {
    {"matches_waiting", "matches(seq) partial"}};

// Each column as "table.column KIND", each index made with CREATE INDEX as
// "name table(columns) [unique] [partial]".
constexpr const char* kSqliteColumns =
    "SELECT m.name || '.' || c.name || ' ' || upper(c.type) FROM sqlite_master m, "
    "pragma_table_info(m.name) c WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'";
constexpr const char* kSqliteIndexes =
    "SELECT i.name || ' ' || m.name || '(' || (SELECT group_concat(name, ',') FROM "
    "(SELECT name FROM pragma_index_info(i.name) ORDER BY seqno)) || ')' || "
    "CASE WHEN i.\"unique\" THEN ' unique' ELSE '' END || "
    "CASE WHEN i.partial THEN ' partial' ELSE '' END FROM sqlite_master m, "
    "pragma_index_list(m.name) i WHERE m.type = 'table' AND i.origin = 'c'";
// Both of PostgreSQL's whole numbers are SQLite's INTEGER.
constexpr const char* kPostgresColumns =
    "SELECT table_name || '.' || column_name || ' ' || CASE data_type WHEN 'bigint' THEN "
    "'INTEGER' ELSE upper(data_type) END AS row FROM information_schema.columns "
    "WHERE table_schema = current_schema()";
constexpr const char* kPostgresIndexes =
    "SELECT i.relname || ' ' || t.relname || '(' || (SELECT string_agg(a.attname, ',' "
    "ORDER BY k.n) FROM unnest(x.indkey::int2[]) WITH ORDINALITY k(attnum, n) JOIN "
    "pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum) || ')' || "
    "CASE WHEN x.indisunique THEN ' unique' ELSE '' END || "
    "CASE WHEN x.indpred IS NOT NULL THEN ' partial' ELSE '' END AS row FROM pg_index x "
    "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
    "WHERE t.relnamespace = current_schema()::regnamespace AND NOT x.indisprimary";

Layout makeLayout(const std::vector<std::string>& columns,
                  const std::vector<std::string>& indexes) {
    Layout layout;
    layout.columns.insert(columns.begin(), columns.end());
    for (const std::string& row : indexes) {
        size_t space = row.find(' ');
        layout.indexes[row.substr(0, space)] = row.substr(space + 1);
    }
    return layout;
}

std::vector<std::string> readSqliteRows(sqlite3* db, const char* sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return rows;
}

std::vector<std::string> readPostgresRows(const std::string& location, const std::string& sql) {
    Expected<std::string> text =
        TestPostgres::get().query(location, "SELECT string_agg(row, E'\\n') FROM (" + sql + ") r");
    EXPECT_TRUE(text) << text.getError();
    std::vector<std::string> rows;
    std::istringstream lines(text ? *text : "");
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    return rows;
}

// The one list of steps must leave both kinds of database with the same
// tables, columns and indexes, but for the differences the dialects name.
TEST(SchemaLayoutTest, BothDatabasesEndWithTheSameLayout) {
    const TestPostgres& server = TestPostgres::get();
    if (server.getAvailability() == TestPostgres::Availability::kNotInstalled) {
        GTEST_SKIP() << server.getProblem();
    }
    TempDir dir;
    auto sqlite = SqliteStore::open(dir.file("store.sqlite3"));
    ASSERT_TRUE(sqlite) << sqlite.getError();
    Expected<std::string> location = TestPostgres::get().makeLocation();
    ASSERT_TRUE(location) << location.getError();
    auto postgres = PgStore::open(*location);
    ASSERT_TRUE(postgres) << postgres.getError();

    sqlite3* db = (*sqlite)->getHandle();
    Layout expected =
        makeLayout(readSqliteRows(db, kSqliteColumns), readSqliteRows(db, kSqliteIndexes));
    ASSERT_FALSE(expected.columns.empty());
    ASSERT_FALSE(expected.indexes.empty());
    expected.columns.insert(std::begin(kPostgresOnlyColumns), std::end(kPostgresOnlyColumns));
    for (const auto& [name, description] : kPostgresOwnIndexes) {
        expected.indexes[name] = description;
    }
    Layout actual = makeLayout(readPostgresRows(*location, kPostgresColumns),
                               readPostgresRows(*location, kPostgresIndexes));
    EXPECT_EQ(actual.columns, expected.columns);
    EXPECT_EQ(actual.indexes, expected.indexes);
}

} // namespace
