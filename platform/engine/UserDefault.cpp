/*
 * Holds settings in a map in memory and moves them to and from an XML file. Choosing a path calls
 * load(), which empties the map and refills it; the get, set and remove methods then work on the
 * map alone, and flush() writes it out whole. Keys and values pass through escape() on the way out
 * and unescape() on the way in, so the two must stay exact inverses. The remaining helpers make
 * the folder and write the bytes for flush().
 */
#include "engine/UserDefault.h"

#include "engine/Utf8.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// XML cannot carry every byte: control characters are not allowed at all
// and attribute whitespace is normalised on parsing. Such bytes, invalid
// UTF-8 and the backslash itself are written as \xHH / \\; valid UTF-8
// text stays readable.
std::string escape(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t length = c >= 0x80 ? utf8SequenceLength(text, i) : 0; length > 0) {
            // Only bytes from 0x80 up are measured as UTF-8. A control character or DEL would
            // count as a valid sequence of length 1, so it gets length 0 and is escaped below.
            out.append(text.substr(i, length));
            i += length;
        } else {
            // High half first, then low: a tab (0x09) becomes \x09 and a zero byte \x00.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
            ++i;
        }
    }
    return out;
}

// Returns -1 for anything but a hex digit. Lower case is accepted too, although escape() writes
// upper case.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Unknown escapes are kept as written rather than dropped.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            // The doubled backslash is tested before \x, so the stored text \\x41 comes back as
            // the four characters \x41 and not as the letter A.
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            // Three here and one from the loop step over all four characters of \xHH; for \x1F the
            // byte is 1 * 16 + 15 = 31.
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Collects the XML in memory, so that flush() can write it through a file descriptor it can sync
// and check for errors.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

// Creates the missing parents first by calling itself. With only /a present, /a/b/c recurses to
// /a/b and then /a, which exists, and the mkdir calls run on the way back. Something other than a
// folder in the way gives false.
bool makeFolders(const std::string& folder) {
    if (folder.empty()) {
        return true;
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash))) {
        return false;
    }
    // EEXIST counts as success because another process may create the folder between the stat
    // above and this call.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// write() may take fewer bytes than asked, so each round goes on from what was already written; a
// call interrupted by a signal is simply repeated.
bool writeAll(int fd, const std::string& data) {
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Never returns an empty string, so flush() can open the result: "a.xml" gives ".", "/a.xml" gives
// "/" and "/x/a.xml" gives "/x".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault* instance = new UserDefault();
    return instance;
}

UserDefault::UserDefault() = default;

std::string UserDefault::defaultFilePath(std::string_view folder) {
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            // Without an absolute HOME the user database is asked, and the current folder is the
            // last resort.
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        base = std::string(home ? home : ".") + "/.local/share";
    }
    return base + "/" + std::string(folder) + "/UserDefault.xml";
}

void UserDefault::setFilePath(std::string path) {
    // Changes not yet flushed are lost here, since load() clears the map; call flush() first to
    // keep them.
    filePath = std::move(path);
    load();
}

void UserDefault::load() {
    values.clear();
    loadError.clear();
    struct stat info {};
    if (filePath.empty() || stat(filePath.c_str(), &info) != 0) {
        return; // no store yet: starts empty
    }
    // Checked before parsing, so that a folder or device at this path never reaches the rename
    // below.
    if (!S_ISREG(info.st_mode)) {
        loadError = "not a regular file";
        return;
    }
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_file(filePath.c_str());
    pugi::xml_node root = document.child("userDefault");
    if (!result || !root) {
        loadError = result ? "no userDefault element" : result.description();
        std::rename(filePath.c_str(), (filePath + ".unreadable").c_str());
        return;
    }
    for (pugi::xml_node entry : root.children("entry")) {
        // A key that occurs twice keeps its last value, and a missing attribute reads as an empty
        // string.
        values[unescape(entry.attribute("key").value())] =
            unescape(entry.attribute("value").value());
    }
}

std::string UserDefault::getStringForKey(std::string_view key,
                                         std::string_view defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? std::string(defaultValue) : it->second;
}

void UserDefault::setStringForKey(std::string_view key, std::string_view value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::string(value));
    } else {
        it->second.assign(value);
    }
}

void UserDefault::removeKey(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) {
        values.erase(it);
    }
}

void UserDefault::setBeforeRenameHook(std::function<void(const std::string&)> hook) {
    beforeRename = std::move(hook);
}

bool UserDefault::flush() {
    if (filePath.empty()) {
        return false;
    }
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("userDefault");
    for (const auto& [key, value] : values) {
        pugi::xml_node entry = root.append_child("entry");
        // escape() leaves no zero byte in the text, so c_str() passes on the whole of it.
        entry.append_attribute("key").set_value(escape(key).c_str());
        entry.append_attribute("value").set_value(escape(value).c_str());
    }
    StringWriter writer;
    document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);

    std::string folder = folderOf(filePath);
    if (!makeFolders(folder)) {
        return false;
    }
    // The temporary file sits in the store's own folder because rename() is atomic only within one
    // file system. mkstemp() overwrites the X's in place, so this string then holds the real name.
    std::string temporary = filePath + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the store's name
    // on a file with missing contents.
    bool written = fchmod(fd, 0600) == 0 && writeAll(fd, writer.text) && fsync(fd) == 0;
    // close() stands on the left so that it runs even after a failed write.
    written = close(fd) == 0 && written;
    if (written && beforeRename) {
        beforeRename(temporary);
    }
    if (!written || std::rename(temporary.c_str(), filePath.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    if (flushed) {
        flushed();
    }
    return true;
}
