#pragma once

// Device keys are never stored: only this digest of them, so a copy of the
// database does not let anyone speak for a player.

#include <string>
#include <string_view>

// Lower-case hex SHA-256 of the key.
std::string hashDeviceKey(std::string_view key);

// Comparison whose time does not depend on where the texts differ.
bool sameDigest(std::string_view a, std::string_view b);
