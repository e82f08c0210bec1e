#pragma once

// The database layout, as the one ordered list of steps that built it, for
// both kinds of database. A database records how many steps it has taken;
// opening it takes the rest, so a database made by an older server upgrades
// in place. Where the two dialects differ a step names the difference, and
// the text for each is made from the one step.

#include <span>
#include <string>

enum class SqlDialect { kSqlite, kPostgres };

struct SchemaStep {
    int version;
    // Common SQL, with `{name}` where the dialects differ.
    const char* sql;
};

std::span<const SchemaStep> getSchemaSteps();
int getCurrentSchemaVersion();

// The step's SQL as the given database takes it.
std::string getStepSql(const SchemaStep& step, SqlDialect dialect);
