/*
 * Answers requests for static files from one folder, with compressed variants and conditional
 * replies. WebFiles::open fixes the resolved root, and find() relies on it: the target is decoded,
 * rebuilt segment by segment and looked up through findFile, which refuses what resolves outside
 * the root. find() then picks a packed variant if the client accepts one, and derives size, date
 * and tag from the file chosen. It fills in a description of the reply and does not read the
 * file's contents.
 */
#include "WebFiles.h"

#include "HexDigit.h"
#include "protocol/HeaderText.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace {

struct ContentType {
    std::string_view extension;
    std::string_view type;
};

// Extensions carry no dot and match in either case. The gz and br rows serve requests that name a
// packed file itself; a variant picked by find() keeps the type of the plain file.
const ContentType kContentTypes[] = {
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"mp3", "audio/mpeg"},
    {"gz", "application/gzip"},
    {"br", "application/octet-stream"},
};

// Tried in this order: the smaller first.
const std::string_view kCodings[][2] = {{"br", ".br"}, {"gzip", ".gz"}};

bool equalsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Calls `each` with every entry of a comma-separated header list.
template <class Each> void forEachListed(std::string_view list, Each each) {
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view entry = header::trimBlanks(list.substr(0, comma));
        // The last entry must empty the list explicitly: npos + 1 wraps to 0, and substr(0) would
        // return the same list forever.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (!entry.empty()) {
            each(entry);
        }
    }
}

// The path of a target with its %XX escapes decoded; none when an escape is
// broken or the path holds a NUL.
std::optional<std::string> decodePath(std::string_view path) {
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Both digits must lie within the path, so a trailing "%4" is refused. "%41" gives 4 *
            // 16 + 1 = 65, the letter A. Decoding happens once: "%252e" becomes "%2e" and stays
            // so.
            int high = i + 2 < path.size() ? hexDigitValue(path[i + 1]) : -1;
            int low = i + 2 < path.size() ? hexDigitValue(path[i + 2]) : -1;
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so "%00" is caught as well; a NUL would cut the path short once
        // it is passed on as a C string.
        if (c == '\0') {
            return std::nullopt;
        }
        decoded += c;
    }
    return decoded;
}

// Resolves links and dot segments to an absolute path; none when the path does not exist.
std::optional<std::string> realPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        return std::nullopt;
    }
    return std::string(resolved);
}

// Both paths must already be resolved. The separator check keeps siblings out: for the root
// "/srv/web", "/srv/website/a" shares the prefix but has 's' where a slash is needed. A root of
// "/" already ends in one.
bool isInside(const std::string& path, const std::string& root) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           (root.back() == '/' || path[root.size()] == '/');
}

// The regular file at `path` under `root`, its links resolved; none when
// there is none or it lies outside.
std::optional<std::pair<std::string, struct stat>> findFile(const std::string& path,
                                                            const std::string& root) {
    std::optional<std::string> real = realPath(path);
    struct stat info {};
    // The containment test uses the resolved path, so a link under the root that points elsewhere
    // is refused.
    if (!real || !isInside(*real, root) || ::stat(real->c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return std::make_pair(std::move(*real), info);
}

int64_t modifiedNanoseconds(const struct stat& info) {
    // The cast comes first so that the product is computed in 64 bits.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::string httpDate(time_t when) {
    struct tm parts {};
    gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

std::optional<time_t> readHttpDate(std::string_view text) {
    std::string copy(header::trimBlanks(text));
    struct tm parts {};
    const char* end = ::strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    // strptime stops at the first character it cannot use, so anything left over makes the date
    // invalid. An empty header fails here too, which find() relies on.
    if (!end || *end != '\0') {
        return std::nullopt;
    }
    // timegm reads the fields as UTC, where mktime would apply the local time zone.
    return ::timegm(&parts);
}

bool matchesTag(std::string_view ifNoneMatch, const std::string& etag) {
    bool matched = false;
    forEachListed(ifNoneMatch, [&](std::string_view entry) {
        // Drops the weak marker, so a weak and a strong form of the same tag match.
        if (entry.substr(0, 2) == "W/") {
            entry.remove_prefix(2);
        }
        matched = matched || entry == "*" || entry == etag;
    });
    return matched;
}

} // namespace

std::string_view contentTypeOf(std::string_view name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension and gets the
    // fallback type.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string_view extension = name.substr(dot + 1);
        for (const ContentType& known : kContentTypes) {
            if (equalsFolded(known.extension, extension)) {
                return known.type;
            }
        }
    }
    return "application/octet-stream";
}

bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding) {
    // Kept apart from byStar so that an explicit entry wins wherever it stands. "gzip;q=0, *"
    // refuses gzip but accepts br. A coding covered by neither is refused.
    std::optional<bool> named;
    bool byStar = false;
    forEachListed(acceptEncoding, [&](std::string_view entry) {
        size_t semicolon = entry.find(';');
        std::string_view name = header::trimBlanks(entry.substr(0, semicolon));
        bool wanted = true;
        if (semicolon != std::string_view::npos) {
            std::string_view parameter = header::trimBlanks(entry.substr(semicolon + 1));
            if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') &&
                parameter[1] == '=') {
                // strtod needs a terminated string, which a view into the header is not. Text that
                // is no number reads as 0 and so refuses the coding.
                std::string quality(parameter.substr(2));
                wanted = std::strtod(quality.c_str(), nullptr) > 0;
            }
        }
        if (equalsFolded(name, coding)) {
            named = wanted;
        } else if (name == "*") {
            byStar = wanted;
        }
    });
    return named ? *named : byStar;
}

