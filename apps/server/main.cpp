// glyphmoor-server: the authoritative game server.

#include "process/FileLimit.h"
#include "server/GameServer.h"
#include "server/Log.h"
#include "server/ServerOptions.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv) {
    Expected<ServerOptions> options = ServerOptions::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "glyphmoor-server: %s\n%s", options.getError().c_str(),
                     ServerOptions::getUsage().c_str());
        return 2;
    }
    if (options->showHelp) {
        std::fputs(ServerOptions::getUsage().c_str(), stdout);
        return 0;
    }
    ServerSettings settings = options->settings;

    size_t descriptors = raiseOpenFileLimit();
    size_t usable = descriptors > kReservedDescriptors ? descriptors - kReservedDescriptors : 1;
    if (usable < settings.transport.maxConnections) {
        Log::line("the open-file limit of " + std::to_string(descriptors) + " allows only " +
                  std::to_string(usable) + " connections of the " +
                  std::to_string(settings.transport.maxConnections) +
                  " asked for; raise it (ulimit -n) to serve more");
        settings.transport.maxConnections = usable;
    }

    // Signals are taken by this thread alone, so every other thread can run
    // undisturbed and shutdown happens in one place.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto server = GameServer::start(settings);
    if (!server) {
        Log::line(server.getError());
        return 1;
    }
    int received = 0;
    // SIGUSR1 asks for a backup: no other program can read the SQLite file
    // while the server holds it. SIGHUP: a renewed certificate, read without
    // dropping anyone.
    while (sigwait(&signals, &received) == 0 && (received == SIGUSR1 || received == SIGHUP)) {
        if (received == SIGUSR1) {
            (*server)->requestBackup();
            continue;
        }
        Outcome reloaded = (*server)->reloadTls();
        Log::line(reloaded ? "reloaded the TLS certificate and key for new connections"
                           : "kept the TLS certificate in use: " + reloaded.getError());
    }
    Log::line(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
    (*server)->stop();
    return 0;
}
