/*
 * Hands out the current wait and doubles it for next time, capped: first 1 and max 5 give 1, 2, 4,
 * 5, 5.
 */
#include "host/desktop/ReconnectDelay.h"

#include <algorithm>

double ReconnectDelay::next() {
    double delay = std::min(current, max);
    current = std::min(current * 2, max);
    return delay;
}
