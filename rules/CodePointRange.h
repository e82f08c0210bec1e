#pragma once

// A run of code points, both ends included, and whether a sorted table of
// runs holds a code point.

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace rules {

struct CodePointRange {
    int32_t first;
    int32_t last;
};

template <std::size_t N> constexpr bool tableHolds(const CodePointRange (&table)[N], int32_t c) {
    auto after = std::upper_bound(
        std::begin(table), std::end(table), c,
        [](int32_t code, const CodePointRange& range) { return code < range.first; });
    return after != std::begin(table) && c <= std::prev(after)->last;
}

} // namespace rules
