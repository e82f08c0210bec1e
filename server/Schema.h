#pragma once

// The database layout, as the ordered list of steps that built it. A
// database records how many steps it has taken; opening it takes the rest,
// so a database made by an older server upgrades in place.

#include "protocol/Expected.h"

#include <span>

struct sqlite3;

struct SchemaStep {
    int version;
    const char* sql;
};

std::span<const SchemaStep> getSchemaSteps();
int getCurrentSchemaVersion();

// 0 for a database that has never been set up.
Expected<int> readSchemaVersion(sqlite3* db);

// Takes the missing steps, each in its own transaction. Refuses a database
// made by a newer server rather than guess at its layout.
Outcome upgradeSchema(sqlite3* db, int targetVersion = getCurrentSchemaVersion());
