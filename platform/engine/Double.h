#pragma once

#include "engine/Ref.h"

// A floating-point number as an engine object. The game's trees never hold
// one; it exists so that writers can be shown to leave unknown kinds out.
class Double final : public Ref {
public:
    static constexpr ValueKind kKind = ValueKind::Double;
    ValueKind getValueKind() const override { return kKind; }

    static Double* create(double value);
    bool init(double value);

    double getValue() const { return value; }

private:
    double value = 0;
};
