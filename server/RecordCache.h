#pragma once

// Users and matches as this store last read or wrote them, so a turn does
// not read back from the database what the server wrote a moment before.
//
// Every change made inside a request is journaled and undone with the
// request or its batch, so the cache never holds what a rolled-back
// transaction wrote. Forgetting entries is always safe: the database still
// has them, so a full cache forgets the records least recently used.

#include "LruMap.h"
#include "StoredMatch.h"
#include "StoredUser.h"

#include <optional>
#include <string>
#include <vector>

class RecordCache {
public:
    static constexpr size_t kMaxUsers = 50000;
    static constexpr size_t kMaxMatches = 4096;

    // Finding a record counts as using it.
    StoredUser* findUser(const std::string& id);
    StoredMatch* findMatch(const std::string& id);
    void putUser(const StoredUser& user);
    void putMatch(const StoredMatch& match);

    void beginRequest();
    void endRequest(bool keep);
    void commitBatch();
    void rollbackBatch();
    // Drops everything, for a store whose database others change too.
    void forget();

private:
    struct Undo {
        bool isMatch = false;
        std::string id;
        std::optional<StoredUser> user; // what was cached before; none: nothing was
        std::optional<StoredMatch> match;
    };

    void undo(std::vector<Undo>& entries);

    LruMap<StoredUser> users{kMaxUsers};
    LruMap<StoredMatch> matches{kMaxMatches};
    std::vector<Undo> requestJournal;
    std::vector<Undo> batchJournal;
    bool inRequest = false;
};
