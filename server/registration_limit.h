// server/registration_limit.h
// Bounds the accounts one place makes, by the game's registration and the
// page alike, at each level of the place (PeerPlace): kMostPerPlace
// within kWindowMs from a place (an IPv4 address, an IPv6 /64), and
// kMostPerWidePlace from its wide place (the /24, the /48), since whoever
// holds a /48 holds 65,536 /64s at no cost. Places in other wide places
// are not touched.
// The figures: a home registers its few players and stays far below both;
// a room of 30 behind one address (an office, a class, a LAN party)
// registers at once within the place's figure, a LAN of 60 on one /24 or
// /48 within the wide one; a carrier's NAT address is one place its
// strangers share (forty an hour between them), and a carrier's customer
// holding a /48 makes no more than a LAN. What a stranger gets: 40
// accounts an hour from one address, 100 from a wide place, each a row and
// a hash made (HashRate bounds the hashes besides).
// It keeps kMostAddresses records (places and wide places) at most, the
// stalest going first, and each call costs a few ordered look-ups.
// Any thread (its own lock); the clock counts milliseconds and is the
// caller's to give (tests), the steady clock otherwise.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "protocol/list_limits.h"

namespace DevServer {

class RegistrationLimit {
public:
    // A room of 30 registering together, and a few more, within an hour.
    static constexpr int kMostPerPlace = 40;
    // A LAN of 60 on one wide place registering together, and more.
    static constexpr int kMostPerWidePlace = 100;
    static constexpr int64_t kWindowMs = 60 * 60 * 1000;
    static constexpr std::size_t kMostAddresses = 20000;

    explicit RegistrationLimit(std::function<int64_t()> clock = {});

    // Whether `address` may make another account now.
    bool mayRegister(const std::string& address);
    // An account was made from `address`.
    void made(const std::string& address);

    // What a refusal adds to the log line.
    static std::string refusalText(const std::string& address);
    // What a refusal says, in the player's words, within a reply's text.
    static constexpr char kRefusal[] = "注册太多，请稍后再试";
    static_assert(sizeof kRefusal - 1 <= kReplyTextLimit, "the game would cut the text");

private:
    struct Place {
        std::deque<int64_t> madeAt;  // within the window, its level's figure at most
        int64_t last = 0;
    };
    int64_t now() const;
    // Accounts made from `key` within the window, before `at`.
    int madeWithin(const std::string& key, int64_t at) const;
    void madeAt(const std::string& key, int most, int64_t at);

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByLast;
};

}  // namespace DevServer
