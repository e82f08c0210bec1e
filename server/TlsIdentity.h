#pragma once

// The server's certificate chain and private key, read from PEM files into
// a TLS context that offers TLS 1.2 and later with the library's default
// ciphers. Read again on a reload; the context in use stays until a new one
// has loaded.

#include "base/Expected.h"

#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}

struct TlsFiles {
    std::string certificateFile; // the server's certificate first, then its chain
    std::string keyFile;         // unencrypted

    bool isSet() const { return !certificateFile.empty(); }
};

Expected<std::shared_ptr<boost::asio::ssl::context>> loadTlsIdentity(const TlsFiles& files);
