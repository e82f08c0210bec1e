/*
 * Finds the client's address behind proxies, either from a PROXY protocol header at the front of
 * the received bytes or from a comma-separated forwarding list. readProxyHeader picks the text or
 * binary reader by the opening bytes. Nothing is kept between calls, so after kNeedMore the caller
 * must pass the same bytes again with more appended. A header that was read but names no client
 * gives kRead with an empty address.
 */
#include "RealAddress.h"

#include "protocol/HeaderText.h"

#include <boost/asio/ip/address.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace net = boost::asio;

namespace {

constexpr std::string_view kTextStart = "PROXY ";
constexpr size_t kTextMaxBytes = 107; // the longest line the text form allows
// The length is given because the fifth byte is a zero, where a plain C string would end.
constexpr std::string_view kBinaryStart("\r\n\r\n\0\r\nQUIT\n", 12);
constexpr size_t kBinaryFixedBytes = 16;
// Room for the type-length-value extensions a proxy may add.
constexpr size_t kBinaryMaxBytes = 4096;

// Compares only the length both have, so "PRO" matches "PROXY " and the caller can wait for the
// rest.
bool beginsWithPartOf(std::string_view bytes, std::string_view start) {
    size_t n = std::min(bytes.size(), start.size());
    return bytes.substr(0, n) == start.substr(0, n);
}

ProxyHeader finished(size_t length, std::string address) {
    return ProxyHeader{ProxyHeader::State::kRead, length, std::move(address)};
}

ProxyHeader withState(ProxyHeader::State state) {
    return ProxyHeader{state, 0, {}};
}

std::vector<std::string_view> splitOnSpaces(std::string_view line) {
    std::vector<std::string_view> parts;
    // The bound includes the end, so a trailing space yields an empty last part. Two spaces in a
    // row also yield an empty part, which upsets the count readText checks.
    for (size_t at = 0; at <= line.size();) {
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        parts.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

ProxyHeader readText(std::string_view bytes) {
    // The line end must lie within the limit too. Once that many bytes are there without one,
    // waiting for more cannot help.
    size_t end = bytes.substr(0, kTextMaxBytes).find("\r\n");
    if (end == std::string_view::npos) {
        return withState(bytes.size() < kTextMaxBytes ? ProxyHeader::State::kNeedMore
                                                      : ProxyHeader::State::kInvalid);
    }
    std::vector<std::string_view> parts = splitOnSpaces(bytes.substr(0, end));
    size_t length = end + 2;
    // The proxy does not know the client; whatever follows on the line is ignored.
    if (parts.size() >= 2 && parts[1] == "UNKNOWN") {
        return finished(length, {});
    }
    // The six parts are the start word, family, source, destination and two ports. Only the family
    // and source are examined.
    if (parts.size() != 6 || (parts[1] != "TCP4" && parts[1] != "TCP6")) {
        return withState(ProxyHeader::State::kInvalid);
    }
    boost::system::error_code ec;
    net::ip::address source = net::ip::make_address(std::string(parts[2]), ec);
    if (ec || source.is_v4() != (parts[1] == "TCP4")) {
        return withState(ProxyHeader::State::kInvalid);
    }
    return finished(length, normalizeAddress(parts[2]));
}

ProxyHeader readBinary(std::string_view bytes) {
    if (bytes.size() < kBinaryFixedBytes) {
        return withState(ProxyHeader::State::kNeedMore);
    }
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t version = byte(12) >> 4;
    uint8_t command = byte(12) & 0x0f;
    uint8_t family = byte(13) >> 4;
    // The length field is big-endian and counts what follows the 16 fixed bytes: 0x01 0x04 means
    // 260, so the header takes 276.
    size_t length = kBinaryFixedBytes + ((size_t{byte(14)} << 8) | byte(15));
    if (version != 2 || command > 1 || length > kBinaryMaxBytes) {
        return withState(ProxyHeader::State::kInvalid);
    }
    // Comes after the checks above, so a bad header is refused from its fixed part without waiting
    // for the rest.
    if (bytes.size() < length) {
        return withState(ProxyHeader::State::kNeedMore);
    }
    // The proxy's own connection (a health check), or a family without an
    // address: the connection's own address stands.
    if (command == 0 || family == 0) {
        return finished(length, {});
    }
    // Two 4-byte addresses and two 2-byte ports make 12, the source first; for the 16-byte
    // addresses below it is 36. Anything beyond that is extensions, skipped through `length`.
    if (family == 1 && length >= kBinaryFixedBytes + 12) {
        net::ip::address_v4::bytes_type raw;
        std::copy_n(bytes.data() + kBinaryFixedBytes, raw.size(), raw.begin());
        return finished(length, net::ip::address_v4(raw).to_string());
    }
    if (family == 2 && length >= kBinaryFixedBytes + 36) {
        net::ip::address_v6::bytes_type raw;
        std::copy_n(bytes.data() + kBinaryFixedBytes, raw.size(), raw.begin());
        return finished(length, normalizeAddress(net::ip::address_v6(raw).to_string()));
    }
    return withState(ProxyHeader::State::kInvalid);
}

} // namespace

std::string normalizeAddress(std::string_view text) {
    boost::system::error_code ec;
    net::ip::address address = net::ip::make_address(std::string(text), ec);
    if (ec) {
        return {};
    }
    // An IPv4 client on an IPv6 socket appears in mapped form; turning it back gives the same
    // client one spelling however it arrived.
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

ProxyHeader readProxyHeader(std::string_view bytes) {
    if (bytes.empty()) {
        return withState(ProxyHeader::State::kNeedMore);
    }
    // The two forms differ in their first byte, so even a single byte settles which one may
    // follow.
    if (beginsWithPartOf(bytes, kTextStart)) {
        return bytes.size() < kTextStart.size() ? withState(ProxyHeader::State::kNeedMore)
                                                : readText(bytes);
    }
    if (beginsWithPartOf(bytes, kBinaryStart)) {
        return bytes.size() < kBinaryStart.size() ? withState(ProxyHeader::State::kNeedMore)
                                                  : readBinary(bytes);
    }
    return withState(ProxyHeader::State::kAbsent);
}

std::string readForwardedFor(std::string_view header,
                             const std::function<bool(const std::string&)>& isTrusted) {
    std::string client;
    // Goes from the right, where the nearest proxy added its entry. With "a, b, c" and only c
    // trusted, it passes c and stops at b, so a is never looked at. If every entry is trusted the
    // leftmost is returned, and an empty list gives an empty string.
    while (!header.empty()) {
        size_t comma = header.rfind(',');
        std::string_view entry =
            header::trimBlanks(comma == std::string_view::npos ? header : header.substr(comma + 1));
        header = comma == std::string_view::npos ? std::string_view() : header.substr(0, comma);
        std::string address = normalizeAddress(entry);
        if (address.empty()) {
            break; // what lies beyond a malformed entry cannot be believed
        }
        client = address;
        if (!isTrusted(address)) {
            break;
        }
    }
    return client;
}
