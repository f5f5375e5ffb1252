// server/password_throttle.h
// Slows the guessing of passwords. After kWrongTries wrong passwords for one
// account from one address within kWindowMs, further tries for that account
// from that address wait: kFirstWaitMs after the last wrong one, doubling
// with each wrong password after it up to kLongestWaitMs. A try that must
// wait is refused at once, its password unchecked, so no thread and no lock
// is held for the wait; tries from other addresses go on as before, and the
// owner elsewhere still logs in. A right password forgets the account's
// record at that address; a record is forgotten kWindowMs after its last
// wrong password.
// Any thread (its own lock); the clock counts milliseconds and is the
// caller's to give (tests), the steady clock otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace DevServer {

class PasswordThrottle {
public:
    static constexpr int kWrongTries = 5;
    static constexpr int64_t kWindowMs = 10 * 60 * 1000;
    static constexpr int64_t kFirstWaitMs = 30 * 1000;
    static constexpr int64_t kLongestWaitMs = 5 * 60 * 1000;
    // Records kept at most (some 100 bytes each); past them the stalest goes.
    static constexpr std::size_t kMostRecords = 50000;

    explicit PasswordThrottle(std::function<int64_t()> clock = {});

    // How long tries for `account` from `address` still wait (ms); 0 when
    // the next may be checked.
    int64_t waitLeft(const std::string& account, const std::string& address);
    // A wrong password. True for the one that starts the waits: the log
    // says so once, with startText.
    bool wrong(const std::string& account, const std::string& address);
    void right(const std::string& account, const std::string& address);

    static std::string startText(const std::string& account, const std::string& address);

private:
    struct Record {
        std::vector<int64_t> wrongAt;  // the latest wrong passwords within the window, kWrongTries at most
        int waits = 0;                // wrong passwords that set a wait
        int64_t until = 0;            // tries wait until then
    };
    using Key = std::pair<std::string, std::string>;  // account, address

    int64_t now() const;
    void makeRoom(int64_t now);

    std::function<int64_t()> mClock;
    std::mutex mLock;
    std::map<Key, Record> mRecords;
};

}  // namespace DevServer
