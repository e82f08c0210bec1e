#pragma once

// The SQLite store's side of the layout steps: the steps a database lacks,
// taken when it opens.

#include "SchemaSteps.h"
#include "base/Expected.h"

struct sqlite3;

// 0 for a database that has never been set up.
Expected<int> readSchemaVersion(sqlite3* db);

// Takes the missing steps, each in its own transaction. Refuses a database
// made by a newer server rather than guess at its layout.
Outcome upgradeSchema(sqlite3* db, int targetVersion = getCurrentSchemaVersion());
