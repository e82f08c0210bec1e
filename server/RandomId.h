#pragma once

// Ids for users and matches: 128 bits from the kernel's random source, so an
// id can neither be guessed nor derived from another one.

#include <string>

// 32 lower-case hex digits; empty only if the kernel refuses randomness.
std::string makeRandomId();
