/*
 * Keeps retained objects in a vector and absorbs misuse: reads out of range give null, and edits
 * with a null object or an index past the end do nothing, except that insertion clamps the index.
 * Searches compare pointers in indexOfObject, on which containsObject and removeObject rest. The
 * removing methods take entries out of the vector before dropping their references, because a
 * release may run a destructor that looks at the array.
 */
#include "engine/Array.h"

#include <algorithm>
#include <utility>

Array* Array::create() {
    return createAutoreleased<Array>();
}

Ref* Array::objectAtIndex(size_t index) const {
    return index < objects.size() ? objects[index].get() : nullptr;
}

Ref* Array::lastObject() const {
    return objects.empty() ? nullptr : objects.back().get();
}

bool Array::containsObject(const Ref* object) const {
    return indexOfObject(object) >= 0;
}

long Array::indexOfObject(const Ref* object) const {
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].get() == object) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

void Array::addObject(Ref* object) {
    if (object) {
        objects.emplace_back(object);
    }
}

void Array::insertObject(Ref* object, size_t index) {
    if (object) {
        // With 3 entries an index of 10 is clamped to 3, which is end(), so the object is
        // appended.
        objects.emplace(objects.begin() + static_cast<long>(std::min(index, objects.size())),
                        object);
    }
}

void Array::removeObjectAtIndex(size_t index) {
    if (index < objects.size()) {
        // Move the entry out first so its release runs after the array is
        // consistent again.
        RefPtr<Ref> removed = std::move(objects[index]);
        objects.erase(objects.begin() + static_cast<long>(index));
    }
}

void Array::removeObject(const Ref* object) {
    // Finds the first match, so an object held twice stays in once.
    long index = indexOfObject(object);
    if (index >= 0) {
        removeObjectAtIndex(static_cast<size_t>(index));
    }
}

void Array::removeAllObjects() {
    std::vector<RefPtr<Ref>> removed;
    removed.swap(objects);
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
    if (a < objects.size() && b < objects.size()) {
        std::swap(objects[a], objects[b]);
    }
}
