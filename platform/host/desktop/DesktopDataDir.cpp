/*
 * Finds the default data folder, the parent of the path UserDefault gives, and makes a data folder
 * when there is none.
 */
#include "host/desktop/DesktopOptions.h"

#include "engine/UserDefault.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string DesktopOptions::defaultDataDir() {
    return fs::path(UserDefault::defaultFilePath(kDataFolder)).parent_path().string();
}

Outcome DesktopOptions::makeDataDir(const std::string& path) {
    std::error_code failure;
    if (fs::is_directory(path, failure)) {
        return succeeded();
    }
    fs::create_directories(path, failure);
    if (failure) {
        return Outcome::failure("cannot make the data folder " + path + ": " + failure.message());
    }
    // Only a folder made here has its permissions set to its owner alone.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, failure);
    return succeeded();
}
