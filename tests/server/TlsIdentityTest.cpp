/*
 * Checks which certificate and key files loadTlsIdentity accepts or refuses, and which
 * combinations of TLS options ServerOptions::parse lets through. The fixture makes real keys and a
 * certificate with OpenSSL for each test and writes them into a temporary folder. A table then
 * pairs those files, and each refused row differs from the good pair in one file. The options test
 * never opens the files it names.
 */
#include "server/TlsIdentity.h"
#include "server/ServerOptions.h"

#include "TempDir.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// PEM files of a fresh self-signed certificate and keys beside it.
class TlsIdentityTest : public testing::Test {
protected:
    void SetUp() override {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        EVP_PKEY* other = EVP_EC_gen("P-256");
        X509* certificate = X509_new();
        // The version field counts from zero, so 2 means X.509 version 3.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // A start one minute in the past makes the certificate valid from the first moment of the
        // test.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Naming the subject as issuer makes the certificate self-signed. The signature covers the
        // fields set above, so signing has to come last.
        X509_set_issuer_name(certificate, name);
        X509_sign(certificate, key, EVP_sha256());
        write("cert.pem", [&](FILE* f) { PEM_write_X509(f, certificate); });
        write("key.pem", [&](FILE* f) {
            PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        });
        write("other.pem", [&](FILE* f) {
            PEM_write_PrivateKey(f, other, nullptr, nullptr, 0, nullptr, nullptr);
        });
        char secret[] = "secret";
        // The certificate's own key again, but encrypted with a passphrase, so a refusal of this
        // file cannot come from a key that does not match.
        write("locked.pem", [&](FILE* f) {
            PEM_write_PrivateKey(f, key, EVP_aes_128_cbc(), nullptr, 0, nullptr, secret);
        });
        std::ofstream(dir.file("junk.pem")) << "not a PEM file\n";
        // X509_set_pubkey holds its own reference to the key, so certificate and keys are each
        // freed here.
        X509_free(certificate);
        EVP_PKEY_free(other);
        EVP_PKEY_free(key);
    }

    template <class Writer> void write(const std::string& name, Writer writer) {
        FILE* file = std::fopen(dir.file(name).c_str(), "w");
        ASSERT_TRUE(file);
        writer(file);
        std::fclose(file);
    }

    TempDir dir;
};

TEST_F(TlsIdentityTest, LoadsAMatchingPairAndNamesWhatIsWrongWithAnyOther) {
    struct Case {
        const char* certificate;
        const char* key;
        const char* error; // empty: loads
    };
    // A key file in the certificate's place is sound PEM but holds no certificate, so it gets the
    // same answer as junk.
    const Case cases[] = {
        {"cert.pem", "key.pem", ""},
        {"missing.pem", "key.pem", "cannot read the TLS certificate"},
        {"cert.pem", "missing.pem", "cannot read the TLS key"},
        {"junk.pem", "key.pem", "is not a PEM certificate chain"},
        {"key.pem", "key.pem", "is not a PEM certificate chain"},
        {"cert.pem", "junk.pem", "cannot be used"},
        {"cert.pem", "other.pem", "cannot be used"},
        {"cert.pem", "locked.pem", "cannot be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.certificate) + " " + c.key);
        auto loaded = loadTlsIdentity({dir.file(c.certificate), dir.file(c.key)});
        if (*c.error == '\0') {
            EXPECT_TRUE(loaded) << loaded.getError();
            continue;
        }
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.getError().find(c.error), std::string::npos) << loaded.getError();
    }
}

TEST(TlsOptionsTest, CertificateAndKeyGoTogether) {
    struct Case {
        std::vector<const char*> args;
        bool valid;
    };
    const Case cases[] = {
        {{"--tls-cert", "c.pem", "--tls-key", "k.pem"}, true},
        {{"--tls-cert", "c.pem"}, false},
        {{"--tls-key", "k.pem"}, false},
        {{"--tls-cert", "", "--tls-key", "k.pem"}, false},
    };
    for (const Case& c : cases) {
        // Each row gets the same --db, so the TLS options alone decide the result. An empty file
        // name counts as none: --tls-cert "" beside a key is refused.
        std::vector<const char*> args = {"glyphmoor-server", "--db", "/tmp/unused.sqlite3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto parsed = ServerOptions::parse(static_cast<int>(args.size()), args.data());
        EXPECT_EQ(static_cast<bool>(parsed), c.valid) << (parsed ? "" : parsed.getError());
        if (parsed && c.valid) {
            EXPECT_EQ(parsed->settings.transport.tls.certificateFile, "c.pem");
            EXPECT_EQ(parsed->settings.transport.tls.keyFile, "k.pem");
        }
    }
}

} // namespace
