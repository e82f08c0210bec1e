#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text keys to engine objects, kept in the order the keys first arrived.
// Setting an existing key replaces its value in place; setting null removes
// the key. Lookup and insertion take constant time on average, however many
// keys there are; removal takes time in proportion to the count.
class Dictionary final : public Ref {
public:
    static constexpr ValueKind kKind = ValueKind::Dictionary;
    ValueKind getValueKind() const override { return kKind; }

    using Entry = std::pair<std::string, RefPtr<Ref>>;

    static Dictionary* create();
    bool init() { return true; }

    size_t count() const { return entries.size(); }
    Ref* objectForKey(std::string_view key) const;
    void setObject(Ref* object, std::string_view key);
    // Room for `capacity` keys without reallocating.
    void reserve(size_t capacity);
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();
    std::vector<std::string> allKeys() const;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    // Up to this many keys a scan is faster than hashing.
    static constexpr size_t kScanLimit = 8;

    // Position of the key in `entries`, or -1.
    long find(std::string_view key) const;
    // Makes the index fit `capacity` keys and fills it from `entries`.
    void rebuildIndex(size_t capacity);
    void indexEntry(uint32_t position);

    std::vector<Entry> entries;
    // Open addressing over `entries`: each slot holds a position plus one, 0
    // when free. Empty while the dictionary is small enough to scan.
    std::vector<uint32_t> slots;
};
