#pragma once

// Opens the store a `--db` setting names: a libpq connection URI
// (postgresql://... or postgres://...) for PostgreSQL, anything else is the
// path of a SQLite file, ":memory:" a private SQLite database.

#include "Store.h"
#include "base/Expected.h"

#include <memory>
#include <string>
#include <string_view>

bool isPostgresLocation(std::string_view location);

Expected<std::unique_ptr<Store>> openStore(const std::string& location);

// The location fit for a log line: a URI's password is masked.
std::string describeStoreLocation(const std::string& location);
