#include "RecordCache.h"

StoredUser* RecordCache::findUser(const std::string& id) {
    return users.find(id);
}

StoredMatch* RecordCache::findMatch(const std::string& id) {
    return matches.find(id);
}

void RecordCache::putUser(const StoredUser& user) {
    std::optional<StoredUser> previous = users.put(user);
    if (inRequest) { // outside a request every write commits at once
        Undo entry;
        entry.id = user.id;
        entry.user = std::move(previous);
        requestJournal.push_back(std::move(entry));
    }
}

void RecordCache::putMatch(const StoredMatch& match) {
    std::optional<StoredMatch> previous = matches.put(match);
    if (inRequest) {
        Undo entry;
        entry.isMatch = true;
        entry.id = match.id;
        entry.match = std::move(previous);
        requestJournal.push_back(std::move(entry));
    }
}

void RecordCache::undo(std::vector<Undo>& entries) {
    // A record forgotten since it was journaled is put back all the same:
    // what it holds is what the database holds after the rollback.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->isMatch) {
            if (it->match) {
                matches.put(std::move(*it->match));
            } else {
                matches.erase(it->id);
            }
        } else if (it->user) {
            users.put(std::move(*it->user));
        } else {
            users.erase(it->id);
        }
    }
    entries.clear();
}

void RecordCache::beginRequest() {
    inRequest = true;
}

void RecordCache::endRequest(bool keep) {
    if (keep) {
        for (Undo& entry : requestJournal) {
            batchJournal.push_back(std::move(entry));
        }
        requestJournal.clear();
    } else {
        undo(requestJournal);
    }
    inRequest = false;
}

void RecordCache::commitBatch() {
    batchJournal.clear();
}

void RecordCache::rollbackBatch() {
    undo(requestJournal);
    undo(batchJournal);
    inRequest = false;
}

void RecordCache::forget() {
    users.clear();
    matches.clear();
    requestJournal.clear();
    batchJournal.clear();
}
