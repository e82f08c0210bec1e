/*
 * Default answers to the quota and push-paging queries, built by walking whole lists through the
 * virtual listMatches, findMatch and pendingPushes, at one findMatch per listed match. A match
 * that cannot be read is skipped, so callers must check getRequestFailed before trusting a count
 * or an empty result.
 */
#include "Store.h"

namespace {

bool isOpen(const StoredMatch& match) {
    MatchState state = match.getState();
    return state == MatchState::kWaiting || state == MatchState::kRunning;
}

} // namespace

size_t Store::countOpenMatches(const std::string& userId) {
    size_t count = 0;
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        count += match && isOpen(*match);
    }
    return count;
}

size_t Store::countWaitingInvitations(const std::string& senderId, const std::string& userId) {
    size_t count = 0;
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        // Seat 0 moves first, so the invited player's first turn, even a pass, is the second one:
        // with 0 or 1 turns they have not played.
        count += match && isOpen(*match) && !match->automatic && match->players.size() == 2 &&
                 match->players[0] == senderId && match->players[1] == userId &&
                 match->turns.size() < 2;
    }
    return count;
}

std::optional<std::string> Store::findOwnWaitingMatch(const std::string& userId,
                                                      int64_t createdSince) {
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        if (match && match->automatic && match->getState() == MatchState::kWaiting &&
            match->created >= createdSince) {
            return id;
        }
    }
    return std::nullopt;
}

std::vector<StoredPush> Store::pendingPushes(const std::string& userId, int64_t afterId,
                                             size_t limit) {
    std::vector<StoredPush> found;
    for (StoredPush& push : pendingPushes(userId)) {
        // Tested before adding, so a limit of 0 yields nothing. Oldest-first order comes from the
        // one-argument overload.
        if (found.size() >= limit) {
            break;
        }
        if (push.id > afterId) {
            found.push_back(std::move(push));
        }
    }
    return found;
}
