#pragma once

// The real server binary in a child process, on a free loopback port, with
// its log in a file of the test's directory.

#include "TempDir.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class ServerProcess {
public:
    ServerProcess(const TempDir& dir, const std::string& logName,
                  const std::vector<std::string>& extraArgs = {});
    ~ServerProcess();

    // Sends `signal` and waits for the process to end.
    void stop(int signal);
    // Sends `signal`; true when the process ended within `limit`. A process
    // that did not is killed.
    bool stopWithin(int signal, std::chrono::milliseconds limit);

    // 0 when the server did not start.
    uint16_t getPort() const { return port; }
    pid_t getPid() const { return pid; }

private:
    pid_t pid = -1;
    uint16_t port = 0;
};
