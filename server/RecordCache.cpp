#include "RecordCache.h"

const StoredUser* RecordCache::findUser(const std::string& id) const {
    auto it = users.find(id);
    return it == users.end() ? nullptr : &it->second;
}

const StoredMatch* RecordCache::findMatch(const std::string& id) const {
    auto it = matches.find(id);
    return it == matches.end() ? nullptr : &it->second;
}

void RecordCache::journal(bool isMatch, const std::string& id) {
    if (!inRequest) {
        return; // outside a request every write commits at once
    }
    Undo entry;
    entry.isMatch = isMatch;
    entry.id = id;
    if (isMatch) {
        if (const StoredMatch* cached = findMatch(id)) {
            entry.match = *cached;
        }
    } else if (const StoredUser* cached = findUser(id)) {
        entry.user = *cached;
    }
    requestJournal.push_back(std::move(entry));
}

void RecordCache::putUser(const StoredUser& user) {
    if (users.size() >= kMaxUsers && !users.count(user.id)) {
        users.clear();
    }
    journal(false, user.id);
    users[user.id] = user;
}

void RecordCache::putMatch(const StoredMatch& match) {
    if (matches.size() >= kMaxMatches && !matches.count(match.id)) {
        matches.clear();
    }
    journal(true, match.id);
    matches[match.id] = match;
}

void RecordCache::undo(std::vector<Undo>& entries) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->isMatch) {
            if (it->match) {
                matches[it->id] = std::move(*it->match);
            } else {
                matches.erase(it->id);
            }
        } else if (it->user) {
            users[it->id] = std::move(*it->user);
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
