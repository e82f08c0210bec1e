/*
 * Owns one sqlite3_stmt from prepare until it is finalized, and wraps the calls that run it. After
 * a prepare, each run goes bind, step, read the columns while step gives SQLITE_ROW, then reset.
 */
#pragma once

// One prepared SQLite statement. Values only ever reach SQL as bound
// parameters, never as text pasted into a query.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(statement); }

    // The old handle is finalized first, so an object can be prepared again; after a failed
    // prepare it holds null.
    bool prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(statement);
        statement = nullptr;
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
               SQLITE_OK;
    }

    // Parameters count from 1, as in SQLite.
    void bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be
        // passed.
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bind(int index, int64_t value) { sqlite3_bind_int64(statement, index, value); }
    void bindNull(int index) { sqlite3_bind_null(statement, index); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(statement); }
    void reset() {
        // Resetting alone would keep the bound values; clearing them makes an unbound parameter
        // NULL in the next run.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    std::string getText(int column) const {
        const unsigned char* text = sqlite3_column_text(statement, column);
        // The size is asked for after the text, because fetching the text may convert the value
        // and change its length.
        int size = sqlite3_column_bytes(statement, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
                    : std::string();
    }
    int64_t getInt(int column) const { return sqlite3_column_int64(statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(statement, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement = nullptr;
};
