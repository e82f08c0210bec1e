/*
 * Builds the quota counts, the search for a waiting match and the paging of pushes on the
 * primitives a backend supplies. The match methods walk the ids from listMatches and load one
 * record at a time with findMatch, passing over an id that yields no record. A failed read looks
 * the same here, so a result can be relied on only while getRequestFailed() stays false.
 */
#include "Store.h"

namespace {

// An unanswered invitation made before `invitedSince` has expired.
bool isExpiredInvitation(const StoredMatch& match, int64_t invitedSince) {
    return match.isUnansweredInvitation() && match.created < invitedSince;
}

} // namespace

Outcome Store::probe(bool) {
    Outcome began = beginBatch();
    if (!began) {
        return began;
    }
    Outcome committed = commitBatch();
    if (!committed) {
        // A failed commit is followed by a rollback, so the batch is not left open for the next
        // beginBatch.
        rollbackBatch();
    }
    return committed;
}

size_t Store::countOwnMatches(const std::string& userId, int64_t invitedSince) {
    size_t count = 0;
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        if (!match || !match->isOpen() || isExpiredInvitation(*match, invitedSince)) {
            continue;
        }
        // Adds 0 or 1. With one turn played, an invitation from A to B adds 1 for A and 0 for B;
        // B's second turn makes it count for both.
        count += match->players[0] == userId || !match->isUnansweredInvitation();
    }
    return count;
}

size_t Store::countWaitingInvitations(const std::string& senderId, const std::string& userId,
                                      int64_t invitedSince) {
    size_t count = 0;
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        // isUnansweredInvitation() must precede players[1], since it establishes that there are
        // two players. An invitation made exactly at invitedSince still counts, in line with
        // isExpiredInvitation.
        count += match && match->isUnansweredInvitation() && match->players[0] == senderId &&
                 match->players[1] == userId && match->created >= invitedSince;
    }
    return count;
}

size_t Store::countUnansweredInvitations(const std::string& userId, int64_t invitedSince) {
    size_t count = 0;
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        count += match && match->isUnansweredInvitation() && match->players[1] == userId &&
                 match->created >= invitedSince;
    }
    return count;
}

bool Store::hasPlayedAgainst(const std::string& userId, const std::string& otherId) {
    for (const std::string& id : listMatches(userId)) {
        std::optional<StoredMatch> match = findMatch(id);
        if (!match || match->getSeatOf(otherId) < 0) {
            continue;
        }
        for (const PlayedTurn& turn : match->turns) {
            // A pass is stored as a turn too, so it counts as having played.
            if (turn.userId == userId) {
                return true;
            }
        }
    }
    return false;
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
        // Tested before taking a push, so a limit of 0 gives none. With ids 3, 5, 9, afterId 3 and
        // limit 1, only 5 is returned.
        if (found.size() >= limit) {
            break;
        }
        if (push.id > afterId) {
            found.push_back(std::move(push));
        }
    }
    return found;
}
