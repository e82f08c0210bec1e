/*
 * Table-driven checks of the two ways a proxy can name a player's address. Whole byte strings go
 * to readProxyHeader, which reports a state and, when the header was read, its length and address.
 * The second test gives readForwardedFor a header value together with a predicate that says which
 * addresses are proxies, and compares the single address it returns.
 */
#include "server/RealAddress.h"

#include "ProxyHeaderBytes.h"

#include <gtest/gtest.h>

namespace {

using State = ProxyHeader::State;

TEST(RealAddressTest, ProxyHeadersAreReadOrRefused) {
    std::string binary = proxyBinaryHeader(203, 0, 113, 7);
    std::string binary6 = binary;
    binary6[13] = 0x21; // TCP over IPv6: 36 address bytes
    binary6[15] = 36;
    // The 16 fixed bytes stay and the IPv4 block is replaced: 15 zeros and a 1 spell the client
    // ::1, and the other 20 bytes are the second address and two ports, 52 bytes in all.
    binary6 = binary6.substr(0, 16) + std::string(15, '\0') + '\1' + std::string(20, '\0');
    std::string version1 = binary;
    // The high half of this byte is the version, so 0x11 claims version 1 with the command
    // unchanged.
    version1[12] = 0x11;
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        size_t length;
        const char* address;
    };
    // Lengths count the header alone, not what follows it: the first text line is 45 bytes without
    // "GET /", and the binary IPv4 header is 16 + 12 = 28.
    const Case cases[] = {
        {"text, IPv4", proxyTextHeader("203.0.113.7") + "GET /", State::kRead, 45, "203.0.113.7"},
        {"text, IPv6", "PROXY TCP6 2001:db8::5 ::1 4000 7341\r\n", State::kRead, 38, "2001:db8::5"},
        {"text, unknown client", "PROXY UNKNOWN\r\nGET", State::kRead, 15, ""},
        {"text, cut short", "PROXY TCP4 203.0.", State::kNeedMore, 0, ""},
        {"text, first bytes only", "PRO", State::kNeedMore, 0, ""},
        {"text, family and address disagree", "PROXY TCP4 ::1 ::1 1 2\r\n", State::kInvalid, 0, ""},
        {"text, not an address", "PROXY TCP4 a.b.c.d 127.0.0.1 1 2\r\n", State::kInvalid, 0, ""},
        {"text, no line end in 107 bytes", "PROXY TCP4 " + std::string(120, '1'), State::kInvalid,
         0, ""},
        {"binary, IPv4", binary + "GET /", State::kRead, 28, "203.0.113.7"},
        {"binary, IPv6", binary6, State::kRead, 52, "::1"},
        {"binary, the proxy's own check", proxyBinaryHeader(1, 2, 3, 4, true), State::kRead, 28,
         ""},
        {"binary, cut short", binary.substr(0, 20), State::kNeedMore, 0, ""},
        {"binary, signature only begun", binary.substr(0, 5), State::kNeedMore, 0, ""},
        {"binary, wrong version", version1, State::kInvalid, 0, ""},
        {"an upgrade request", "GET / HTTP/1.1\r\n", State::kAbsent, 0, ""},
        {"nothing yet", "", State::kNeedMore, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProxyHeader header = readProxyHeader(c.bytes);
        EXPECT_EQ(header.state, c.state);
        // Length and address are compared for headers that were read; the zeros and empty strings
        // in the other rows are fillers.
        if (c.state == State::kRead) {
            EXPECT_EQ(header.length, c.length);
            EXPECT_EQ(header.address, c.address);
        }
    }
}

TEST(RealAddressTest, ForwardedForNamesTheLastAddressNoTrustedProxyWrote) {
    auto trusted = [](const std::string& address) {
        return address == "10.0.0.1" || address == "10.0.0.2";
    };
    const struct {
        const char* header;
        const char* client;
    } cases[] = {
        {"198.51.100.4", "198.51.100.4"},
        // The client wrote the first entries itself; the proxy appended.
        {"1.1.1.1, 198.51.100.4", "198.51.100.4"},
        {"1.1.1.1, 198.51.100.4, 10.0.0.2", "198.51.100.4"},
        {"::ffff:198.51.100.4", "198.51.100.4"},
        {" 2001:db8::7 ", "2001:db8::7"},
        {"10.0.0.2, 10.0.0.1", "10.0.0.2"},
        // Nothing to the left of a malformed entry is believed.
        {"198.51.100.4, junk, 10.0.0.1", "10.0.0.1"},
        {"junk", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(readForwardedFor(c.header, trusted), c.client);
    }
}

} // namespace
