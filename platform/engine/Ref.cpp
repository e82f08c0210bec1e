/*
 * Counts references and deletes the object when the last is released, so a caller must not touch
 * it after giving up its own reference.
 */
#include "engine/Ref.h"

#include "engine/AutoreleasePool.h"

#include <cassert>

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount > 0);
    ++referenceCount;
}

void Ref::release() {
    assert(referenceCount > 0);
    if (--referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getCurrent().addObject(this);
    return this;
}
