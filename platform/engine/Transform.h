#pragma once

#include "engine/Geometry.h"

// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The smallest upright rectangle holding the mapped corners of `rect`.
    Rect applyToRect(const Rect& rect) const;
    // First `inner`, then this: (this * inner)(p) == this(inner(p)).
    Transform operator*(const Transform& inner) const;
    // A singular map gives the identity: nothing sensible maps back.
    Transform inverse() const;
};
