#include "engine/Integer.h"

#include <array>
#include <cstddef>

namespace {

// Integers are immutable, so the small ones every match is full of (tile
// states and indexes) are shared rather than allocated again and again.
constexpr int32_t kFirstShared = -1;
constexpr int32_t kLastShared = 255;

Integer* shared(int32_t value) {
    static const std::array<Integer*, kLastShared - kFirstShared + 1> table = [] {
        std::array<Integer*, kLastShared - kFirstShared + 1> made{};
        for (int32_t v = kFirstShared; v <= kLastShared; ++v) {
            auto* integer = new Integer();
            integer->init(v);
            made[static_cast<size_t>(v - kFirstShared)] = integer;
        }
        return made;
    }();
    return table[static_cast<size_t>(value - kFirstShared)];
}

} // namespace

Integer* Integer::create(int32_t value) {
    if (value >= kFirstShared && value <= kLastShared) {
        return shared(value);
    }
    return createAutoreleased<Integer>(value);
}

bool Integer::init(int32_t number) {
    value = number;
    return true;
}
