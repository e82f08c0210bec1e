/*
 * Brings a database's layout up to the version this server knows, in one transaction. It takes an
 * advisory lock that lasts until the transaction ends, reads the highest version recorded, applies
 * each later step and records it, then commits. The version is read after the lock is granted,
 * since a server that held it before may have just raised it. Any failure leaves the database at
 * the version it had.
 */
#include "PgSchema.h"

#include "PgResult.h"
#include "SchemaSteps.h"

#include <string>

namespace {

// Any fixed number: it only has to be the same for every server.
constexpr const char* kUpgradeLock = "SELECT pg_advisory_xact_lock(7341001)";

// Prefers the result's own message and falls back to the connection's when there is no result or
// its message is empty.
std::string describe(PGconn* connection, const PgResult& result) {
    const char* message = result.get() ? PQresultErrorMessage(result.get()) : "";
    return *message ? message : PQerrorMessage(connection);
}

} // namespace

Expected<int> upgradePgSchema(PGconn* connection) {
    using Result = Expected<int>;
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
    // A new table has no rows, so MAX gives NULL and COALESCE turns it into 0, which makes each
    // step numbered from 1 up apply.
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
    for (const SchemaStep& step : getSchemaSteps()) {
        // With version 2 recorded and steps 1 to 4, steps 1 and 2 are passed over and 3 and 4 run.
        // As `version` rises with each step taken, the steps must come in ascending order: a lower
        // one after a higher one would be skipped.
        if (step.version <= version) {
            continue;
        }
        PgResult applied = run(getStepSql(step, SqlDialect::kPostgres).c_str());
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
    // COMMIT of a failed transaction also reports success but carries the tag ROLLBACK, so the tag
    // is compared too.
    if (!committed.is(PGRES_COMMAND_OK) || std::string(committed.getCommandStatus()) != "COMMIT") {
        return Result::failure("cannot commit the layout: " + describe(connection, committed));
    }
    return version;
}
