#pragma once

// Everything the server is started with.

#include "QuotaSettings.h"
#include "ServerClock.h"
#include "TransportSettings.h"

#include <string>

struct ServerSettings {
    std::string databasePath;
    std::string wordsDirectory;
    TransportSettings transport;
    QuotaSettings quotas;
    ServerClock clock = readSystemClock;
};
