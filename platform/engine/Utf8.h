#pragma once

#include <cstddef>
#include <string_view>

// Length of the valid UTF-8 sequence at `at` (1 for ASCII), or 0 when it is
// not one: stray continuation bytes, cut-off sequences, overlong forms,
// surrogates and values past U+10FFFF.
size_t utf8SequenceLength(std::string_view text, size_t at);
