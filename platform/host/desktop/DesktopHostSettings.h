#pragma once

#include "host/desktop/ServerUrl.h"
#include "host/desktop/WebSocketConnection.h"

#include <string>

// What a desktop host needs to know about its run.
struct DesktopHostSettings {
    ServerUrl server;
    // Holds the device key and the usage log; must exist.
    std::string dataDir;
    // False without a window (headless): there is no clipboard to share to.
    bool hasClipboard = true;
    WebSocketConnection::Delays reconnectDelays;
    // A private authority trusted for wss://, besides the system's; PEM.
    std::string caFile;
};
