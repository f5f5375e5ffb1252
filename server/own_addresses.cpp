// server/own_addresses.cpp
#include "server/own_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>

namespace DevServer {

namespace {

// An address as the 16 bytes of IPv6, IPv4 mapped into it, so that
// "::ffff:192.168.1.20" and "192.168.1.20" are one address.
bool parse(const std::string& text, in6_addr* out) {
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        std::memset(out, 0, sizeof *out);
        out->s6_addr[10] = out->s6_addr[11] = 0xFF;
        std::memcpy(&out->s6_addr[12], &v4, 4);
        return true;
    }
    // A link-local address may name its interface ("fe80::1%eth0").
    return inet_pton(AF_INET6, text.substr(0, text.find('%')).c_str(), out) == 1;
}

bool loopback(const in6_addr& a) {
    return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
}

}  // namespace

bool isMachineAddress(const std::string& address) {
    in6_addr asked{};
    if (!parse(address, &asked)) return false;
    // Answered before the interfaces are asked, so loopback holds even when getifaddrs fails.
    if (loopback(asked)) return true;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    bool own = false;
    for (const ifaddrs* i = all; i && !own; i = i->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (!i->ifa_addr) continue;
        in6_addr mine{};
        if (i->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN];
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            // Goes through text and parse so that both sides have the mapped form memcmp needs.
            own = inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) && parse(text, &mine) &&
                  std::memcmp(&mine, &asked, sizeof mine) == 0;
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            mine = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
            own = std::memcmp(&mine, &asked, sizeof mine) == 0;
        }
    }
    // The loop stops by its condition, not by a return, so the list is freed on a match too.
    freeifaddrs(all);
    return own;
}

}  // namespace DevServer
