// tests/server/peer_place_test.cpp
#include "server/peer_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DevServer::PeerPlace;

TEST(PeerPlace, AddressesNestInTheirPrefixes) {
    struct Case {
        const char* address;
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {"10.0.0.9", {"10.0.0.0/24", "10.0.0.9"}},
        {"::ffff:10.0.0.9", {"10.0.0.0/24", "10.0.0.9"}},
        {"192.168.255.254", {"192.168.255.0/24", "192.168.255.254"}},
        {"2001:db8:1:2:aaaa::1", {"2001:0db8:0001::/48", "2001:0db8:0001:0000::/56", "2001:0db8:0001:0002::/64"}},
        {"2001:db8:1:2:bbbb:cccc:dddd:eeee",
         {"2001:0db8:0001::/48", "2001:0db8:0001:0000::/56", "2001:0db8:0001:0002::/64"}},
        {"2001:db8:1:3ff::1", {"2001:0db8:0001::/48", "2001:0db8:0001:0300::/56", "2001:0db8:0001:03ff::/64"}},
        {"fd00:1:ffff:ffff:ffff::", {"fd00:0001:ffff::/48", "fd00:0001:ffff:ff00::/56", "fd00:0001:ffff:ffff::/64"}},
        {"not an address", {"not an address"}},
        {"10.0.0.256", {"10.0.0.256"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        const PeerPlace place(c.address);
        EXPECT_EQ(place.path(), c.path) << c.address;
        EXPECT_EQ(place.own(), c.path.back()) << c.address;
        // With a single key in the path, the widest and the own key are the same text.
        EXPECT_EQ(place.wide(), c.path.front()) << c.address;
        EXPECT_EQ(PeerPlace::ownOf(c.address), c.path.back()) << c.address;
    }
}

TEST(PeerPlace, EveryPlaceOfAPrefixSharesItsWidestKey) {
    // A /48 holds 65,536 /64s: one wide place, told apart by their own keys.
    const PeerPlace first("fd00:1:2:0::1"), last("fd00:1:2:ffff::1"), other("fd00:1:3::1");
    EXPECT_EQ(first.wide(), last.wide());
    EXPECT_NE(first.own(), last.own());
    // The /56 keys part too: fourth groups 0 and ffff give 0000 and ff00.
    EXPECT_NE(first.path()[1], last.path()[1]);
    // The third group, 2 against 3, lies within the first 48 bits.
    EXPECT_NE(first.wide(), other.wide());
    EXPECT_TRUE(first.ipv6());
    EXPECT_FALSE(PeerPlace("10.1.2.3").ipv6());
}

}  // namespace
