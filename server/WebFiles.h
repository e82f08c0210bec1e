#pragma once

// The built web page, served from one folder on the game's own port. A
// request's path names a file under the folder and nothing outside it: no
// "..", no escaped NUL, no symbolic link that leads out. "/" and every path
// ending in "/" name that folder's index.html. A file "NAME.br" or
// "NAME.gz" beside NAME, no older than it, is sent instead when the request
// accepts that coding. Every answer says "no-cache" with an ETag and a
// Last-Modified, so a browser asks again each time and a new build is never
// mistaken for the old one, while an unchanged file costs a 304.

#include "base/Expected.h"

#include <cstdint>
#include <string>
#include <string_view>

class WebFiles {
public:
    // Fails, saying why, when `directory` is no folder holding index.html.
    static Expected<WebFiles> open(const std::string& directory);

    struct Request {
        std::string_view target; // as sent: path and query
        std::string_view acceptEncoding;
        std::string_view ifNoneMatch;
        std::string_view ifModifiedSince;
    };

    struct Reply {
        // 200, 304 (the copy the browser holds is current), 400 (no path a
        // browser sends) or 404.
        int status = 404;
        std::string path; // the file to send, with 200
        std::string contentType;
        std::string contentEncoding; // "br", "gzip" or empty
        std::string etag;
        std::string lastModified;
        uint64_t size = 0;
    };

    Reply find(const Request& request) const;

    // The folder's real path, symbolic links resolved.
    const std::string& getRoot() const { return root; }

private:
    explicit WebFiles(std::string root) : root(std::move(root)) {}

    std::string root;
};

// The content type of a file, from its name's extension.
std::string_view contentTypeOf(std::string_view name);

// Whether an Accept-Encoding value takes `coding` (with a quality above 0,
// by name or by "*").
bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding);
