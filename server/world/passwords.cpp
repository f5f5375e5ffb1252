// server/world/passwords.cpp
#include "server/world/passwords.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "protocol/password_cipher.h"

namespace DevServer {

namespace {

// Read once for each new hash; a check never looks at it, since the hash text carries its costs.
std::atomic<HashCost> gCost{HashCost::Serving};
std::mutex gHookLock;
std::function<void()> gHook;

// sodium_init runs once, when the first caller gets here, and its answer is kept: a failure then
// lasts as long as the process does.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string keptPart(const std::string& loginCipher) { return loginCipher.substr(0, kLoginCipherKept); }

}  // namespace

std::string cipherOf(const std::string& password, const char* keyText) {
    char* cipher = Korrin::EncryptPwd(password.c_str(), keyText);
    std::string text = cipher ? cipher : "";
    std::free(cipher);
    return text;
}

std::optional<std::string> passwordOfCipher(const std::string& cipher, const char* keyText) {
    std::string password;
    if (cipher.empty() || !Korrin::DecryptPwd(cipher, keyText, &password)) return std::nullopt;
    return password;
}

std::string loginCipherFrom(const std::string& cipher, const char* keyText) {
    if (keyText && std::strcmp(keyText, Korrin::kLoginKeyText) == 0) return cipher;
    const std::optional<std::string> password = passwordOfCipher(cipher, keyText);
    return password ? cipherOf(*password, Korrin::kLoginKeyText) : std::string();
}

namespace {

// The hook is copied under the lock and called after it is let go, so a hook may itself call
// setHashHook without waiting for its own thread.
void runHook() {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(gHookLock);
        hook = gHook;
    }
    if (hook) hook();
}

// One of the hashes that may run at once. Each holds its memory (19 MiB
// serving) while it runs, and the server has hundreds of connection
// threads: more at once than cores would only wait for the processor.
class HashSlot {
public:
    HashSlot() {
        std::unique_lock<std::mutex> lock(sLock);
        sFreed.wait(lock, [] { return sTaken < atOnce(); });
        ++sTaken;
    }
    // The count drops under the lock, but the notice goes out after it, so the woken thread need
    // not wait for this one. One slot is freed, so one waiter is enough.
    ~HashSlot() {
        {
            std::lock_guard<std::mutex> guard(sLock);
            --sTaken;
        }
        sFreed.notify_one();
    }
    HashSlot(const HashSlot&) = delete;
    HashSlot& operator=(const HashSlot&) = delete;

private:
    // The system may answer 0 when it cannot tell the number of cores; the floor of 2 keeps the
    // wait in the constructor from lasting forever.
    static unsigned atOnce() {
        static const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        return cores;
    }
    static inline std::mutex sLock;
    static inline std::condition_variable sFreed;
    static inline unsigned sTaken = 0;
};

// The hook runs before a slot is taken, so a hook that blocks holds no slot. The slot is freed on
// every return, the failed one too.
std::string hashMadeNow(const std::string& loginCipher) {
    runHook();
    HashSlot slot;
    const bool serving = gCost.load() == HashCost::Serving;
    const unsigned long long passes = serving ? 2 : crypto_pwhash_OPSLIMIT_MIN;
    const std::size_t memory = serving ? 19u * 1024 * 1024 : crypto_pwhash_MEMLIMIT_MIN;
    const std::string kept = keptPart(loginCipher);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, kept.data(), kept.size(), passes, memory) != 0) return std::string();
    return hash;
}

// Expects a cipher already cut by keptPart, as hashMatches passes it: a longer one would not match
// the hash made from the cut part.
bool hashCheckedNow(const std::string& hash, const std::string& loginCipher) {
    runHook();
    HashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), loginCipher.data(), loginCipher.size()) == 0;
}

}  // namespace

struct PasswordWork::Answers {
    // None while pending.
    std::map<std::pair<std::string, std::string>, std::optional<bool>> checks;  // by hash and cipher
    std::map<std::string, std::optional<std::string>> hashes;                   // by cipher
    int finished = 0;  // rounds
    bool pending = false;

    // With three rounds, the rounds begun after 0 or 1 calls of finish() put work off; after the
    // second call the next round hashes at once.
    bool deferring() const { return finished < kRounds - 1; }
};

namespace {

thread_local PasswordWork::Answers* tAnswers = nullptr;

// The answer kept for `key`, or `none` with the work noted as pending.
template <typename Map, typename Key, typename Value>
Value answerOf(Map& answers, const Key& key, const Value& none) {
    // try_emplace leaves an answer made earlier as it is and adds an empty one for a new key,
    // which finish() later finds and fills.
    const auto& answer = answers.try_emplace(key).first->second;
    if (!answer) tAnswers->pending = true;
    return answer.value_or(none);
}

}  // namespace

PasswordWork::PasswordWork() : mAnswers(std::make_unique<Answers>()) {}

PasswordWork::~PasswordWork() = default;

PasswordWork::Round::Round(PasswordWork& work) : mOuter(tAnswers) { tAnswers = work.mAnswers.get(); }

// Gives the thread back to the enclosing round, or to none, so rounds must end in the reverse
// order of their start.
PasswordWork::Round::~Round() { tAnswers = mOuter; }

bool PasswordWork::pending() const { return mAnswers->pending; }

// Checks answered in an earlier call are skipped and have no part in the result. Two new checks,
// one right and one wrong, give false.
std::optional<bool> PasswordWork::finish() {
    std::optional<bool> found;
    for (auto& [key, answer] : mAnswers->checks) {
        if (answer) continue;
        answer = hashCheckedNow(key.first, key.second);
        found = found.value_or(true) && *answer;
    }
    // A hash that could not be made is kept as "", which counts as an answer: the next round gets
    // "" and does not ask again.
    for (auto& [cipher, answer] : mAnswers->hashes)
        if (!answer) answer = hashMadeNow(cipher);
    mAnswers->pending = false;
    ++mAnswers->finished;
    return found;
}

bool passwordWorkPending() { return tAnswers && tAnswers->pending; }

// Within a request the same cipher gets the same hash back in the next round, though each new hash
// has its own salt.
std::string passwordHashOf(const std::string& loginCipher) {
    if (loginCipher.empty() || !sodiumReady()) return std::string();
    if (!tAnswers || !tAnswers->deferring()) return hashMadeNow(loginCipher);
    return answerOf(tAnswers->hashes, loginCipher, std::string());
}

// A hash of crypto_pwhash_STRBYTES characters or more cannot come from crypto_pwhash_str, whose
// size counts the closing zero. Such input is a plain false, not put off.
std::optional<bool> hashMatches(const std::string& hash, const std::string& loginCipher) {
    if (hash.empty() || loginCipher.empty() || hash.size() >= crypto_pwhash_STRBYTES || !sodiumReady()) return false;
    const std::string kept = keptPart(loginCipher);
    if (!tAnswers || !tAnswers->deferring()) return hashCheckedNow(hash, kept);
    const std::optional<bool>& answer = tAnswers->checks.try_emplace(std::make_pair(hash, kept)).first->second;
    if (!answer) tAnswers->pending = true;
    return answer;
}

void setHashCost(HashCost cost) { gCost.store(cost); }

void setHashHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> guard(gHookLock);
    gHook = std::move(hook);
}

}  // namespace DevServer
