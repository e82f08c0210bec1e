#include "Schema.h"

#include <sqlite3.h>

#include <string>

namespace {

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
    for (const SchemaStep& step : getSchemaSteps()) {
        if (step.version <= *version || step.version > targetVersion) {
            continue;
        }
        std::string sql = "BEGIN IMMEDIATE;";
        sql += getStepSql(step, SqlDialect::kSqlite);
        sql += "INSERT INTO schema_version (version) VALUES (" + std::to_string(step.version) +
               ");COMMIT;";
        Outcome applied = execute(db, sql.c_str());
        if (!applied) {
            // The step's own failure is the one to report; undoing it fails
            // only when the failure already ended the transaction.
            (void)execute(db, "ROLLBACK");
            return Outcome::failure("upgrading the database to layout version " +
                                    std::to_string(step.version) +
                                    " failed: " + applied.getError());
        }
    }
    return succeeded();
}
