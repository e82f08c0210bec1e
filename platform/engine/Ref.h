#pragma once

#include <cstdint>
#include <utility>

// Base of every engine object: an intrusive reference count.
//
// A new object starts with a count of one, owned by whoever made it.
// `create()` functions hand that reference to the current autorelease pool,
// so the caller gets an object that lives until the end of the frame unless
// someone retains it. Owners keep a `RefPtr<T>`; plain pointers never own.
// The kinds of value object, so that a kind test is one virtual call
// instead of a walk through the type hierarchy.
enum class ValueKind : uint8_t { Other, String, Integer, Double, Bool, Array, Dictionary };

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Hands one reference to the current pool; released when it drains.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return referenceCount; }
    virtual ValueKind getValueKind() const { return ValueKind::Other; }

protected:
    Ref() = default;

private:
    uint32_t referenceCount = 1;
};

// The object as the value class T (String, Integer, ...), or null when it is
// absent or of another kind.
template <class T> T* valueCast(Ref* object) {
    return object && object->getValueKind() == T::kKind ? static_cast<T*>(object) : nullptr;
}
template <class T> const T* valueCast(const Ref* object) {
    return object && object->getValueKind() == T::kKind ? static_cast<const T*>(object) : nullptr;
}

// The usual `create()`: allocate, `init(args...)`, autorelease; null when
// `init` fails.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}
