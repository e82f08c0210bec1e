#include "engine/AutoreleasePool.h"

#include "engine/Ref.h"

#include <algorithm>

namespace {
AutoreleasePool* current = nullptr;
}

AutoreleasePool::AutoreleasePool() : previous(current) {
    current = this;
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    current = previous;
}

void AutoreleasePool::addObject(Ref* object) {
    objects.push_back(object);
}

void AutoreleasePool::drain() {
    // A release may run a destructor that autoreleases again: keep going
    // until nothing is left.
    while (!objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

AutoreleasePool& AutoreleasePool::getCurrent() {
    if (!current) {
        // Never destroyed: draining at exit would run destructors after the
        // singletons they talk to are gone.
        static AutoreleasePool* bottom = new AutoreleasePool();
        return *bottom;
    }
    return *current;
}
