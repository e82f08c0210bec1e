/*
 * Loads the device's key from the data folder, or makes one and saves it. loadOrCreate reads the
 * file, checks the text with isValid, and on a missing or invalid file goes on to generate and
 * writeKeyFile. A new key is returned only after it is saved, so a run never uses a key that the
 * next run could not find.
 */
#include "host/desktop/DeviceKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace {

constexpr size_t kKeyBytes = 32;

// False leaves the cause in errno, which loadOrCreate goes by.
bool readSmallFile(const std::string& path, std::string& contents) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A key with its newline is 65 bytes; a longer file is cut at 256 and left to isValid.
    char buffer[256];
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (count < 0) {
        return false;
    }
    contents.assign(buffer, static_cast<size_t>(count));
    while (!contents.empty() && (contents.back() == '\n' || contents.back() == '\r')) {
        contents.pop_back();
    }
    return true;
}

// Written beside the target and renamed over it, so a crash never leaves a
// half-written key.
Outcome writeKeyFile(const std::string& path, const std::string& key) {
    // A leftover from an interrupted run is removed first, since O_EXCL refuses a file that
    // exists.
    std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Outcome::failure("cannot create " + temporary + ": " + std::strerror(errno));
    }
    std::string line = key + "\n";
    // The data is flushed to disk before the rename gives it the real name.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
              ::fsync(fd) == 0;
    int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string reason = "cannot save " + path + ": " + std::strerror(ok ? errno : saved);
        ::unlink(temporary.c_str());
        return Outcome::failure(reason);
    }
    return succeeded();
}

} // namespace

bool DeviceKey::isValid(const std::string& key) {
    return key.size() == 2 * kKeyBytes &&
           key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string DeviceKey::generate() {
    std::random_device source;
    static const char kDigits[] = "0123456789abcdef";
    std::string key;
    key.reserve(2 * kKeyBytes);
    // Eight words of four bytes each, low byte first: 0x12ab34cd adds "cd34ab12".
    for (size_t i = 0; i < kKeyBytes; i += 4) {
        uint32_t word = source();
        for (int b = 0; b < 4; ++b) {
            uint8_t byte = static_cast<uint8_t>(word >> (8 * b));
            key += kDigits[byte >> 4];
            key += kDigits[byte & 15];
        }
    }
    return key;
}

Expected<std::string> DeviceKey::loadOrCreate(const std::string& dataDir) {
    using Result = Expected<std::string>;
    std::string path = dataDir + "/" + kFileName;
    std::string stored;
    if (readSmallFile(path, stored)) {
        if (isValid(stored)) {
            return stored;
        }
        // An empty file lands here too. The rename replaces an earlier ".unreadable" file.
        std::string aside = path + ".unreadable";
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            return Result::failure("cannot move the unreadable " + path +
                                   " aside: " + std::strerror(errno));
        }
    } else if (errno != ENOENT) {
        // Only a missing file leads to a new key; with another error a key may exist, and it must
        // not be replaced.
        return Result::failure("cannot read " + path + ": " + std::strerror(errno));
    }
    std::string key = generate();
    if (Outcome written = writeKeyFile(path, key); !written) {
        return Result::failure(written.getError());
    }
    return key;
}
