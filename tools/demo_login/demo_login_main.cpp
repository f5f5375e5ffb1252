// zorvo_demo_login <settings folder> <account> <password> [--manual]
//                  [--world ADDRESS [--from ADDRESS]]
// zorvo_demo_login <settings folder> --seeded [--manual] --world ADDRESS
//                  [--from ADDRESS]            (logins on standard input)
// zorvo_demo_login --world-id ADDRESS
// Remembers an account for the world served at ADDRESS (host:port of the
// game server) as a login would with both boxes ticked: the account list,
// the enciphered password, the time and both flags on, so the client logs
// in automatically there. With --manual the automatic login stays off: the
// login panel opens filled in and the player logs in with one click. A
// world that already remembers an account is left as it is.
// A world is known by the id it serves (asked of it at ADDRESS, which must
// be serving), as the game knows it. What an older version remembered for
// the world under its address (ADDRESS, or the one --from names: where the
// player's own world was served before) moves to its id; else an older
// store's one account, kept for every world outside them all, moves there.
// Without --world the account is remembered in that older place, as an
// older store held it.
// --seeded takes the seeded accounts' new passwords the world handed out
// ("ACCOUNT PASSWORD" lines, never on a command line): each is kept in the
// world's settings, the first remembered as the login when the world
// remembers none, and a remembered login of one of them gets its new
// password.
// --world-id prints the id of the world at ADDRESS and ends 0, or says that
// no world answers there and ends 1: nothing else is sent.
// A world is given time as a busy machine needs it: it may answer late, or
// refuse the request for now, and is asked again meanwhile (see worldIdAt).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/net/saved_password_cipher.h"
#include "client/net/world_identity.h"
#include "client/net/world_page.h"
#include "platform/system/registry_store.h"
#include "platform/text/gbk_text.h"

namespace {

// The values of one remembered login.
constexpr const char* kStrings[] = {"username", "password"};
constexpr const char* kNumbers[] = {"key", "saveuserinfo", "autologin"};
// The world asked is one this machine just started, or one that took a
// connection: on a loaded two-core machine five seconds were not always
// enough for its answer, and a world refuses for now a request that reached
// it past its first-byte deadline. Each ask waits this long for each step,
// and the asks together no longer than the patience.
constexpr int kWorldIdWaitMs = 15000;
constexpr auto kWorldIdPatience = std::chrono::seconds(30);
constexpr auto kAskAgainAfter = std::chrono::milliseconds(250);

bool hasAccount(const Platform::RegistryStore& store) {
    std::string existing;
    return store.queryString("username", existing) && !existing.empty();
}

bool copyLogin(const Platform::RegistryStore& from, Platform::RegistryStore& to) {
    bool ok = true;
    for (const char* name : kStrings) {
        std::string text;
        if (from.queryString(name, text)) ok = to.setString(name, text) && ok;
    }
    for (const char* name : kNumbers) {
        uint32_t value = 0;
        if (from.queryNumber(name, value)) ok = to.setNumber(name, value) && ok;
    }
    return ok;
}

// A login into the world's sub-key, then out of the older place.
bool moveLogin(Platform::RegistryStore& from, Platform::RegistryStore& world) {
    if (!copyLogin(from, world)) return false;
    for (const char* name : kStrings) from.remove(name);
    for (const char* name : kNumbers) from.remove(name);
    return true;
}

// "host:port" as an IPv4 address; false when it names none.
bool resolve(const std::string& address, sockaddr_in* out) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string host = address.substr(0, colon), port = address.substr(colon + 1);
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long number = std::stoul(port);
    if (number == 0 || number > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    out->sin_port = htons(static_cast<uint16_t>(number));
    return true;
}

// A world that is busy says so (503), as does one our request reached after
// its deadline for a first byte (408): neither says it is no world.
bool refusedForNow(const std::string& reply) {
    for (const char* head : {"HTTP/1.1 408 ", "HTTP/1.1 503 ", "HTTP/1.0 408 ", "HTTP/1.0 503 "}) {
        if (reply.rfind(head, 0) == 0) return true;
    }
    return false;
}

// Asked again after no whole answer or a refusal for now; a whole answer
// that is no world's id ends the asking at once.
std::string worldIdAt(const std::string& address) {
    using Clock = std::chrono::steady_clock;
    sockaddr_in world{};
    if (!resolve(address, &world)) return std::string();
    const Clock::time_point until = Clock::now() + kWorldIdPatience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        const int waitMs = static_cast<int>(std::min<long long>(kWorldIdWaitMs, std::max<long long>(left, 1)));
        std::string reply;
        if (Korrin::askWorldPage(world, Korrin::kWorldIdPath, waitMs, &reply) && !refusedForNow(reply))
            return Korrin::worldIdOf(reply);
        if (Clock::now() + kAskAgainAfter >= until) return std::string();
        std::this_thread::sleep_for(kAskAgainAfter);
    }
}

