/*
 * Stores entries in a vector in insertion order and, once there are too many to scan, adds a hash
 * index of positions into it. Lookups and edits go through find, which picks scan or probe by
 * whether the index is empty. Anything that moves entries has to bring the index up to date, since
 * it holds positions and not keys.
 */
#include "engine/Dictionary.h"

#include <bit>
#include <functional>

namespace {

size_t hashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

} // namespace

Dictionary* Dictionary::create() {
    return createAutoreleased<Dictionary>();
}

long Dictionary::find(std::string_view key) const {
    if (slots.empty()) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].first == key) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    // The table size is a power of two, so the mask wraps the slot number. Free slots remain at
    // any time, which is what ends the loop for an absent key.
    size_t mask = slots.size() - 1;
    for (size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
        uint32_t held = slots[slot];
        if (held == 0) {
            return -1;
        }
        if (entries[held - 1].first == key) {
            return static_cast<long>(held - 1);
        }
    }
}

void Dictionary::indexEntry(uint32_t position) {
    size_t mask = slots.size() - 1;
    size_t slot = hashOf(entries[position].first) & mask;
    while (slots[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    // Stored plus one because 0 marks a free slot.
    slots[slot] = position + 1;
}

void Dictionary::rebuildIndex(size_t capacity) {
    if (capacity <= kScanLimit) {
        slots.clear();
        slots.shrink_to_fit();
        return;
    }
    // At most half full, so a probe ends soon.
    slots.assign(std::bit_ceil(capacity * 2), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        indexEntry(static_cast<uint32_t>(i));
    }
}

void Dictionary::reserve(size_t capacity) {
    entries.reserve(capacity);
    // Builds the index ahead of the entries: capacity 100 gives 256 slots, enough for 128 keys.
    if (capacity > kScanLimit && slots.size() < capacity * 2) {
        rebuildIndex(capacity);
    }
}

Ref* Dictionary::objectForKey(std::string_view key) const {
    long position = find(key);
    return position < 0 ? nullptr : entries[static_cast<size_t>(position)].second.get();
}

void Dictionary::setObject(Ref* object, std::string_view key) {
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    long position = find(key);
    if (position >= 0) {
        entries[static_cast<size_t>(position)].second = object;
        return;
    }
    entries.emplace_back(std::string(key), object);
    // The 9th key finds no index and rebuilds for 18, giving 64 slots. Those serve up to 32 keys;
    // the 33rd rebuilds again.
    if (slots.size() >= entries.size() * 2) {
        indexEntry(static_cast<uint32_t>(entries.size() - 1));
    } else if (entries.size() > kScanLimit) {
        rebuildIndex(entries.size() * 2);
    }
}

void Dictionary::removeObjectForKey(std::string_view key) {
    long position = find(key);
    if (position < 0) {
        return;
    }
    // Move the entry out first so its release runs after the dictionary is
    // consistent again.
    Entry removed = std::move(entries[static_cast<size_t>(position)]);
    entries.erase(entries.begin() + position);
    // Erasing shifts the later entries down by one, so their indexed positions are stale. At 8
    // keys or fewer the rebuild drops the index instead.
    if (!slots.empty()) {
        rebuildIndex(entries.size());
    }
}

void Dictionary::removeAllObjects() {
    std::vector<Entry> removed;
    removed.swap(entries);
    // Runs before the old entries are released at the end of the scope, so their destructors meet
    // an empty dictionary.
    slots.clear();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) {
        keys.push_back(entry.first);
    }
    return keys;
}
