#pragma once

#include "engine/Ref.h"

// A truth value as an engine object; like `Double`, only for showing that
// writers leave unknown kinds out.
class Bool final : public Ref {
public:
    static constexpr ValueKind kKind = ValueKind::Bool;
    ValueKind getValueKind() const override { return kKind; }

    static Bool* create(bool value);
    bool init(bool value);

    bool getValue() const { return value; }

private:
    bool value = false;
};
