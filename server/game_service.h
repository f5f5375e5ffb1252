// server/game_service.h
// The game side of the server: one request's content in, one reply body
// and one log line out. Reads the packet and checks its signature, finds
// the command's handler and the session's player, and runs the handler
// with the world clock caught up, all in one transaction under one lock,
// so two clients at once see each other's changes in order. A refused
// request keeps none of its handler's changes. Password hashes are made
// outside the lock: a request that needs one is undone, the hashes made,
// and the request run again (PasswordWork). A served world answers a
// request in those steps (start, rounds, hashes between them) on the
// threads its front gives each; answer() takes them all on one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/fair_lock.h"
#include "server/hash_rate.h"
#include "server/own_addresses.h"
#include "server/password_throttle.h"
#include "server/pending_hash.h"
#include "server/registration_limit.h"
#include "server/request_rate.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {

struct GameRequest;
struct HandlerEntry;
class UpdateOffer;

struct ServiceOptions {
    double speed = kDefaultSpeed;  // world seconds per real second
    // With --offer-update: what the update check lists, made by whoever
    // serves and outliving the service.
    const UpdateOffer* updateOffer = nullptr;
    // They are fetched from this port, at the address the update check came
    // to (a friend's game reaches a hosted world at the host's address), or
    // at updateHost when the request names none.
    uint16_t updatePort = 0;
    std::string updateHost = "127.0.0.1";
    std::function<int64_t()> now;         // the real time in ms since the epoch (tests); empty: the system's
    // Whether a request's address is the host's own machine, where alone a
    // seeded account with its printed password logs in (tests stand in
    // another machine); empty: the machine's own rule.
    OwnAddress ownAddress;
    // Seeded accounts keep the password printed for every world (a
    // developer's world, the tests); otherwise open() gives any that still
    // holds it a random one (newLogins()).
    bool keepPrintedPasswords = false;
    // The world's file stays locked from one request to the next while
    // requests come (no lock taken anew at each), and is let go for other
    // processes (a password reset while the world is served) by
    // letGoOfIdleFile().
    bool holdWorldFile = false;
};

class GameService {
public:
    explicit GameService(ServiceOptions options)
        : mOptions(std::move(options)),
          mThrottle(mOptions.now),
          mHashes(mOptions.now),
          mRegistrations(mOptions.now),
          mSearches(Bounds::kSearchBurst, Bounds::kSearchRefillMs, mOptions.now) {
        if (!mOptions.ownAddress) mOptions.ownAddress = isMachineAddress;
    }

    // Opens the world, gives it its id when it has none, and renews the
    // seeded accounts' printed passwords unless the options keep them.
    bool open(const std::string& worldFile, bool reset, std::string* error);
    // The world's id, served before any login; fixed once open() is done.
    const std::string& worldId() const { return mWorldId; }
    // The seeded accounts the last open() gave random passwords, to be
    // handed to the player; nobody else ever sees them.
    const std::vector<SeededLogin>& newLogins() const { return mNewLogins; }
    // Waits for the request being answered, then closes the world; later
    // requests get a busy reply.
    void close();
    // The reply body to one request's content (packet and signature), and
    // the log line: command, player, outcome, time taken. `host` is the
    // request's Host header, where the HTTP front has one; `address` the
    // address the request came from.
    std::string answer(const std::string& content, std::string* logLine, const std::string& host = std::string(),
                       const std::string& address = std::string());

    // One request answered in steps.
    class Answer {
    public:
        Answer();
        ~Answer();
        Answer(const Answer&) = delete;
        Answer& operator=(const Answer&) = delete;

        bool done() const { return mDone; }
        // Once done: the reply body and the log line.
        const std::string& reply() const { return mReply; }
        const std::string& logLine() const { return mLogLine; }

    private:
        friend class GameService;
        std::unique_ptr<GameRequest> mRequest;
        const HandlerEntry* mEntry = nullptr;
        std::string mHost;
        std::string mAddress;
        std::chrono::steady_clock::time_point mStart;
        PasswordWork mPasswords;
        PendingHash mPendingHash;  // after mPasswords: ends first, as the request does
        bool mDone = false;
        std::string mReply;
        std::string mLogLine;
    };
    // What can be decided without the world, on any thread and without its
    // lock: a packet that cannot be read, an unknown command, a search past
    // its account's rate, a login that may have no password hash made now
    // (HashRate::mayHash) are answered at once (done()).
    std::unique_ptr<Answer> start(const std::string& content, const std::string& host, const std::string& address);
    // One round under the world's lock: done(), or password work to be
    // made first (finishPasswords, without the lock) and another round.
    void runRound(Answer& answer);
    // An answer destroyed before its password was checked gives back its
    // hash, or counts the try by what its check found when the hash was
    // made (PendingHash).
    static void finishPasswords(Answer& answer) { answer.mPendingHash.made(answer.mPasswords.finish()); }

    // With holdWorldFile: lets the world's file go when no request has
    // come for `idle` and none is waiting for the world; the next request
    // takes it again. Called now and then by whoever serves the world.
    void letGoOfIdleFile(std::chrono::milliseconds idle);

    // Players whose last request came within `withinMs` of now from an
    // address other than `asking`: who else plays on this world, as the
    // host's game asks before it closes.
    int playersElsewhere(const std::string& asking, int64_t withinMs);

