#pragma once

// The PostgreSQL store's side of the layout steps: a database records how
// many it has taken, and opening it takes the rest.
// Several servers may start at once on one database: one takes the steps,
// the others wait for it and find nothing left to do.

#include "base/Expected.h"

#include <libpq-fe.h>

Expected<int> upgradePgSchema(PGconn* connection);
