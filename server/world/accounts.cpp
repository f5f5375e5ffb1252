// server/world/accounts.cpp
// Accounts: making one (the game's registration and the registration page
// share it), checking a login's password and setting a new one.
#include <cstdlib>

#include "protocol/password_cipher.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

std::string loginCipherOf(const std::string& password) {
    char* cipher = Korrin::EncryptPwd(password.c_str(), Korrin::kLoginKeyText);
    std::string text = cipher ? cipher : "";
    std::free(cipher);
    return text;
}

}  // namespace

std::optional<Player> World::createAccount(const std::string& account, const std::string& loginCipher) {
    if (account.empty() || loginCipher.empty() || playerByAccount(account)) return std::nullopt;
    Player p;
    p.id = 30000;
    for (const Player& other : players()) p.id = other.id >= p.id ? other.id + 1 : p.id;
    p.account = account;
    p.nickname = account;
    p.loginCipher = loginCipher;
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

bool World::passwordAccepted(const Player& player, const std::string& loginCipher) {
    const std::string expected = player.password.empty() ? player.loginCipher : loginCipherOf(player.password);
    return !expected.empty() && loginCipher == expected;
}

void World::setPassword(Player& player, const std::string& password) {
    if (player.password.empty())
        player.loginCipher = loginCipherOf(password);
    else
        player.password = password;
    savePlayer(player);
}

}  // namespace DevServer
