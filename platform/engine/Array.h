#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <vector>

// An ordered list of engine objects. It retains what it holds and never
// holds an empty entry: adding null does nothing.
class Array final : public Ref {
public:
    static constexpr ValueKind kKind = ValueKind::Array;
    ValueKind getValueKind() const override { return kKind; }

    static Array* create();
    bool init() { return true; }

    size_t count() const { return objects.size(); }
    bool empty() const { return objects.empty(); }
    // Null when the index is out of range.
    Ref* objectAtIndex(size_t index) const;
    Ref* lastObject() const;
    bool containsObject(const Ref* object) const;
    // Position of the object itself (not an equal one), or -1.
    long indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    // Room for `capacity` entries without reallocating.
    void reserve(size_t capacity) { objects.reserve(capacity); }
    // Index past the end appends.
    void insertObject(Ref* object, size_t index);
    void removeObjectAtIndex(size_t index);
    void removeObject(const Ref* object);
    void removeAllObjects();
    void exchangeObjectAtIndex(size_t a, size_t b);

    // Iteration yields plain pointers; the array keeps owning.
    auto begin() const { return objects.begin(); }
    auto end() const { return objects.end(); }

private:
    std::vector<RefPtr<Ref>> objects;
};
