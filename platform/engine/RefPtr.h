/*
 * Ties one reference of an object to the life of a handle. Copies add a reference, moves pass the
 * existing one along, and destruction or reassignment gives it back; a null handle touches no
 * count.
 */
#pragma once

#include "engine/Ref.h"

#include <cstddef>
#include <utility>

// Owning handle: retains what it is given, releases it when it lets go.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own: a fresh object with a count of 1 goes to 2, and the creator's
    // reference still has to be released.
    RefPtr(T* object) : pointer(object) { retainIfSet(); }
    RefPtr(const RefPtr& other) : pointer(other.pointer) { retainIfSet(); }
    RefPtr(RefPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    template <class U> RefPtr(const RefPtr<U>& other) : pointer(other.get()) { retainIfSet(); }
    ~RefPtr() { releaseIfSet(); }

    RefPtr& operator=(const RefPtr& other) { return assign(other.pointer); }
    RefPtr& operator=(RefPtr&& other) noexcept {
        // Without this test a self-move would release the object and lose it.
        if (this != &other) {
            releaseIfSet();
            pointer = std::exchange(other.pointer, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) { return assign(object); }
    RefPtr& operator=(std::nullptr_t) { return assign(nullptr); }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    // The plain pointer is borrowed and adds no reference.
    operator T*() const { return pointer; }

private:
    // Retain first: the new object may be owned only through the old one.
    RefPtr& assign(T* object) {
        if (object != pointer) {
            T* old = pointer;
            pointer = object;
            retainIfSet();
            if (old) {
                old->release();
            }
        }
        return *this;
    }
    void retainIfSet() {
        if (pointer) {
            pointer->retain();
        }
    }
    void releaseIfSet() {
        if (pointer) {
            // Cleared before the release, so a destructor that reaches back to this handle finds
            // null.
            std::exchange(pointer, nullptr)->release();
        }
    }

    T* pointer = nullptr;
};
