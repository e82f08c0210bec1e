#pragma once

// Ids for users and matches, from the kernel's random source, so an id can
// neither be guessed nor derived from another one.

#include <cstdint>
#include <string>

// 32 lower-case hex digits, 128 random bits; empty only if the kernel
// refuses randomness.
std::string makeRandomId();

// The same form, but the first 12 digits are the time in milliseconds since
// 1970 and the 20 after them 80 random bits: ids made one after another sort
// together, so a table keyed by them grows at its end.
std::string makeTimeOrderedId(int64_t unixMillis);
std::string makeTimeOrderedId();
