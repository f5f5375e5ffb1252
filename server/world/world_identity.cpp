// server/world/world_identity.cpp
// What tells one world from another, and the passwords of its seeded
// accounts. A world's id is 128 random bits made once, the first time the
// world is opened; a game remembers its logins under it, so a world served
// later at the same address is a stranger to them. A seeded account's
// password printed for every world (a developer's world) is replaced by a
// random one nobody has seen, which whoever opened the world hands to the
// player.
#include <sodium.h>

#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

constexpr const char* kIdKeys[] = {"world_id_1", "world_id_2"};

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string hexOf(uint64_t value) {
    static const char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHex[value & 15];
    return text;
}

}  // namespace

std::string World::worldId() {
    std::string id;
    for (const char* key : kIdKeys) {
        const int64_t part = meta(key, 0);
        if (part == 0) return std::string();
        id += hexOf(static_cast<uint64_t>(part));
    }
    return id;
}

bool World::ensureWorldId() {
    if (!worldId().empty()) return true;
    if (!sodiumReady()) {
        mDb.noteFailure("no random bits for the world's id");
        return false;
    }
    for (const char* key : kIdKeys) {
        uint64_t part = 0;
        // Zero reads as no id.
        while (part == 0) randombytes_buf(&part, sizeof part);
        setMeta(key, static_cast<int64_t>(part));
    }
    return mDb.failure().empty();
}

std::string World::randomPassword() {
    // 64 symbols a password may hold, 6 bits each: 16 of them are 96 bits,
    // the longest password the game takes.
    static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    static_assert(sizeof kSymbols - 1 == 64, "six bits a symbol");
    if (!sodiumReady()) return std::string();
    std::string password(kPasswordMax, ' ');
    for (char& c : password) c = kSymbols[randombytes_uniform(64)];
    return password;
}

std::vector<SeededLogin> World::renewPrintedPasswords() {
    std::vector<SeededLogin> renewed;
    for (uint64_t id : {DemoCatalog::kPlayerId, DemoCatalog::kSecondPlayerId}) {
        std::optional<Player> p = player(id);
        if (!p || !passwordPublished(id)) continue;
        const std::string password = randomPassword();
        if (password.empty()) {
            mDb.noteFailure("no random bits for a password");
            return {};
        }
        // The payment password printed beside the login goes too: the
        // account then pays from its balance as a registered one does.
        if (hashMatches(p->payPasswordHash, cipherOf(DemoCatalog::kPayPassword, Korrin::kLoginKeyText)) == true)
            p->payPasswordHash.clear();
        setPassword(*p, password);
        renewed.push_back({p->account, password});
    }
    return renewed;
}

}  // namespace DevServer
