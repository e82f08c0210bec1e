#pragma once

// How long to wait before the next connection attempt: the first delay,
// doubled after every attempt up to the largest, and back to the first
// once a connection opens.
class ReconnectDelay {
public:
    ReconnectDelay(double first, double max) : first(first), max(max), current(first) {}

    // The delay before the coming attempt; the one after it is longer.
    double next();
    void reset() { current = first; }

private:
    double first;
    double max;
    double current;
};
