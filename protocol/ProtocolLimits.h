#pragma once

// Sizes the server accepts. Anything larger is refused before it is
// stored, so no request can make a record the clients cannot carry.

#include "rules/NicknameRule.h"

#include <cstddef>

constexpr size_t kMaxMessageBytes = 64 * 1024;
constexpr size_t kMaxIdBytes = 64;
constexpr size_t kMaxNicknameBytes = rules::kMaxNicknameBytes;
constexpr size_t kMaxGameBytes = 64;
constexpr size_t kMaxTypeBytes = 32;
