// server/world/passwords.cpp
#include "server/world/passwords.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "protocol/password_cipher.h"

namespace DevServer {

namespace {

std::atomic<HashCost> gCost{HashCost::Serving};

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A long password's cipher arrives cut by some requests' fields (the
// session refresh keeps 150 characters, a login 149) and whole in others:
// the hash is of the part every request carries.
constexpr std::size_t kKeptCipherChars = 149;

std::string keptPart(const std::string& loginCipher) { return loginCipher.substr(0, kKeptCipherChars); }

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

std::string passwordHashOf(const std::string& loginCipher) {
    if (loginCipher.empty() || !sodiumReady()) return std::string();
    const bool serving = gCost.load() == HashCost::Serving;
    const unsigned long long passes = serving ? 2 : crypto_pwhash_OPSLIMIT_MIN;
    const std::size_t memory = serving ? 19u * 1024 * 1024 : crypto_pwhash_MEMLIMIT_MIN;
    const std::string kept = keptPart(loginCipher);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, kept.data(), kept.size(), passes, memory) != 0) return std::string();
    return hash;
}

bool hashMatches(const std::string& hash, const std::string& loginCipher) {
    if (hash.empty() || loginCipher.empty() || hash.size() >= crypto_pwhash_STRBYTES || !sodiumReady()) return false;
    const std::string kept = keptPart(loginCipher);
    return crypto_pwhash_str_verify(hash.c_str(), kept.data(), kept.size()) == 0;
}

void setHashCost(HashCost cost) { gCost.store(cost); }

}  // namespace DevServer
