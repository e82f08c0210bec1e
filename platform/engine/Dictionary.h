#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Text keys to engine objects, kept in the order the keys first arrived.
// Setting an existing key replaces its value in place; setting null removes
// the key.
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
    void reserve(size_t capacity) { entries.reserve(capacity); }
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();
    std::vector<std::string> allKeys() const;

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
};
