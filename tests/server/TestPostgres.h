#pragma once

// A throw-away PostgreSQL server for the tests of one test program: made
// with initdb in a temporary folder, listening on a free loopback port,
// started on first use and stopped, with its folder, when the program ends.
// As root it runs as "nobody", since PostgreSQL refuses to run as root.

#include "base/Expected.h"

#include <cstdint>
#include <string>

class TestPostgres {
public:
    enum class Availability { kReady, kNotInstalled, kBroken };

    static TestPostgres& get();
    ~TestPostgres();

    Availability getAvailability() const { return availability; }
    // Why it is not ready.
    const std::string& getProblem() const { return problem; }

    // The connection URI of a new, empty schema in the database; each call
    // gives another, so tests never see each other's rows.
    Expected<std::string> makeLocation();
    // Runs SQL as the database's owner; the text of the first value of the
    // first row, empty when there is none.
    Expected<std::string> query(const std::string& location, const std::string& sql);

    // For tests of what a server does while its database is away.
    uint16_t getPort() const { return port; }
    // A location of makeLocation's reached through another port instead.
    static std::string throughPort(const std::string& location, uint16_t port);
    // Stops the database server, or starts it again on the same port.
    bool stopServer();
    bool restartServer();
    // SIGSTOP, SIGCONT to every process of the database server.
    bool freeze();
    bool thaw();

private:
    TestPostgres();
    void start();
    bool startServer();
    bool signalAll(int signal);

    Availability availability = Availability::kBroken;
    std::string problem;
    std::string binDirectory;
    std::string folder;
    std::string baseUri;
    int schemas = 0;
    uint16_t port = 0;
    bool running = false;
};
