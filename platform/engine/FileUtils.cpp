/*
 * Turns resource names into file contents by trying each search path in order. Two routes lead
 * there: getStringFromFile first resolves a full path and then reads it, recording a miss, while
 * readFileNamed opens candidates directly and records nothing. Both vet the name with
 * isAcceptableName before joining it to a folder, and both end in readPath, which does the
 * reading. The search paths and the popup record live in one shared instance, so paths must be
 * added before names can resolve.
 */
#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() = default;

// Assigns over the one instance instead of replacing it, so pointers from getInstance() stay
// valid.
void FileUtils::reset() {
    *getInstance() = FileUtils();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths = std::move(paths);
}

void FileUtils::addSearchPath(std::string path) {
    searchPaths.push_back(std::move(path));
}

void FileUtils::addSearchPathFromEnvironment(const char* variable, std::string fallback) {
    if (const char* value = std::getenv(variable)) {
        if (*value) {
            searchPaths.emplace_back(value);
        }
    } else {
        searchPaths.push_back(std::move(fallback));
    }
}

bool FileUtils::isAcceptableName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Compares whole components, so "a..b" passes while "a/.." is refused: "a" is checked first,
    // then start is 2 and the rest is "..".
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
        // An empty folder gets no slash; adding one would turn a relative name into an absolute
        // path.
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

namespace {

// Reads the open regular file whole, of `fileSize` bytes when opened.
bool readOpenFile(int fd, off_t fileSize, std::string& contents) {
    // The size is a hint: read to the end even if the file changed since.
    size_t size = 0;
    // The extra byte leaves room to notice the end without growing: a 10-byte file gets an 11-byte
    // buffer, the first read can return 10, and the next asks for 1 and gets 0. It also keeps the
    // buffer from being empty, which doubling could not enlarge.
    contents.resize(static_cast<size_t>(fileSize) + 1);
    for (;;) {
        if (size == contents.size()) {
            contents.resize(contents.size() * 2);
        }
        ssize_t got = ::read(fd, contents.data() + size, contents.size() - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<size_t>(got);
    }
    contents.resize(size);
    return true;
}

bool readPath(const char* path, std::string& contents) {
    // Opened without waiting, so a FIFO or a device named like a file cannot
    // hold the caller; the kind is checked on the open file, and only a
    // regular file is read, blocking as usual.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        contents.clear();
        return false;
    }
    bool read = readOpenFile(fd, info.st_size, contents);
    ::close(fd);
    // Drops a partly read file, so readFileNamed can go on to the next folder or return false with
    // nothing left over.
    if (!read) {
        contents.clear();
    }
    return read;
}

} // namespace

bool FileUtils::readFile(const std::string& fullPath, std::string& contents) {
    contents.clear();
    return readPath(fullPath.c_str(), contents);
}

bool FileUtils::readFileNamed(std::string_view name, std::string& contents) const {
    contents.clear();
    if (!isAcceptableName(name)) {
        return false;
    }
    std::string candidate;
    for (const std::string& folder : searchPaths) {
        candidate.assign(folder);
        if (!candidate.empty() && candidate.back() != '/') {
            candidate += '/';
        }
        candidate += name;
        // A candidate that fails to open or read does not end the search, whereas
        // getStringFromFile settles on the first regular file found.
        if (readPath(candidate.c_str(), contents)) {
            return true;
        }
    }
    return false;
}

std::string FileUtils::getStringFromFile(std::string_view name) const {
    std::string path = fullPathForFilename(name);
    std::string contents;
    // An existing empty file also yields an empty string, but without a popup.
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
