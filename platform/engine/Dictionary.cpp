#include "engine/Dictionary.h"

Dictionary* Dictionary::create() {
    return createAutoreleased<Dictionary>();
}

// The game's dictionaries hold a handful of members: a linear scan beats
// hashing and keeps the order for free.
Ref* Dictionary::objectForKey(std::string_view key) const {
    for (const Entry& entry : entries) {
        if (entry.first == key) {
            return entry.second.get();
        }
    }
    return nullptr;
}

void Dictionary::setObject(Ref* object, std::string_view key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    for (Entry& entry : entries) {
        if (entry.first == key) {
            entry.second = object;
            return;
        }
    }
    entries.emplace_back(std::string(key), object);
}

void Dictionary::removeObjectForKey(std::string_view key) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == key) {
            Entry removed = std::move(*it);
            entries.erase(it);
            return;
        }
    }
}

void Dictionary::removeAllObjects() {
    std::vector<Entry> removed;
    removed.swap(entries);
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) {
        keys.push_back(entry.first);
    }
    return keys;
}
