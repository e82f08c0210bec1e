#include "DesktopTestSupport.h"
#include "LoopbackWebSocketServer.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "host/Host.h"
#include "host/NativeEntryPoints.h"
#include "host/desktop/ConnectionStrip.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace std::chrono_literals;

// The data pointer refers to memory the BIO owns, so the text is copied out here, before the
// caller frees the BIO.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

// A fresh self-signed certificate for 127.0.0.1, valid for an hour.
LoopbackWebSocketServer::Identity makeIdentity() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Version numbers are stored from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starts a minute in the past, so the certificate is already valid when it is first used.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same and the certificate is signed with its own key, so a client
    // needs only this one PEM to trust it.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    // The alternative name covers the IP address alone. A client that asks for "localhost" finds
    // no match, which the wrong-name case below depends on.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        // X509_add_ext stores a copy, so the extension made here still has to be freed.
        X509_EXTENSION_free(extension);
    }
    // The signature covers the fields and extensions set above, so it has to come after them; a
    // later change would make it invalid.
    X509_sign(certificate, key, EVP_sha256());

    LoopbackWebSocketServer::Identity identity;
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, certificate);
    identity.certificatePem = bioText(out);
    BIO_free(out);
    out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    identity.privateKeyPem = bioText(out);
    BIO_free(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return identity;
}

class SecureWebSocketTest : public testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        NotificationCenter::reset();
        NotificationCenter::getInstance()->addObserver(
            this, kWebSocketAdapterDidFinishOpenNotification, [this](Ref*) { ++opens; });
        NotificationCenter::getInstance()->addObserver(this, kWebSocketAdapterDidCloseNotification,
                                                       [this](Ref*) { ++closes; });
        // Only what the test trusts: its own certificate, or nothing.
        saved = std::getenv("SSL_CERT_FILE") ? std::getenv("SSL_CERT_FILE") : "";
        savedDir = std::getenv("SSL_CERT_DIR") ? std::getenv("SSL_CERT_DIR") : "";
        // OpenSSL looks in this directory for files named after a hash of the certificate's
        // subject. The test's folder has none, so only SSL_CERT_FILE can add trust.
        setenv("SSL_CERT_DIR", folder.getPath().c_str(), 1);
    }
    void TearDown() override {
        // The host goes first, while the observers and variables it ran with are still in place.
        host.reset();
        NotificationCenter::reset();
        restore("SSL_CERT_FILE", saved);
        restore("SSL_CERT_DIR", savedDir);
    }
    static void restore(const char* name, const std::string& value) {
        // SetUp() stores an empty string for a variable that was not set, so empty means removing
        // it again.
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    }
    void trust(const std::string& pem) {
        std::string path = folder.getPath() + "/trusted.pem";
        std::ofstream(path) << pem;
        setenv("SSL_CERT_FILE", path.c_str(), 1);
    }
    void open(const std::string& url) {
        // Replaces the host of an earlier call. openWebSocket() is static and takes no host, so
        // install() has to come before it.
        host = makeHost(folder.getPath(), url);
        host->install();
        Host::openWebSocket();
    }

    AutoreleasePool pool;
    TemporaryFolder folder;
    // Declared before `server`, which is built from it; members are initialised in the order of
    // declaration.
    LoopbackWebSocketServer::Identity identity = makeIdentity();
    LoopbackWebSocketServer server{identity};
    std::unique_ptr<DesktopHost> host;
    int opens = 0;
    int closes = 0;
    std::string saved;
    std::string savedDir;
};

TEST_F(SecureWebSocketTest, ConnectsToAServerItTrusts) {
    trust(identity.certificatePem);
    open(server.getUrl());
    ASSERT_TRUE(deliverUntil(*host, [&] { return opens == 1; })) << "closes " << closes;
    Host::sendMessage("hello");
    ASSERT_TRUE(server.waitForMessages(1, 5s));
    EXPECT_EQ(server.getMessages(), std::vector<std::string>{"hello"});
    ASSERT_EQ(server.getAuthorizations().size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix without
    // depending on the key that follows.
    EXPECT_EQ(server.getAuthorizations()[0].rfind("Bearer ", 0), 0u);
}

TEST_F(SecureWebSocketTest, NeverSendsTheKeyToAServerItCannotVerify) {
    struct Case {
        const char* name;
        bool trusted;
        const char* host;
        const char* words; // on the connection strip
    };
    for (const Case& c :
         {Case{"certificate from nobody trusted", false, "127.0.0.1",
               "The server's certificate is not from anyone trusted \u2014 retrying\u2026"},
          Case{"certificate for another name", true, "localhost",
               "The server's certificate is for another address \u2014 retrying\u2026"}}) {
        SCOPED_TRACE(c.name);
        closes = 0;
        opens = 0;
        // In the first case the trusted file holds another new certificate, with the same name but
        // a different key, so the server's own cannot be verified. In the second the right
        // certificate is trusted, but the URL says localhost.
        trust(c.trusted ? identity.certificatePem : makeIdentity().certificatePem);
        open(server.getUrl(c.host));
        ASSERT_TRUE(deliverUntil(*host, [&] { return closes == 1; }));
        ConnectionStrip* strip = host->getConnectionStrip();
        ASSERT_TRUE(deliverUntil(*host, [&] { return strip->getLabel()->getString() == c.words; }))
            << strip->getLabel()->getString();
        EXPECT_TRUE(strip->isVisible());
        Label* label = strip->getLabel();
        // The content size is the size before scaling, so it is multiplied by the scale to check
        // that the message fits the strip.
        EXPECT_LE(label->getContentSize().width * label->getScale(), strip->getContentSize().width);
        // Ends the retries before the final checks. The server serves both cases and its record is
        // never cleared, so the list must still be empty after the second.
        host.reset();
        EXPECT_EQ(opens, 0);
        EXPECT_TRUE(server.getAuthorizations().empty());
    }
}

} // namespace