Expected<WebFiles> WebFiles::open(const std::string& directory) {
    using Result = Expected<WebFiles>;
    // Resolved once here because isInside compares resolved paths with this root.
    std::optional<std::string> root = realPath(directory);
    struct stat info {};
    if (!root || ::stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return Result::failure("--web " + directory + ": no such folder");
    }
    if (!findFile(*root + "/index.html", *root)) {
        return Result::failure("--web " + directory + ": the folder holds no index.html");
    }
    return WebFiles(std::move(*root));
}

WebFiles::Reply WebFiles::find(const Request& request) const {
    Reply reply;
    std::string_view target = request.target;
    // The query is cut off before decoding, so an escaped question mark stays part of the name:
    // "/a%3Fb?x=1" becomes "/a?b".
    target = target.substr(0, target.find_first_of("?#"));
    std::optional<std::string> path = decodePath(target);
    if (!path || path->empty() || path->front() != '/') {
        reply.status = 400;
        return reply;
    }
    if (path->back() == '/') {
        *path += "index.html";
    }
    std::string relative;
    // Starts past the leading slash. "/a//b" yields "a", an empty segment that is dropped, and
    // "b", giving "/a/b". The min() turns a missing slash into the end of the path, which finishes
    // the loop.
    for (size_t at = 1; at <= path->size();) {
        size_t slash = std::min(path->find('/', at), path->size());
        std::string_view segment(path->data() + at, slash - at);
        at = slash + 1;
        if (segment.empty()) {
            continue;
        }
        // Works on decoded text, so "%2e%2e" is caught as well. It must precede the hidden-file
        // test, which would also match these but leave the status unset.
        if (segment == "." || segment == "..") {
            reply.status = 400;
            return reply;
        }
        // Hidden files are never part of a build.
        if (segment.front() == '.') {
            return reply;
        }
        relative += '/';
        relative += segment;
    }
    // The plain file must exist even if a packed one does, as it is the measure of whether the
    // packed one is current.
    auto plain = findFile(root + relative, root);
    if (!plain) {
        return reply;
    }
    reply.contentType = contentTypeOf(relative);
    reply.path = plain->first;
    // Describes the file actually sent; size, date and tag below all come from it.
    struct stat served = plain->second;
    std::string tagSuffix;
    for (const auto& [coding, suffix] : kCodings) {
        if (!acceptsCoding(request.acceptEncoding, coding)) {
            continue;
        }
        // One left from an earlier build would be stale.
        auto packed = findFile(root + relative + std::string(suffix), root);
        // Equal times count as current, so a packed copy that was given the original's timestamp
        // is used.
        if (packed && modifiedNanoseconds(packed->second) >= modifiedNanoseconds(plain->second)) {
            reply.path = packed->first;
            served = packed->second;
            reply.contentEncoding = coding;
            tagSuffix = "-" + std::string(coding);
            break;
        }
    }
    char tag[96];
    // The closing quote is left off until the suffix is added. Inode 26 and size 4096 start the
    // tag with "1a-1000-", and a Brotli variant ends in "-br".
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx",
                  static_cast<unsigned long long>(served.st_ino),
                  static_cast<unsigned long long>(served.st_size),
                  static_cast<unsigned long long>(modifiedNanoseconds(served)));
    reply.etag = tag + tagSuffix + "\"";
    reply.lastModified = httpDate(served.st_mtim.tv_sec);
    reply.size = static_cast<uint64_t>(served.st_size);
    bool current = false;
    // A tag header decides alone: if none of its tags match, If-Modified-Since is not consulted.
    if (!request.ifNoneMatch.empty()) {
        current = matchesTag(request.ifNoneMatch, reply.etag);
    } else if (std::optional<time_t> since = readHttpDate(request.ifModifiedSince)) {
        // Compares whole seconds, since an HTTP date carries nothing finer.
        current = served.st_mtim.tv_sec <= *since;
    }
    reply.status = current ? 304 : 200;
    return reply;
}
