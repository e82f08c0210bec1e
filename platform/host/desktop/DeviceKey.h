#pragma once

#include "base/Expected.h"

#include <string>

// The key that tells the server this device is the one a user id was made
// with: 32 random bytes as 64 lower-case hex digits, made on first run and
// kept in the data folder's "device.key" (readable by the owner only). The
// key is a secret: nothing here prints it.
class DeviceKey {
public:
    static constexpr const char* kFileName = "device.key";

    // The folder's key, made and saved first when there is none. A file
    // that holds no valid key is moved aside to "device.key.unreadable" and
    // replaced. The reason when the key can be neither read nor saved.
    static Expected<std::string> loadOrCreate(const std::string& dataDir);

    static bool isValid(const std::string& key);
    static std::string generate();
};
