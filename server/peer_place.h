// server/peer_place.h
// Where a request comes from, as every bound and the fair queues count it.
// Places nest: an IPv6 /64 (what one machine, or one home's link, is
// handed) inside its /56 (a home's whole prefix) inside its /48 (a site's:
// an office, or one customer of a carrier that hands out whole /48s); an
// IPv4 address inside its /24. Whoever holds a wide place holds every place
// inside it at no cost, so a bound that counts only the narrowest place is
// multiplied by the strangers' prefix: each bound counts the widest level
// too, with a figure of its own.
//
// Keys are texts, stable over runs: "10.1.2.3" inside "10.1.2.0/24";
// "2001:0db8:0001:0203::/64" inside "2001:0db8:0001:0200::/56" inside
// "2001:0db8:0001::/48". An IPv4 peer of an IPv6 socket (::ffff:a.b.c.d)
// is the IPv4 place. A text that is no address (a test's name, an unknown
// peer's "") is a place of one level, itself.
// Any thread; a value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace DevServer {

class PeerPlace {
public:
    PeerPlace() : mPath{std::string()} {}
    explicit PeerPlace(const std::string& address);

    // The narrowest place: an IPv4 address, an IPv6 /64.
    const std::string& own() const { return mPath.back(); }
    // The widest: an IPv4 /24, an IPv6 /48 (own() for no address).
    const std::string& wide() const { return mPath.front(); }
    // Widest first, own() last: two levels for IPv4, three for IPv6.
    const std::vector<std::string>& path() const { return mPath; }
    // Whether it lies inside a wider place (an address does; a text that
    // is no address is its own widest).
    bool hasWide() const { return mPath.size() > 1; }
    bool ipv6() const { return mIpv6; }

    // The keys of one address without the rest.
    static std::string ownOf(const std::string& address) { return PeerPlace(address).own(); }
    static std::string wideOf(const std::string& address) { return PeerPlace(address).wide(); }
    // An address as log lines and refusals name it.
    static std::string shownOf(const std::string& address) {
        return address.empty() ? std::string("an unknown address") : address;
    }

private:
    std::vector<std::string> mPath;
    bool mIpv6 = false;
};

}  // namespace DevServer
