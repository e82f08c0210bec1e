/*
 * Turns a certificate file and a key file into a new TLS server context, or into a message that
 * names the file at fault. Both files are first opened as a plain check, then OpenSSL loads the
 * chain and the key, and last the two are compared. Each call builds its own context, so a failure
 * leaves one already in use untouched.
 */
#include "TlsIdentity.h"

#include <boost/asio/ssl/context.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ssl = boost::asio::ssl;

namespace {

// A missing or unreadable file says so, before OpenSSL's terser words.
Outcome checkReadable(const std::string& what, const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return Outcome::failure("cannot read the TLS " + what + " " + path + ": " +
                                std::strerror(errno));
    }
    return succeeded();
}

std::string describe(const boost::system::error_code& ec) {
    // The text is taken before OpenSSL's error queue is emptied. That queue belongs to the thread,
    // and an entry left in it could be reported by a later, unrelated TLS call.
    std::string text = ec.message();
    ERR_clear_error();
    return text;
}

} // namespace

Expected<std::shared_ptr<ssl::context>> loadTlsIdentity(const TlsFiles& files) {
    using Result = Expected<std::shared_ptr<ssl::context>>;
    // The certificate comes first, so it is the one named when both files are missing.
    for (auto [what, path] :
         {std::pair{"certificate", &files.certificateFile}, std::pair{"key", &files.keyFile}}) {
        if (Outcome readable = checkReadable(what, *path); !readable) {
            return Result::failure(readable.getError());
        }
    }
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    // A key with a passphrase is refused rather than asked for on a terminal.
    context->set_password_callback(
        [](std::size_t, ssl::context::password_purpose) { return std::string(); });
    boost::system::error_code ec;
    // The overloads taking an error_code report through it instead of throwing, which lets
    // failures leave as a Result.
    context->use_certificate_chain_file(files.certificateFile, ec);
    if (ec) {
        return Result::failure("the TLS certificate " + files.certificateFile +
                               " is not a PEM certificate chain: " + describe(ec));
    }
    context->use_private_key_file(files.keyFile, ssl::context::pem, ec);
    if (ec) {
        return Result::failure(
            "the TLS key " + files.keyFile +
            " cannot be used (the unencrypted PEM key of the certificate is needed): " +
            describe(ec));
    }
    // Compares what the context now holds, so it must follow both loads. This is a direct OpenSSL
    // call, hence the error queue is cleared by hand.
    if (SSL_CTX_check_private_key(native) != 1) {
        ERR_clear_error();
        return Result::failure("the TLS key " + files.keyFile +
                               " does not belong to the certificate " + files.certificateFile);
    }
    return context;
}
