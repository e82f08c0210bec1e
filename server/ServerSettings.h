#pragma once

// Everything the server is started with.

#include "TransportSettings.h"

#include <string>

struct ServerSettings {
    std::string databasePath;
    std::string wordsDirectory;
    TransportSettings transport;
};
