#pragma once

// How much one player may hold and be sent, so that no account, however it
// is used, can lock another out or wear the server down.

#include <chrono>
#include <cstddef>

struct QuotaSettings {
    // Matches neither finished nor left, counting the ones a player was
    // invited to; a create that would take either player past it is refused.
    size_t maxOpenMatches = 100;
    // Matches one player created naming another that the other has not
    // played in yet.
    size_t maxWaitingInvitations = 3;
    // No single reply is larger: a match list keeps its most recently
    // changed matches. Well below what the game client reads (4 MiB).
    size_t maxReplyBytes = 1024 * 1024;
    // A match list holds at most this many, the most recently changed: a
    // list is the costliest request, and a player asks for it often.
    size_t maxListedMatches = 500;
    // Unacknowledged pushes a login replays at once; each acknowledgement
    // lets the next one go.
    size_t replayWindow = 32;
    // An automatic match nobody joined within this long is dropped.
    std::chrono::seconds waitingMatchLifetime{std::chrono::hours(24)};
    // The time for one move: a player who lets it run out leaves the match,
    // and is reminded once when a quarter of it is left.
    std::chrono::seconds moveTime{std::chrono::hours(72)};
};
