// server/world/passwords.h
// How the world keeps passwords: never as text nor as the game's cipher,
// only as a salted Argon2id hash (libsodium) of the login cipher, the form
// in which every login sends a password. Every other path (the pages, a
// password sent under a session key) is brought to that form first, so one
// hash answers them all. Any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace DevServer {

// The cipher of `password` (GBK bytes) under `keyText`, as the game sends
// it; "" when it cannot be made.
std::string cipherOf(const std::string& password, const char* keyText);
// The password a cipher under `keyText` holds; none when `cipher` is not
// exactly what cipherOf makes of some password.
std::optional<std::string> passwordOfCipher(const std::string& cipher, const char* keyText);
// A cipher under `keyText` as the same password's login cipher; "" when it
// is no cipher.
std::string loginCipherFrom(const std::string& cipher, const char* keyText);

// A login's field carries this much of a password's cipher at most: the
// cipher of a long password may arrive cut, and the hash is of the part
// every request carries.
constexpr std::size_t kLoginCipherKept = 149;

// The stored form of a login cipher, with a new random salt: an Argon2id
// text that names its own costs; "" when it cannot be made (no memory).
// Both this and hashMatches take the cipher's first kLoginCipherKept
// characters.
std::string passwordHashOf(const std::string& loginCipher);
// Whether `loginCipher` is the one `hash` was made from. False for an
// empty hash or cipher; none while the check is put off (PasswordWork),
// which says nothing of the password: a caller can act on a wrong one only
// once it is known.
std::optional<bool> hashMatches(const std::string& hash, const std::string& loginCipher);

// The password work of one request the game service answers. Hashes take
// tens of milliseconds and a request runs under the world's lock, so during
// a Round of it, passwordHashOf and hashMatches on that round's thread do
// not hash: they answer what finish() made beforehand, or note the work as
// pending and answer "" or none. The service then undoes the request, has
// finish() done without the lock (on any thread) and runs the request again
// in a new round. The last of kRounds hashes at once, so a request that
// keeps asking for new hashes still ends. Outside a round (seeding, tools)
// both hash at once.
class PasswordWork {
public:
    static constexpr int kRounds = 3;

    PasswordWork();
    ~PasswordWork();
    PasswordWork(const PasswordWork&) = delete;
    PasswordWork& operator=(const PasswordWork&) = delete;

    struct Answers;

    // One run of the request on the thread that makes it; rounds nest.
    class Round {
    public:
        explicit Round(PasswordWork& work);
        ~Round();
        Round(const Round&) = delete;
        Round& operator=(const Round&) = delete;

    private:
        Answers* mOuter;
    };

    // Whether the last round put work off: its answers must not stand.
    bool pending() const;
    // Does the work put off, for the next round (slow: not under the lock).
    // Returns what the checks it made found: whether every password it
    // checked was right; none when it checked none (a new hash alone).
    std::optional<bool> finish();

private:
    std::unique_ptr<Answers> mAnswers;
};

// Whether a password check or hash asked for on this thread was put off in
// the request's current round: a refusal then says nothing of the password
// (a count of wrong passwords must not count it), and the round is undone.
bool passwordWorkPending();

// The costs of new hashes. Serving: 19 MiB and 2 passes, Argon2id's
// recommended lowest (tens of milliseconds here). The service hashes
// outside the world's lock (PasswordWork), on the connection threads, at
// most as many at once as there are cores, so logins hold no other request
// back and the memory stays bounded; libsodium's "interactive" 64 MiB took
// four times as long. Tests make many
// worlds and logins and use the cheapest costs; a hash names its costs, so
// either kind is checked alike.
enum class HashCost { Serving, Tests };
void setHashCost(HashCost cost);
// For tests: `hook` runs before every hash made or checked, on the thread
// that makes it (empty: none).
void setHashHook(std::function<void()> hook);

}  // namespace DevServer
