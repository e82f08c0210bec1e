#pragma once

#include <cstdint>

// Plain value types of the 2D world: design units, origin at the bottom
// left, y upwards.

struct Point {
    float x = 0;
    float y = 0;

    bool operator==(const Point&) const = default;
};

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator-(Point a) {
    return {-a.x, -a.y};
}
inline Point operator*(Point a, float factor) {
    return {a.x * factor, a.y * factor};
}
inline Point operator*(float factor, Point a) {
    return a * factor;
}

struct Size {
    float width = 0;
    float height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    bool operator==(const Rect&) const = default;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside, so a point on the border of two touching
    // rectangles is in both.
    bool containsPoint(Point point) const {
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() &&
               point.y <= getMaxY();
    }
    // Rectangles that only share an edge do not intersect.
    bool intersectsRect(const Rect& other) const {
        return getMinX() < other.getMaxX() && other.getMinX() < getMaxX() &&
               getMinY() < other.getMaxY() && other.getMinY() < getMaxY();
    }
};

struct Color3B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    bool operator==(const Color4B&) const = default;
};

inline constexpr Color3B kColorWhite{255, 255, 255};
inline constexpr Color3B kColorBlack{0, 0, 0};
