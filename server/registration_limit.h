// server/registration_limit.h
// Bounds the accounts one address makes: kMostPerAddress within kWindowMs,
// by the game's registration and the page alike; other addresses are not
// touched. An IPv6 address counts by its /64 (PeerPlace::ownOf).
// It keeps kMostAddresses addresses at most, the stalest going first, and
// each call costs a few ordered look-ups.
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
    // A household registering its players, and a few more, within an hour.
    static constexpr int kMostPerAddress = 20;
    static constexpr int64_t kWindowMs = 60 * 60 * 1000;
    static constexpr std::size_t kMostAddresses = 20000;

    explicit RegistrationLimit(std::function<int64_t()> clock = {});

    // Whether `address` may make another account now.
    bool mayRegister(const std::string& address);
    // An account was made from `address`.
    void made(const std::string& address);

    // What a refusal says, in the player's words, within a reply's text.
    static constexpr char kRefusal[] = "注册太多，请稍后再试";
    static_assert(sizeof kRefusal - 1 <= kReplyTextLimit, "the game would cut the text");

private:
    struct Place {
        std::deque<int64_t> madeAt;  // within the window, kMostPerAddress at most
        int64_t last = 0;
    };
    int64_t now() const;

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::unordered_map<std::string, Place> mPlaces;
    std::set<std::pair<int64_t, std::string>> mByLast;
};

}  // namespace DevServer
