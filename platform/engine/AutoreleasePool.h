#pragma once

#include <cstddef>
#include <vector>

class Ref;

// Objects handed over by `autorelease()`, released together when the pool
// drains. The director drains the current pool once per frame; a test or a
// tool without a frame loop can push its own pool around a block of work.
class AutoreleasePool {
public:
    AutoreleasePool();  // becomes the current pool
    ~AutoreleasePool(); // drains, then the previous pool is current again
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases everything added so far, including objects autoreleased while
    // draining.
    void drain();
    bool contains(const Ref* object) const;
    size_t getObjectCount() const { return objects.size(); }

    // The innermost pool; there is always one (a process-wide bottom pool).
    static AutoreleasePool& getCurrent();

private:
    std::vector<Ref*> objects;
    AutoreleasePool* previous = nullptr;
};
