/*
 * Runs one thread that waits on a database connection for notifications and passes each payload
 * from a foreign origin to the peer registry. Once the thread is started, the connection belongs
 * to it until stop has joined it, so no lock guards it. An event descriptor wakes the thread out
 * of poll when it must stop. When the link breaks, the thread retries at intervals and calls
 * replay as soon as it listens again.
 */
#include "PushRelay.h"

#include "Log.h"
#include "PgResult.h"
#include "PgStore.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

Expected<std::unique_ptr<PushRelay>> PushRelay::start(const std::string& uri,
                                                      std::vector<std::string> origins,
                                                      PeerRegistry& registry, Replay replay) {
    using Result = Expected<std::unique_ptr<PushRelay>>;
    std::unique_ptr<PushRelay> relay(
        new PushRelay(uri, std::move(origins), registry, std::move(replay)));
    if (relay->wakeFd < 0) {
        return Result::failure(std::string("cannot make an event: ") + std::strerror(errno));
    }
    // The first attempt is made on the caller's thread, so an unreachable database fails the start
    // instead of being retried in the background.
    Outcome listening = relay->listen();
    if (!listening) {
        return Result::failure(listening.getError());
    }
    relay->thread = std::thread([r = relay.get()] { r->run(); });
    return relay;
}

PushRelay::PushRelay(const std::string& uri, std::vector<std::string> origins,
                     PeerRegistry& registry, Replay replay)
    : uri(uri), origins(std::move(origins)), registry(registry), replay(std::move(replay)),
      wakeFd(eventfd(0, EFD_CLOEXEC)) {}

PushRelay::~PushRelay() {
    // The thread uses both the connection and the descriptor, so it must have ended before either
    // is released.
    stop();
    PQfinish(connection);
    if (wakeFd >= 0) {
        close(wakeFd);
    }
}

void PushRelay::stop() {
    if (stopping.exchange(true)) {
        return;
    }
    uint64_t one = 1;
    // The flag is already set when this wakes the thread. The event is never read back, so it
    // stays readable and no later poll can block.
    [[maybe_unused]] ssize_t written = write(wakeFd, &one, sizeof one);
    if (thread.joinable()) {
        thread.join();
    }
}

Outcome PushRelay::listen() {
    // Releases the broken link on a retry; on the first call the pointer is null, which PQfinish
    // accepts.
    PQfinish(connection);
    connection = PgStore::connectTo(uri);
    if (PQstatus(connection) != CONNECTION_OK) {
        return Outcome::failure(std::string("the push relay cannot connect to the database: ") +
                                PQerrorMessage(connection));
    }
    // The channel name is a constant of ours, never outside text.
    std::string sql = std::string("LISTEN ") + PgStore::kPushChannel;
    PgResult listening(PQexec(connection, sql.c_str()));
    if (!listening.is(PGRES_COMMAND_OK)) {
        return Outcome::failure(std::string("the push relay cannot listen: ") +
                                PQerrorMessage(connection));
    }
    return succeeded();
}

void PushRelay::deliver(const char* payload) {
    // A payload is origin, space, user id, newline, text: "s1 u7\nhello" from origin s1 sends
    // "hello" to user u7.
    const char* space = std::strchr(payload, ' ');
    const char* newline = space ? std::strchr(space, '\n') : nullptr;
    if (!newline) {
        return;
    }
    std::string_view from(payload, static_cast<size_t>(space - payload));
    if (std::find(origins.begin(), origins.end(), from) != origins.end() || newline[1] == '\0') {
        return; // ours, delivered already; or too long to carry
    }
    std::string userId(space + 1, newline);
    registry.sendToUser(userId, std::make_shared<const std::string>(newline + 1));
}

void PushRelay::run() {
    using Clock = std::chrono::steady_clock;
    bool linked = true;
    Clock::time_point nextSweep = Clock::now() + kSweepInterval;
    while (!stopping) {
        if (!linked) {
            pollfd wake{wakeFd, POLLIN, 0};
            // Serves as the pause between attempts, which stop can cut short.
            if (poll(&wake, 1, kRetryMilliseconds) > 0) {
                continue; // told to stop
            }
            linked = static_cast<bool>(listen());
            if (linked) {
                // What was announced meanwhile reached no one here.
                Log::line("the push relay is listening again");
                replay();
                nextSweep = Clock::now() + kSweepInterval;
            }
            continue;
        }
        // Checked on each pass while linked, so a steady stream of notifications cannot put the
        // sweep off.
        if (Clock::now() >= nextSweep) {
            replay();
            nextSweep = Clock::now() + kSweepInterval;
        }
        auto untilSweep =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextSweep - Clock::now());
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {PQsocket(connection), POLLIN, 0}};
        // At least 1 ms: a remainder of 0.4 ms would round to 0 and spin, and a negative timeout
        // would wait without end.
        int ready = poll(fds, 2, static_cast<int>(std::max<int64_t>(untilSweep.count(), 1)));
        if (ready <= 0) {
            continue;
        }
        if (fds[0].revents) {
            continue;
        }
        if (!PQconsumeInput(connection)) {
            Log::line(std::string("the push relay lost the database: ") +
                      PQerrorMessage(connection));
            linked = false;
            continue;
        }
        // One read can bring several notifications; any left queued here would not make the socket
        // readable again.
        while (PGnotify* notification = PQnotifies(connection)) {
            deliver(notification->extra);
            PQfreemem(notification);
        }
    }
}
