#include "engine/FileUtils.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() {
    if (const char* resources = std::getenv("GLYPHMOOR_RESOURCES"); resources && *resources) {
        searchPaths.emplace_back(resources);
    }
}

void FileUtils::reset() {
    *getInstance() = FileUtils();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths = std::move(paths);
}

void FileUtils::addSearchPath(std::string path) {
    searchPaths.push_back(std::move(path));
}

bool FileUtils::isAcceptableName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    if (!isAcceptableName(name)) {
        return {};
    }
    for (const std::string& folder : searchPaths) {
        std::string candidate = folder;
        if (!candidate.empty() && candidate.back() != '/') {
            candidate += '/';
        }
        candidate += name;
        if (isFileExist(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool FileUtils::isFileExist(std::string_view fullPath) const {
    struct stat info {};
    std::string path(fullPath);
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::readFile(const std::string& fullPath, std::string& contents) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    contents = std::move(data);
    return true;
}

std::string FileUtils::getStringFromFile(std::string_view name) const {
    std::string path = fullPathForFilename(name);
    std::string contents;
    if (path.empty() || !readFile(path, contents)) {
        reportMissingFile(name);
        return {};
    }
    return contents;
}

void FileUtils::reportMissingFile(std::string_view name) const {
    if (popupNotify) {
        missingFilePopups.emplace_back(name);
    }
}
