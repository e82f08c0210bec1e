/*
 * Checks how a device key travels inside a WebSocket subprotocol offer. The first test calls the
 * encoder and decoder directly; the socket tests send offers to the fixture's server and compare
 * HTTP status, chosen protocol and player login. The last test starts its own server process and
 * searches its log afterwards. Offers with a valid key go through browserOffer, while malformed
 * ones are spelled out by hand.
 */
#include "protocol/KeySubprotocol.h"

#include "ServerProcess.h"
#include "ServerSocketTest.h"

#include <fstream>
#include <sstream>

namespace {

using rapidjson::Document;

// For "ann-key" this gives "glyphmoor.v1, glyphmoor.key.YW5uLWtleQ": the protocol the server may
// answer with, then the entry that carries the key.
std::string browserOffer(const std::string& key) {
    return std::string(subprotocol::kName) + ", " + subprotocol::makeKeyEntry(key);
}

TEST(KeySubprotocolTest, EveryKeyHasOneEntryThatIsAToken) {
    // Holds the zero byte and the bytes above 127 too, so the round trip shows that a key need not
    // be text.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    // Lengths 1, 2 and 3 cover the three ways a base64 group can end.
    for (const std::string& key : {std::string("a"), std::string("ab"), std::string("abc"),
                                   std::string("0123456789abcdef0123456789abcdef"), everyByte}) {
        SCOPED_TRACE(key.size());
        std::string entry = subprotocol::makeKeyEntry(key);
        // A token: letters, digits and "-._" only.
        EXPECT_EQ(entry.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-._"),
                  std::string::npos);
        EXPECT_EQ(subprotocol::readKeyEntry(entry), key);
        // The space and tab around the comma must not become part of an entry.
        EXPECT_EQ(subprotocol::readOffer(" glyphmoor.v1 ,\t" + entry).key, key);
    }
    EXPECT_EQ(subprotocol::makeKeyEntry("key"), "glyphmoor.key.a2V5");
    // Each key has a single accepted spelling. "a2V" would decode to "ke" with leftover bits 01,
    // and "a2W" to the same with 10; only "a2U", whose spare bits are zero, is the encoding of
    // "ke". The others fail on padding, a character outside the URL alphabet, a lone character
    // that is less than a byte, and a foreign prefix.
    for (const char* entry : {"glyphmoor.key.a2V5=", "glyphmoor.key.a2V", "glyphmoor.key.a2W",
                              "glyphmoor.key.a+V5", "glyphmoor.key.a", "other.a2V5"}) {
        SCOPED_TRACE(entry);
        EXPECT_FALSE(subprotocol::readKeyEntry(entry));
    }
}

// What a browser can send, and what it must not.
TEST_F(ServerSocketTest, BrowserHandshakeOffersTheKeyAsASubprotocol) {
    struct Case {
        const char* name;
        // Initialised in the order authorization value, subprotocol offer, request address; the
        // rows without an address leave it at its default.
        TestSocket::Handshake handshake;
        int status;
        const char* answeredProtocol; // with 101
    };
    const std::string entry = subprotocol::makeKeyEntry("ann-key");
    // 401 is for a well-formed request that brings no key; 400 is for a key that is malformed,
    // given twice, placed in the address or sent without the protocol name.
    const Case cases[] = {
        {"browser with a key", {"", browserOffer("ann-key")}, 101, "glyphmoor.v1"},
        {"key entry first", {"", entry + ", glyphmoor.v1"}, 101, "glyphmoor.v1"},
        {"browser without a key", {"", "glyphmoor.v1"}, 401, ""},
        {"key not base64url", {"", "glyphmoor.v1, glyphmoor.key.a+b"}, 400, ""},
        {"empty key", {"", "glyphmoor.v1, glyphmoor.key."}, 400, ""},
        {"key without the protocol", {"", entry}, 400, ""},
        {"two keys",
         {"", browserOffer("ann-key") + ", " + subprotocol::makeKeyEntry("b")},
         400,
         ""},
        {"key both ways", {"Bearer ann-key", browserOffer("ann-key")}, 400, ""},
        {"key in the query", {"", "glyphmoor.v1", "/?key=ann-key"}, 400, ""},
        {"query beside a header", {"Bearer ann-key", "", "/?device_key=ann-key"}, 400, ""},
        {"header alone, as before", {"Bearer ann-key", ""}, 101, ""},
        {"header and the protocol", {"Bearer ann-key", "glyphmoor.v1"}, 101, "glyphmoor.v1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe reads the HTTP status, which a failed connect cannot tell because it only
        // returns null.
        TestSocket::HttpAnswer answer = TestSocket::probeUpgrade(server->getPort(), c.handshake);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        auto socket = TestSocket::connect(server->getPort(), c.handshake);
        ASSERT_EQ(socket != nullptr, c.status == 101);
        if (socket) {
            EXPECT_EQ(socket->getAnsweredProtocol(), c.answeredProtocol);
        }
    }
}

// One key, whichever way it comes, is one player; another key is nobody's.
TEST_F(ServerSocketTest, BrowserKeyAndHeaderKeyAreTheSamePlayer) {
    auto browser = TestSocket::connect(server->getPort(), {"", browserOffer("ann-key")});
    ASSERT_TRUE(browser);
    std::string ann = login(*browser, "Ann");
    auto desktop = connect("ann-key");
    EXPECT_STREQ(ask(*desktop, client::loginAs(nextId, ann))["status"].GetString(), "ok");

    // The handshake accepts this unfamiliar key; the refusal comes at login, when the key does not
    // match Ann's.
    auto wrong = TestSocket::connect(server->getPort(), {"", browserOffer("mallory-key")});
    ASSERT_TRUE(wrong);
    Document refused = ask(*wrong, client::loginAs(nextId, ann));
    EXPECT_STREQ(refused["status"].GetString(), "error");
    EXPECT_NE(std::string(refused["msg"].GetString()).find("another device"), std::string::npos);
}

// The key is a secret: the log names neither it nor its encoding, whether
// it came the right way or in a refused address.
TEST(BrowserKeyLogTest, TheKeyNeverReachesTheLog) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("words"));
    writeTestWords(dir.file("words"));
    const std::string secret = "secret-device-key-4711";
    {
        // Lives in an inner block so that the server object is destroyed before its log is read.
        ServerProcess process(dir, "server.log");
        ASSERT_NE(process.getPort(), 0);
        auto socket = TestSocket::connect(process.getPort(), {"", browserOffer(secret)});
        ASSERT_TRUE(socket);
        socket->request(client::loginNew(2, "Ann"), 2);
        EXPECT_EQ(
            TestSocket::probeUpgrade(process.getPort(), {"", "glyphmoor.v1", "/?key=" + secret})
                .status,
            400);
        // The "!" is outside the base64url alphabet, so the entry is refused while the plain
        // secret stands in the offer.
        EXPECT_EQ(TestSocket::probeUpgrade(process.getPort(),
                                           {"", "glyphmoor.v1, glyphmoor.key.!" + secret})
                      .status,
                  400);
    }
    std::ifstream file(dir.file("server.log"));
    std::stringstream text;
    text << file.rdbuf();
    std::string log = text.str();
    // Without this check an empty or absent log would pass the searches below.
    EXPECT_NE(log.find("refused connection"), std::string::npos) << log;
    // The prefix is cut off so that the encoded key is found even if logged on its own.
    std::string encoded = subprotocol::makeKeyEntry(secret).substr(subprotocol::kKeyPrefix.size());
    for (const std::string& needle : {secret, encoded}) {
        EXPECT_EQ(log.find(needle), std::string::npos) << log;
    }
}

} // namespace
