#pragma once

// How much one player may hold and be sent, so that no account, however it
// is used, can lock another out or wear the server down.

#include <chrono>
#include <cstddef>
#include <string>

struct QuotaSettings {
    // Matches neither finished nor left that a player is in by their own
    // doing: created, joined, or invitations they answered by playing. What
    // others send never counts here, so it cannot block a player's own
    // matches.
    size_t maxOpenMatches = 100;
    // Matches one player created naming another that the other has not
    // played in yet.
    size_t maxWaitingInvitations = 3;
    // Invitations one player holds unanswered from players they have never
    // played against; those from players they have played against may
    // take them to twice this, so a flood of strangers cannot crowd out a
    // friend.
    size_t maxUnansweredInvitations = 50;
    // An invitation not answered within this long expires: it counts for
    // nobody, and ends when either player next lists their matches.
    std::chrono::seconds invitationLifetime{std::chrono::hours(24 * 3)};
    // New accounts one address may make: a burst at once, then so many an
    // hour.
    double newAccountsPerHour = 20;
    double newAccountBurst = 20;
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
    // The practice bot's user id (none: no bot is known). People are paired
    // first: nobody joins the bot's waiting matches, and the bot joins only
    // a person's match that has waited `practiceWait` for another person.
    std::string practiceUserId;
    std::chrono::seconds practiceWait{10};
};
