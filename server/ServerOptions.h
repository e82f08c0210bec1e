#pragma once

// The command line of glyphmoor-server.

#include "ServerSettings.h"
#include "base/Expected.h"

#include <string>

struct ServerOptions {
    ServerSettings settings;
    bool showHelp = false;

    static Expected<ServerOptions> parse(int argc, const char* const* argv);
    static std::string getUsage();
};

// $XDG_DATA_HOME/glyphmoor/server.sqlite3, else
// ~/.local/share/glyphmoor/server.sqlite3; empty when neither is known.
std::string getDefaultDatabasePath();

// CPUs this process may run on.
int getUsableCpuCount();