    // The throttle of password tries, for the logins and the pages: on the
    // service's clock when it has one.
    PasswordThrottle& passwordThrottle() { return mThrottle; }
    // The rate of password hashes by place and account, for the game's
    // requests and the pages alike: on the service's clock when it has one.
    HashRate& hashRate() { return mHashes; }
    // Whether a request from `address` comes from the host's own machine.
    bool fromOwnMachine(const std::string& address) const { return mOptions.ownAddress(address); }
    // The accounts each address makes, for the game's registration and the
    // page alike.
    RegistrationLimit& registrationLimit() { return mRegistrations; }

    // The registration page's account: the address's bound is decided and
    // recorded in the same locked change that makes the account, as the
    // game's own registration does. None, with what the player is shown in
    // `problem` (the account rule's words, or RegistrationLimit::kRefusal),
    // or with `error` set when the world could not be saved.
    std::optional<Player> registerAccount(const std::string& account, const std::string& loginCipher,
                                          const std::string& address, std::string* problem, std::string* error);

    // The top-up page's change of `account`'s paid balance by `amount`, up
    // to `balanceMost`: the password tries' wait is looked at, the password
    // checked and the try counted in the same locked change that tops up,
    // as the game's logins do, so that a burst of parallel tries gets no
    // more checks than the throttle allows. Unchecked: refused before the
    // password was checked (its tries wait, or its hash's rate), which the
    // page tells apart from a wrong password.
    enum class TopUp { Done, WrongPassword, Unchecked, PrintedPassword, BalanceFull, NotSaved };
    struct TopUpResult {
        TopUp outcome = TopUp::NotSaved;
        uint32_t balance = 0;
        std::string note;   // for the page's log line: ", unchecked: tries wait" and the throttle's words
        std::string error;  // why the world was not saved
    };
    TopUpResult topUp(const std::string& account, const std::string& loginCipher, uint32_t amount,
                      uint64_t balanceMost, const std::string& address);

    // Requests waiting for the world's lock (tests).
    std::size_t waitingForWorld() { return mLock.waiting(); }

    // For tests and the benchmark: the world under the service's lock.
    template <typename Work>
    auto withWorld(Work&& work) {
        std::lock_guard<FairLock> guard(mLock);
        return work(mWorld);
    }

    // A change of the world outside the game's requests (the account pages):
    // `work(world)` runs under the service's lock in one transaction and
    // returns whether its change stands. Nothing of it stays when it returns
    // false or a statement fails; false then, and when the world is closed or
    // could not be saved, with the reason in `error` for the last two.
    // `work` runs again when it asked for a password hash (made meanwhile
    // without the lock), so it sets everything it reports on every run;
    // unless the hash's rate refused it (mayHashLocked): then no hash is
    // made and the change does not stand.
    template <typename Work>
    bool change(Work&& work, std::string* error) {
        PasswordWork passwords;
        PendingHash pendingHash;
        for (;;) {
            {
                std::lock_guard<FairLock> guard(mLock);
                PasswordWork::Round round(passwords);
                if (!beginLocked()) {
                    *error = "world busy: " + mWorld.db().error();
                    return false;
                }
                mHashRefused = false;
                mPendingHash = &pendingHash;
                const bool keep = work(mWorld) && !mHashRefused;
                mPendingHash = nullptr;
                const bool failed = !mWorld.db().failure().empty();
                if (!passwords.pending() || mHashRefused) {
                    if (keep && !failed && mWorld.db().commit()) return true;
                    if (keep) *error = "world not saved: " + (failed ? mWorld.db().failure() : mWorld.db().error());
                    mWorld.db().rollback();
                    return false;
                }
                mWorld.db().rollback();
            }
            pendingHash.made(passwords.finish());
        }
    }

private:
    // The transaction of one request or change, under the lock; false when
    // the world is closed or the transaction could not start.
    bool beginLocked();
    // In a change's work, where a hash for `account` was just asked for and
    // put off: whether it may be made (HashRate), else the change is
    // refused with the log's words in `why`, and no hash is made.
    // A password's try (`passwordTry`) is in flight until it is checked
    // (PendingHash).
    bool mayHashLocked(const std::string& account, const std::string& address, bool passwordTry, std::string* why);

    // One round of answer() under the lock; none when the request asked for
    // password work, and is undone but for the clock's catch-up.
    std::optional<std::string> answerLocked(const GameRequest& request, const HandlerEntry* entry,
                                            const std::string& host, const std::string& address,
                                            std::chrono::steady_clock::time_point start, PendingHash* pendingHash,
                                            std::string* logLine);
    void finishAt(Answer& answer, std::string reply, std::string logLine);

    ServiceOptions mOptions;
    PasswordThrottle mThrottle;
    HashRate mHashes;
    bool mHashRefused = false;  // in the change under the lock
    PendingHash* mPendingHash = nullptr;  // the change's, under the lock
    RegistrationLimit mRegistrations;
    // Each account's searches and recommendations; and the accounts of the
    // session keys that searched, so that a search past its rate is
    // refused before it waits for the world (the handler decides again
    // under its lock). Cleared when it grows past kSearchKeysKept.
    RequestRate mSearches;
    static constexpr std::size_t kSearchKeysKept = 4096;
    std::mutex mSearchKeysLock;
    std::map<std::string, uint64_t> mSearchKeys;
    FairLock mLock;  // the world's, taken in turn
    World mWorld;
    // When the last transaction began (steady clock), under the lock.
    std::chrono::steady_clock::time_point mLastBegin{};
    bool mClosed = false;
    std::string mWorldId;
    std::vector<SeededLogin> mNewLogins;
    // Each player's last request: when (real ms) and from which address.
    // Kept in memory only: a restarted world starts with nobody playing.
    struct LastSeen {
        int64_t ms = 0;
        std::string address;
    };
    std::map<uint64_t, LastSeen> mLastSeen;
};

}  // namespace DevServer