bool cipherOf(const std::string& password, std::string* cipher) {
    std::u16string wide;
    return Platform::utf8ToUtf16(password, wide) && Platform::utf16ToUtf8(EncryptPassword(wide), *cipher);
}

bool remember(Platform::RegistryStore& store, const std::string& account, const std::string& cipher, bool manual) {
    return store.setString("username", account) && store.setString("password", cipher) &&
           store.setNumber("key", static_cast<uint32_t>(std::time(nullptr))) && store.setNumber("saveuserinfo", 1) &&
           store.setNumber("autologin", manual ? 0 : 1);
}

// "ACCOUNT PASSWORD" lines; false for anything else.
bool readSeededLogins(std::vector<std::pair<std::string, std::string>>* logins) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        const std::size_t space = line.find(' ');
        if (space == 0 || space == std::string::npos || line.find(' ', space + 1) != std::string::npos) return false;
        logins->emplace_back(line.substr(0, space), line.substr(space + 1));
    }
    return true;
}

// The seeded accounts' new passwords into the world's settings.
bool keepSeededLogins(Platform::RegistryStore& world, const std::vector<std::pair<std::string, std::string>>& logins,
                      bool manual) {
    bool ok = true;
    std::string front;
    if (world.queryString("username", front)) front = front.substr(0, front.find(','));
    for (std::size_t i = 0; i < logins.size(); ++i) {
        std::string cipher;
        if (!cipherOf(logins[i].second, &cipher)) return false;
        ok = world.setString("seeded-" + logins[i].first, cipher) && ok;
        if (i == 0 && front.empty()) {
            ok = remember(world, logins[i].first, cipher, manual) && ok;
            front = logins[i].first;
        } else if (logins[i].first == front) {
            ok = world.setString("password", cipher) && ok;
        }
    }
    return ok;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zorvo_demo_login <settings folder> <account> <password> [--manual] [--world HOST:PORT "
                 "[--from HOST:PORT]]\n"
                 "       zorvo_demo_login <settings folder> --seeded [--manual] --world HOST:PORT [--from HOST:PORT]\n"
                 "       zorvo_demo_login --world-id HOST:PORT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--world-id") {
        if (argc != 3) return usage();
        const std::string id = worldIdAt(argv[2]);
        if (id.empty()) {
            std::fprintf(stderr, "zorvo_demo_login: no world answers at %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", id.c_str());
        return 0;
    }
    const bool seeded = argc >= 3 && std::string(argv[2]) == "--seeded";
    bool manual = false;
    std::string world, before;
    bool worldGiven = false, beforeGiven = false;
    bool usable = argc >= (seeded ? 3 : 4);
    for (int i = seeded ? 3 : 4; usable && i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--manual") {
            manual = true;
        } else if (a == "--world" && i + 1 < argc && !worldGiven) {
            world = argv[++i];
            worldGiven = true;
        } else if (a == "--from" && i + 1 < argc && !beforeGiven) {
            before = argv[++i];
            beforeGiven = true;
        } else {
            usable = false;
        }
    }
    if (!usable || (beforeGiven && !worldGiven) || (seeded && !worldGiven)) return usage();
    std::vector<std::pair<std::string, std::string>> logins;
    if (seeded && !readSeededLogins(&logins)) {
        std::fprintf(stderr, "zorvo_demo_login: the seeded logins are not \"ACCOUNT PASSWORD\" lines\n");
        return 2;
    }
    Platform::RegistryStore root(argv[1]);
    Platform::RegistryStore store(argv[1]);
    if (worldGiven) {
        const std::string id = worldIdAt(world);
        if (id.empty() || !root.subkey(Platform::worldIdSubkeyName(id), store)) {
            std::fprintf(stderr, "zorvo_demo_login: no world answers at %s\n", world.c_str());
            return 1;
        }
        // What older versions remembered for this world by its addresses.
        for (const std::string* address : {&world, &before}) {
            Platform::RegistryStore older;
            if (hasAccount(store) || address->empty() || !root.subkey(Platform::worldSubkeyName(*address), older) ||
                !hasAccount(older))
                continue;
            if (!moveLogin(older, store)) return 1;
        }
        if (!hasAccount(store) && hasAccount(root) && !moveLogin(root, store)) return 1;
    }
    if (seeded) return keepSeededLogins(store, logins, manual) ? 0 : 1;
    if (hasAccount(store)) return 0;
    std::string cipher;
    if (!cipherOf(argv[3], &cipher)) {
        std::fprintf(stderr, "zorvo_demo_login: the password is no UTF-8 text\n");
        return 1;
    }
    return remember(store, argv[2], cipher, manual) ? 0 : 1;
}
