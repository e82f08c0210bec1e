#pragma once

// Where users, matches and pushes live. The server's one writer thread uses
// it alone; the SQLite implementation is the default.
//
// Requests are grouped: beginBatch, then per request beginRequest /
// endRequest(keep), then commitBatch, which is when everything kept becomes
// durable. endRequest(false) undoes that request alone.
//
// Lookups answer "not found" with an empty optional. A database failure
// instead marks the current request failed (getRequestFailed), so the caller
// can never mistake a failed read for a missing record.

#include "HandlerResult.h"
#include "StoredMatch.h"
#include "StoredPush.h"
#include "StoredUser.h"
#include "base/Expected.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Store {
public:
    virtual ~Store() = default;

    virtual Outcome beginBatch() = 0;
    virtual Outcome commitBatch() = 0;
    virtual void rollbackBatch() = 0;
    // After a failed commitBatch: true when it could not be found out
    // whether the batch was stored, so nothing may be answered as failed.
    virtual bool isCommitOutcomeUnknown() const { return false; }
    // Writes a consistent copy of the database and says where, between two
    // batches; a database backed up with tools of its own refuses.
    virtual Expected<std::string> backUp() {
        return Expected<std::string>::failure("this database is backed up with its own tools");
    }
    // A transaction of its own that shows whether a turn could be committed
    // now. With `write` it changes something, so that a disk or log that
    // refuses writes shows; without, it only has the database answer. The
    // default commits an empty batch.
    virtual Outcome probe(bool write);
    virtual void beginRequest() = 0;
    virtual void endRequest(bool keep) = 0;
    virtual bool getRequestFailed() const = 0;

    virtual std::optional<StoredUser> findUser(const std::string& id) = 0;
    virtual void insertUser(const StoredUser& user) = 0;
    virtual void setNickname(const std::string& id, const std::string& nickname) = 0;

    virtual std::optional<StoredMatch> findMatch(const std::string& id) = 0;
    // Waiting automatic matches that `userId` did not create, made at
    // `createdSince` or later, oldest first, at most `limit`.
    virtual std::vector<std::string> findWaitingMatches(const std::string& userId,
                                                        int64_t createdSince, size_t limit) = 0;
    // The user's matches they have not removed, oldest change first.
    virtual std::vector<std::string> listMatches(const std::string& userId) = 0;

    // For the quotas. These read through listMatches and findMatch; a
    // backend may answer them more directly. An invitation is unanswered
    // while the one invited has not played in it (fewer than two turns);
    // one made before `invitedSince` has expired and counts for nobody.
    // Open matches the user is in by their own doing: those they created
    // or joined and the invitations they answered.
    virtual size_t countOwnMatches(const std::string& userId, int64_t invitedSince);
    // Open, unanswered invitations `senderId` sent `userId`.
    virtual size_t countWaitingInvitations(const std::string& senderId, const std::string& userId,
                                           int64_t invitedSince);
    // Open, unanswered invitations the user was sent, by anyone.
    virtual size_t countUnansweredInvitations(const std::string& userId, int64_t invitedSince);
    // Whether the user has played a turn in a match against `otherId`.
    virtual bool hasPlayedAgainst(const std::string& userId, const std::string& otherId);
    // The user's own automatic match still waiting for an opponent, made at
    // `createdSince` or later.
    virtual std::optional<std::string> findOwnWaitingMatch(const std::string& userId,
                                                           int64_t createdSince);
    // Matches whose clock is due by `now` (their alarmAt has come), soonest
    // first, at most `limit`. On a database other servers share, one that
    // another server is handling right now is passed over.
    virtual std::vector<std::string> findDueMatches(int64_t now, size_t limit) = 0;
    // The database's own time, in seconds since 1970, for a store that
    // several servers share, so that their clocks cannot disagree; none for
    // a store one server has to itself.
    virtual std::optional<int64_t> readDatabaseTime() { return std::nullopt; }
    // Both write the match's own fields and give it the next change order.
    virtual void insertMatch(StoredMatch& match) = 0;
    virtual void updateMatch(StoredMatch& match) = 0;
    // The turn is match.turns.back(); the match's states, clock and change
    // order are updated with it, nothing else.
    virtual void appendTurn(StoredMatch& match) = 0;

    virtual int64_t addPush(const std::string& userId, const std::string& matchId,
                            const std::string& kind) = 0;
    virtual std::vector<StoredPush> pendingPushes(const std::string& userId) = 0;
    // Those with an id above `afterId`, oldest first, at most `limit`.
    virtual std::vector<StoredPush> pendingPushes(const std::string& userId, int64_t afterId,
                                                  size_t limit);
    virtual void removePush(const std::string& userId, int64_t pushId) = 0;
    virtual void removePushes(const std::string& userId, const std::string& matchId) = 0;

    // Tells other servers on the same database of the pushes the batch
    // stored, once they commit; a store no other server shares has no one
    // to tell.
    virtual void announcePushes(const std::vector<const OutgoingPush*>&) {}
};
