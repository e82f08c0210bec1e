/*
 * Maps rectangles, composes two affine maps and inverts one, treating (a, b) and (c, d) as matrix
 * columns and (tx, ty) as the offset.
 */
#include "engine/Transform.h"

#include <algorithm>

Rect Transform::applyToRect(const Rect& rect) const {
    // A rotation can make any corner the extreme one. A quarter turn (x, y) to (-y, x) takes a 2
    // by 1 rectangle at the origin to a 1 by 2 one at (-1, 0).
    Point corners[4] = {
        apply({rect.getMinX(), rect.getMinY()}), apply({rect.getMaxX(), rect.getMinY()}),
        apply({rect.getMinX(), rect.getMaxY()}), apply({rect.getMaxX(), rect.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

Transform Transform::operator*(const Transform& inner) const {
    return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

Transform Transform::inverse() const {
    float determinant = a * d - b * c;
    if (determinant == 0) {
        return identity();
    }
    float inv = 1 / determinant;
    // The offset is undone too: scale 2 with tx = 6 has determinant 4 and gives scale 0.5 with tx
    // = -3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}
