#include "RecordCache.h"

const StoredUser* RecordCache::findUser(const std::string& id) const {
    auto it = users.find(id);
    return it == users.end() ? nullptr : &it->second;
}

const StoredMatch* RecordCache::findMatch(const std::string& id) const {
    auto it = matches.find(id);
    return it == matches.end() ? nullptr : &it->second;
}

namespace {

// Puts `record` in `map` and hands back what it replaced, so the journal
// keeps the old record without copying it.
template <class Record>
std::optional<Record> replace(std::unordered_map<std::string, Record>& map, size_t limit,
                              const Record& record) {
    if (map.size() >= limit && !map.count(record.id)) {
        map.clear();
    }
    Record copy = record;
    auto [slot, added] = map.try_emplace(record.id);
    std::optional<Record> previous;
    if (!added) {
        previous = std::move(slot->second);
    }
    slot->second = std::move(copy);
    return previous;
}

} // namespace

void RecordCache::putUser(const StoredUser& user) {
    std::optional<StoredUser> previous = replace(users, kMaxUsers, user);
    if (inRequest) { // outside a request every write commits at once
        Undo entry;
        entry.id = user.id;
        entry.user = std::move(previous);
        requestJournal.push_back(std::move(entry));
    }
}

void RecordCache::putMatch(const StoredMatch& match) {
    std::optional<StoredMatch> previous = replace(matches, kMaxMatches, match);
    if (inRequest) {
        Undo entry;
        entry.isMatch = true;
        entry.id = match.id;
        entry.match = std::move(previous);
        requestJournal.push_back(std::move(entry));
    }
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

void RecordCache::forget() {
    users.clear();
    matches.clear();
    requestJournal.clear();
    batchJournal.clear();
}
