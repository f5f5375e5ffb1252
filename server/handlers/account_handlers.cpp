// server/handlers/account_handlers.cpp
// Logging in (three ways), the player's details and profile changes, the
// balance, account checks, binding and registering, the game-data choice,
// and the update check.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text/gbk_text.h"
#include "protocol/byte_writer.h"
#include "protocol/password_cipher.h"
#include "protocol/release_list.h"
#include "protocol/request_packet.h"
#include "server/handlers/handler.h"
#include "server/peer_place.h"
#include "server/protocol/reply_writer.h"
#include "server/protocol/request_reader.h"
#include "server/update_offer.h"
#include "server/world/demo_catalog.h"
#include "protocol/commands.h"

namespace DevServer {

namespace {

// The 350-byte login record. Its notice byte lights the prize icon while
// presents wait to be received; its last byte opens the beginner's tips.
std::string loginRecord(World& world, const Player& p, bool firstTime) {
    Korrin::ByteWriter w;
    w.u64be(p.id);
    for (uint32_t v : {p.experience, p.level, p.money, p.head, 0u}) w.u32be(v);
    // The login text: the account the game keeps as the player's name text.
    writeField(w, p.account, 20);
    writeField(w, "", 150);
    writeField(w, p.nickname, 150);
    w.u8(world.presents(p.id).empty() ? 0 : 1);
    w.u8(firstTime ? 1 : 0);
    return w.take();
}

// Accepts a login of `account` whose password cipher under the login key is
// `cipher`: a new session's key goes in the reply head. Refused, with no
// session, for any other password, while the account's tries from the
// request's address wait, and for a seeded account whose password is the
// printed one from any machine but the host's.
std::optional<Player> acceptLogin(Exchange& x, const std::string& account, const std::string& cipher,
                                  const std::string& what) {
    if (!x.mayTryPassword(account, what)) return std::nullopt;
    std::optional<Player> p = x.world.playerByAccount(account);
    // Refused before its password is looked at: from afar, the printed
    // password is no better than any other.
    if (p && x.ownAddress && !(*x.ownAddress)(x.address) && x.world.passwordPublished(p->id)) {
        x.refuse(kStatusWrongPassword, what + ": refused from " + x.address +
                                           ", a seeded account with its printed password logs in only from "
                                           "this machine");
        return std::nullopt;
    }
    const std::optional<bool> right = p ? x.world.passwordAccepted(*p, cipher) : std::optional<bool>(false);
    if (!x.passwordTried(account, p.has_value(), right, what)) return std::nullopt;
    x.sessionKey = x.world.openSession(p->id);
    x.player = p;
    x.note = what + ": accepted";
    return p;
}

std::optional<Player> acceptLogin(Exchange& x, const std::string& account, const std::string& cipher) {
    return acceptLogin(x, account, cipher, "login " + logText(Platform::gbkAsUtf8(account)));
}

// 1 and 1000: Ret, the echoed request header, one word.
std::string echoReply(Exchange& x, const std::string& what) {
    x.wholeBody = true;
    x.note = what;
    Korrin::ByteWriter w;
    w.u32be(0);
    writeField(w, x.request.header, 20);
    w.u32be(0);
    return w.take();
}

std::string channel(Exchange& x) { return echoReply(x, "channel"); }

// Kept for the world's host, bounded by the address it came from: the
// request carries no session.
std::string feedback(Exchange& x) {
    x.in.skip(40);
    const std::string contact = readCountedText(x.in, kMessageTextMost);
    const std::string content = readCountedText(x.in, kFeedbackTextMost);
    if (x.in.failed() || typedCharacters(contact) > Bounds::kFeedbackContactCharacters ||
        typedCharacters(content) > Bounds::kFeedbackCharacters)
        return x.refuse(kStatusNotSupported, "feedback: undecodable or longer than the game sends");
    x.world.addFeedback(PeerPlace::ownOf(x.address), contact, content);
    return echoReply(x, "feedback from " + logText(contact) + ": " + std::to_string(content.size()) + " bytes kept");
}

std::string userInfo(Exchange& x) {
    const uint64_t id = x.in.u64be();
    const std::optional<Player> p = x.world.player(id);
    if (!p) return x.refuse(kStatusServerBusy, "no player " + std::to_string(id));
    x.note = "user information " + std::to_string(id);
    Korrin::ByteWriter w;
    for (uint32_t v : {p->head, p->experience, p->level, p->money, 0u}) w.u32be(v);
    writeField(w, "", 150);
    writeField(w, p->nickname, 150);
    writeField(w, p->account, 20);
    return w.take();
}

std::string logout(Exchange& x) {
    x.note = "logout";
    return std::string();
}

std::string pcLogin(Exchange& x) {
    const std::string account = readCountedText(x.in, kAccountTextMost);
    const std::string cipher = readCountedText(x.in, kCipherTextMost);
    if (x.in.failed()) return x.refuse(kStatusWrongPassword, "login: undecodable or longer than the game sends");
    const std::optional<Player> p = acceptLogin(x, account, cipher);
    return p ? loginRecord(x.world, *p, x.world.takeFirstLogin(p->id)) : std::string();
}

// The flag of a 1008 that renews the session of a farm left idle. It is a
// login as any other: it carries the password the player logged in with.
constexpr uint8_t kSessionRefresh = 1;

std::string userLogin(Exchange& x) {
    const std::string account = readFieldText(x.in, 20);
    x.in.skip(20 + 4);
    const uint8_t flag = x.in.u8();
    readCountedText(x.in, kCipherTextMost);
    const std::string cipher = readCountedText(x.in, kCipherTextMost);
    if (x.in.failed()) return x.refuse(kStatusWrongPassword, "login: undecodable or longer than the game sends");
    const bool refresh = flag == kSessionRefresh;
    const std::optional<Player> p =
        acceptLogin(x, account, cipher, (refresh ? "session refresh of " : "login ") + logText(Platform::gbkAsUtf8(account)));
    if (!p) return std::string();
    // The refresh comes from a player in the game already.
    return loginRecord(x.world, *p, !refresh && x.world.takeFirstLogin(p->id));
}

std::string loginWithAccount(Exchange& x) {
    const std::string account = readFieldText(x.in, 150);
    const std::string cipher = readFieldText(x.in, 150);
    // Its record has no first-time byte: a new account's first time in the
    // game is told by the first login whose record has one.
    const std::optional<Player> p = acceptLogin(x, account, cipher);
    if (!p) return std::string();
    Korrin::ByteWriter w;
    w.u64be(p->id);
    for (uint32_t v : {p->experience, p->level, p->money, p->head, 0u}) w.u32be(v);
    writeField(w, p->nickname, 150);
    return w.take();
}

std::string modifyImage(Exchange& x) {
    const uint32_t head = x.in.u32be();
    // The choice offers every statue of the game's table, not only those
    // with a catalogue name.
    const std::vector<uint32_t> table = DemoCatalog::statueTable();
    if (std::find(table.begin(), table.end(), head) == table.end()) return x.refuse(kStatusPropRefused, "no statue " + std::to_string(head));
    x.me().head = head;
    x.world.savePlayer(x.me());
    x.note = "statue " + std::to_string(head);
    return std::string();
}

std::string modifyNickname(Exchange& x) {
    const std::string nickname = readCountedText(x.in, kNicknameTextMost);
    if (x.in.failed() || nickname.empty()) return x.refuse(kStatusPropRefused, "bad nickname");
    x.me().nickname = nickname;
    x.world.savePlayer(x.me());
    x.note = "nickname changed";
    return std::string();
}

std::string checkUser(Exchange& x) {
    x.in.skip(32);
    const std::string first = readFieldText(x.in, 20);
    const bool taken = x.world.playerByAccount(first).has_value();
    x.note = "check user " + logText(Platform::gbkAsUtf8(first)) + (taken ? ": taken" : ": free");
    Korrin::ByteWriter w;
    w.u32be(taken ? 1 : 0);
    return w.take();
}

std::string balance(Exchange& x) {
    x.note = "balance " + std::to_string(x.me().coins);
    Korrin::ByteWriter w;
    // The game shows this line as it comes, among its own texts: GBK. The
    // figure has the one decimal the purchase log gives the amount spent
    // beside it.
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", static_cast<double>(x.me().coins));
    std::string line;
    Platform::utf8ToGbkText(std::string("兽石余额：") + figure, line);
    writeText(w, line);
    w.f32le(static_cast<float>(x.me().coins));
    return w.take();
}

std::string checkAccount(Exchange& x) {
    Korrin::ByteWriter w;
    // The world's own pay page tops up every account of the world, so each
    // one is bound to the payment service from its making; the game offers
    // its paid purchases only to a bound account.
    w.u8(1);
    w.u8(x.me().payPasswordHash.empty() ? 0 : 1);
    x.note = "account check";
    return w.take();
}

std::string randomName(Exchange& x) {
    static const char* const kNames[] = {"快乐牧童", "草原小羊", "勤劳农夫", "阳光牧场"};
    const std::string name = kNames[x.request.sequence % 4] + std::to_string(x.request.sequence % 1000);
    x.note = "random name";
    Korrin::ByteWriter w;
    writeField(w, name, 150);
    return w.take();
}

std::string bindAccount(Exchange& x) {
    const std::string account = readFieldText(x.in, 150);
    const std::string cipher = readFieldText(x.in, 150);
    if (account.empty() || cipher.empty()) return x.refuse(kStatusWrongPassword, "bind: no account or password");
    const std::optional<Player> other = x.world.playerByAccount(account);
    if (other && other->id != x.me().id) return x.refuse(kStatusWrongPassword, "bind: account taken");
    x.me().email = account;
    x.world.savePlayer(x.me());
    x.note = "bound " + logText(Platform::gbkAsUtf8(account));
    return std::string();
}

void writeAccountChoice(Korrin::ByteWriter& w, const Player& p) {
    w.u64be(p.id);
    w.u32be(p.head);
    writeField(w, p.nickname, 150);
    w.u32be(p.level);
}

std::string checkPassword(Exchange& x) {
    const std::string account = readFieldText(x.in, 150);
    const std::string cipher = readFieldText(x.in, 150);
    const std::string what = "password check of " + logText(Platform::gbkAsUtf8(account));
    if (!x.mayTryPassword(account, what)) return std::string();
    const std::optional<Player> p = x.world.playerByAccount(account);
    const std::optional<bool> right = p && p->id == x.me().id
                                          ? x.world.passwordAccepted(*p, cipher, x.sessionKey.c_str())
                                          : std::optional<bool>(false);
    if (!x.passwordTried(account, p.has_value(), right, what)) return std::string();
    const std::optional<Player> twin = p->twin ? x.world.player(p->twin) : std::nullopt;
    Korrin::ByteWriter w;
    w.u8(twin ? 1 : 0);
    w.u8(0);
    if (twin) {
        writeAccountChoice(w, *p);
        writeAccountChoice(w, *twin);
    }
    x.note = twin ? "two game-data sets" : "one game-data set";
    return w.take();
}

std::string registerAccount(Exchange& x) {
    const std::string account = readFieldText(x.in, 150);
    const std::string cipher = readFieldText(x.in, 150);
    // The password is only known as its cipher, which the login sends alike.
    // A refusal says why in the words of the registration page.
    if (x.registrations && !x.registrations->mayRegister(x.address))
        return x.refuseWithText(RegistrationLimit::kRefusal,
                                "register: refused, " + RegistrationLimit::refusalText(x.address));
    std::string problem;
    const std::optional<Player> p = x.world.createAccount(account, cipher, &problem);
    std::string why;
    if (!x.mayHash(account, &why))
        return x.refuseWithText(HashRate::kRefusal, "register " + logText(Platform::gbkAsUtf8(account)) + ": " + why);
    if (p && x.registrations && !passwordWorkPending()) x.registrations->made(x.address);
    // Its password is the one it was just made with: known at this place
    // from now on, as a right login would make it.
    if (p && x.hashes && !passwordWorkPending()) x.hashes->registered(account, x.address);
    if (!p) return x.refuseWithText(problem, "register " + logText(Platform::gbkAsUtf8(account)) + ": refused (" + problem + ")");
    x.note = "registered " + logText(Platform::gbkAsUtf8(account)) + " as " + std::to_string(p->id);
    return std::string();
}

std::string registerSearch(Exchange& x) {
    // Status 4 tells the client the account is registered: it stops asking
    // every minute, lifts the friend strip's register notice and uploads
    // the address book. Only a player without an account name is asked on.
    const bool registered = !x.me().account.empty();
    x.note = registered ? "register search: registered" : "register search: not registered";
    Korrin::ByteWriter w;
    w.u32be(registered ? 4 : 0);
    writeField(w, x.me().account, 20);
    return w.take();
}

std::string matchFiles(Exchange& x) {
    // The offer as it was last made: no file is read under the world's
    // lock, and its files are at most Bounds::kOfferedFiles (1,000), each
    // at most 448 bytes of the reply. Every file of the folder is newer than
    // the client: other files (type 1) and program files (type 2), of the
    // kind the signed list gives them.
    const std::shared_ptr<const OfferSnapshot> offer = x.updateOffer ? x.updateOffer->current() : nullptr;
    static const std::vector<ReleaseList::Entry> kNoFiles;
    const std::vector<ReleaseList::Entry>& files = offer ? offer->files : kNoFiles;
    const float version = Korrin::kClientVersionNumber + (files.empty() ? 0.0f : 0.01f);
    Korrin::ByteWriter w;
    w.f32le(version);
    w.u32be(0);
    w.zeros(50);
    // The first text carries the signed list of the offer, when there is one.
    writeText(w, !offer || offer->signedList.empty() ? std::string("first") : offer->signedList);
    writeText(w, files.empty() ? "已是最新版本" : "新版本：更多动物和装饰");
    w.u32be(static_cast<uint32_t>(files.size()));
    w.f32le(version);
    for (const ReleaseList::Entry& f : files) {
        w.u32be(static_cast<uint32_t>(f.size));
        writeField(w, f.md5, 50);
        writeText(w, f.path);
        writeText(w, x.updateUrl + f.path);
        w.u32be(f.kind == ReleaseList::Kind::kProgram ? 2 : 1);
    }
    x.note = files.empty() ? std::string("update check: nothing to fetch")
                           : "update check: " + std::to_string(files.size()) + " files offered";
    return w.take();
}

}  // namespace

std::optional<std::string> loginAccount(const GameRequest& request) {
    Korrin::ByteReader in = request.reader();
    std::string account;
    if (request.command == kCmdPcUserLogin) account = readCountedText(in, kAccountTextMost);
    else if (request.command == kCmdUserLogin) account = readFieldText(in, 20);
    else if (request.command == kCmdLoginWithAccount) account = readFieldText(in, 150);
    else return std::nullopt;
    if (in.failed()) return std::nullopt;
    return account;
}

std::optional<std::string> registrationAccount(const GameRequest& request) {
    if (request.command != kCmdRegisterAccount) return std::nullopt;
    Korrin::ByteReader in = request.reader();
    std::string account = readFieldText(in, 150);
    if (in.failed()) return std::nullopt;
    return account;
}

std::vector<HandlerEntry> accountHandlers() {
    return {
        {1, false, Names::OnlyMe, channel},
        {kCmdFeedback, false, Names::OnlyMe, feedback},
        {kCmdGetUserInfo, true, Names::Reached, userInfo},
        {kCmdUserLogout, true, Names::OnlyMe, logout},
        {kCmdPcUserLogin, false, Names::Account, pcLogin},
        {kCmdModyImage, true, Names::OnlyMe, modifyImage},
        {kCmdUserLogin, false, Names::Account, userLogin},
        {kCmdCheckUser, false, Names::Anyone, checkUser},
        {kCmdGetBalance, true, Names::OnlyMe, balance},
        {kCmdLoginWithAccount, false, Names::Account, loginWithAccount},
        {kCmdModyNickName, true, Names::OnlyMe, modifyNickname},
        {kCmdCheckAccount, true, Names::OnlyMe, checkAccount},
        {kCmdRandomName, false, Names::OnlyMe, randomName},
        {kCmdBindAccount, true, Names::Anyone, bindAccount},
        {kCmdCheckPassword, true, Names::Account, checkPassword},
        {kCmdMatchFiles, false, Names::OnlyMe, matchFiles},
        {kCmdRegisterAccount, false, Names::Anyone, registerAccount},
        {kCmdRegisterInfoSearch, true, Names::OnlyMe, registerSearch},
    };
}

}  // namespace DevServer
