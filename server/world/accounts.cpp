// server/world/accounts.cpp
// Accounts: making one (the game's registration and the registration page
// share it), checking a login's password and setting a new one.
#include "protocol/password_cipher.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {

std::optional<Player> World::createAccount(const std::string& account, const std::string& loginCipher) {
    if (account.empty() || loginCipher.empty() || playerByAccount(account)) return std::nullopt;
    Player p;
    p.id = 30000;
    for (const Player& other : players()) p.id = other.id >= p.id ? other.id + 1 : p.id;
    p.account = account;
    p.nickname = account;
    p.passwordHash = passwordHashOf(loginCipher);
    if (p.passwordHash.empty()) return std::nullopt;
    p.money = 1000;
    // The level the table gives no experience, as every later gain sets it.
    p.level = levelFor(p.experience);
    // Registering names no town; without one the player would have no 同城
    // recommendations at all.
    p.city = DemoCatalog::kHomeCity;
    savePlayer(p);
    // A pen that takes grass from the start, as every seeded farm's.
    savePen(p.id, Pen{0, kPenCapacity, 1});
    markNewAccount(p.id);
    return p;
}

bool World::passwordAccepted(const Player& player, const std::string& cipher, const char* keyText) {
    return hashMatches(player.passwordHash, loginCipherFrom(cipher, keyText));
}

bool World::payPasswordAccepted(const Player& player, const std::string& cipher, const char* keyText) {
    return hashMatches(player.payPasswordHash, loginCipherFrom(cipher, keyText));
}

void World::setPassword(Player& player, const std::string& password) {
    const std::string hash = passwordHashOf(cipherOf(password, Korrin::kLoginKeyText));
    if (hash.empty()) {
        mDb.noteFailure("the password could not be hashed");
        return;
    }
    player.passwordHash = hash;
    savePlayer(player);
}

}  // namespace DevServer
