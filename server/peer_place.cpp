// server/peer_place.cpp
#include "server/peer_place.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

namespace DevServer {

namespace {

// Turns a peer's address text into its chain of place keys, widest first. The constructor takes a
// text with a colon as IPv6 and the rest as IPv4, has inet_pton parse it to bytes, and prints the
// keys from those bytes, so two spellings of one address share their keys. Text that does not
// parse becomes its own single key.
std::string ipv4Text(const unsigned char* b) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

std::string ipv4Network(const unsigned char* b) {
    char text[24];
    std::snprintf(text, sizeof text, "%u.%u.%u.0/24", b[0], b[1], b[2]);
    return text;
}

// The first `bits` (48, 56 or 64) of an IPv6 address, the rest zero.
std::string ipv6Prefix(const unsigned char* b, int bits) {
    unsigned char p[8] = {};
    // Whole bytes only: for 56 bits seven are copied, so a fourth group of 0203 comes out as 0200.
    std::copy(b, b + bits / 8, p);
    char text[48];
    if (bits == 48)
        std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x::/48", p[0], p[1], p[2], p[3], p[4], p[5]);
    else
        std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/%d", p[0], p[1], p[2], p[3], p[4],
                      p[5], p[6], p[7], bits);
    return text;
}

}  // namespace

PeerPlace::PeerPlace(const std::string& address) {
    unsigned char bytes[16];
    if (address.find(':') == std::string::npos) {
        if (inet_pton(AF_INET, address.c_str(), bytes) == 1) mPath = {ipv4Network(bytes), ipv4Text(bytes)};
        else mPath = {address};
        return;
    }
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) {
        mPath = {address};
        return;
    }
    static const unsigned char kMappedV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // The IPv4 address is the last four bytes; mIpv6 stays false, as for the plain dotted text.
    if (std::equal(kMappedV4, kMappedV4 + 12, bytes)) {
        mPath = {ipv4Network(bytes + 12), ipv4Text(bytes + 12)};
        return;
    }
    mIpv6 = true;
    mPath = {ipv6Prefix(bytes, 48), ipv6Prefix(bytes, 56), ipv6Prefix(bytes, 64)};
}

}  // namespace DevServer
