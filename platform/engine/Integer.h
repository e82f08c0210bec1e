#pragma once

#include "engine/Ref.h"

#include <cstdint>

// A signed 32-bit number as an engine object.
class Integer final : public Ref {
public:
    static constexpr ValueKind kKind = ValueKind::Integer;
    ValueKind getValueKind() const override { return kKind; }

    // Small values are shared instances: compare integers by value, never
    // by identity.
    static Integer* create(int32_t value);
    bool init(int32_t value);

    int32_t getValue() const { return value; }

private:
    int32_t value = 0;
};
