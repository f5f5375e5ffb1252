// server/world/accounts.cpp
// Accounts: the one account rule and making an account by it (the game's
// registration and the registration page share both), checking a login's
// password and setting a new one.
#include <algorithm>
#include <cstring>

#include "platform/text/gbk_text.h"
#include "protocol/account_names.h"
#include "protocol/password_cipher.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {

namespace {


const char kNoAccount[] = "请填写账号。";
const char kAccountTaken[] = "账号已被注册。";
const char kBadPasswordCharacter[] = "密码有不能用的字符。";

// The characters of a GBK text, or -1 when it holds a byte no password may.
int passwordCharacters(const std::string& gbk) {
    int characters = 0;
    for (std::size_t i = 0; i < gbk.size(); ++i, ++characters) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return -1;
            continue;
        }
        char16_t unit = 0;
        if (i + 1 >= gbk.size() || !Platform::gbkPairToUnit(c, static_cast<unsigned char>(gbk[i + 1]), unit))
            return -1;
        ++i;
    }
    return characters;
}

// The refusals the game shows whole: within its reply's text field.
std::string badAccountText() { return "账号" + World::accountRuleText(); }
std::string badPasswordLengthText() { return "密码须为" + World::passwordRuleText() + "。"; }

}  // namespace

// The login record keeps an account in 20 bytes, its terminator included.
std::string World::accountRuleText() {
    return std::to_string(kAccountMin) + "到" + std::to_string(kAccountMax) + "位字母数字" + kAccountSymbols;
}

std::string World::passwordRuleText() {
    return std::to_string(kPasswordMin) + "到" + std::to_string(kPasswordMax) + "个字符";
}

std::string World::accountNameProblem(const std::string& account) {
    if (account.empty()) return kNoAccount;
    bool latin = account.size() >= kAccountMin && account.size() <= kAccountMax;
    for (char c : account)
        latin = latin && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::strchr(kAccountSymbols, c) != nullptr);
    return latin ? std::string() : badAccountText();
}

std::string World::passwordProblem(const std::string& gbkPassword) {
    const int characters = passwordCharacters(gbkPassword);
    if (characters < 0) return kBadPasswordCharacter;
    if (characters < static_cast<int>(kPasswordMin) || characters > static_cast<int>(kPasswordMax))
        return badPasswordLengthText();
    return std::string();
}

std::string World::typedPasswordProblem(const std::string& password, std::string* gbkPassword) {
    if (!Platform::utf8ToGbkText(password, *gbkPassword)) return kBadPasswordCharacter;
    return passwordProblem(*gbkPassword);
}

std::optional<Player> World::createAccount(const std::string& account, const std::string& loginCipher,
                                           std::string* problem) {
    std::string why = accountNameProblem(account);
    if (why.empty()) {
        // The case-free index finds every account the rule could call the
        // same (it folds letters the rule keeps apart inside a GBK
        // character); the rule decides among them.
        Statement& s = mDb.prepare("SELECT account FROM players WHERE account = ? COLLATE NOCASE");
        s.bind(1, account);
        while (why.empty() && s.step())
            if (Korrin::sameAccount(s.text(0), account)) why = kAccountTaken;
        s.reset();
    }
    if (why.empty()) {
        // A cipher cut by the request's field leaves the password's length
        // unknown: one too long for it is refused as such.
        std::string password;
        if (Korrin::DecryptPwd(loginCipher, Korrin::kLoginKeyText, &password))
            why = passwordProblem(password);
        else
            why = loginCipher.empty() || loginCipher.size() >= kLoginCipherKept ? badPasswordLengthText()
                                                                             : kBadPasswordCharacter;
    }
    if (problem) *problem = why;
    if (!why.empty()) return std::nullopt;
    Player p;
    Statement& last = mDb.prepare("SELECT MAX(id) FROM players");
    const int64_t highest = last.step() ? last.integer(0) : 0;
    last.reset();
    p.id = std::max<uint64_t>(30000, static_cast<uint64_t>(highest) + 1);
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

std::optional<bool> World::passwordAccepted(const Player& player, const std::string& cipher, const char* keyText) {
    return hashMatches(player.passwordHash, loginCipherFrom(cipher, keyText));
}

std::optional<bool> World::payPasswordAccepted(const Player& player, const std::string& cipher, const char* keyText) {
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
    // Whoever held a session may have held it by the old password.
    endSessions(player.id);
    // The host chose it: it is nobody's printed password any more.
    mDb.prepare("DELETE FROM meta WHERE key = ?").bind(1, publishedKey(player.id)).run();
}

bool World::passwordPublished(uint64_t id) { return meta(publishedKey(id), 0) != 0; }

}  // namespace DevServer
