#pragma once

// Everything the server is started with.

#include "QuotaSettings.h"
#include "ServerClock.h"
#include "TransportSettings.h"

#include <string>

struct ServerSettings {
    std::string databasePath;
    std::string wordsDirectory;
    int storeConnections = 8; // PostgreSQL only: a committer thread each
    TransportSettings transport;
    QuotaSettings quotas;
    ServerClock clock = readSystemClock;
    // On PostgreSQL, move clocks go by the database's time; tests that move
    // `clock` turn this off.
    bool databaseClock = true;
};
