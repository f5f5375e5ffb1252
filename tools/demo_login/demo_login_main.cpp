// zorvo_demo_login <settings folder> <account> <password> [--manual]
//                  [--world ADDRESS [--from ADDRESS]]
// Remembers an account for the world at ADDRESS (host:port of the game
// server) as a login would with both boxes ticked: the account list, the
// enciphered password, the time and both flags on, so the client logs in
// automatically there. With --manual the automatic login stays off: the
// login panel opens filled in and the player logs in with one click. A
// world that already remembers an account is left as it is.
// The launcher and the run command call it for the world they serve on this
// machine. When the same world was served before at the address --from
// names (the own world's address before it was hosted, or back), what is
// remembered there is remembered here too. Else an older store's one
// account, kept for every world outside them all, goes to this world
// instead of the given one (it was the account of the player's own world)
// and leaves the older place. Without --world the account is remembered in
// that older place, as an older store held it.
#include <cstdio>
#include <ctime>
#include <string>

#include "client/net/saved_password_cipher.h"
#include "platform/system/registry_store.h"
#include "platform/text/gbk_text.h"

namespace {

// The values of one remembered login.
constexpr const char* kStrings[] = {"username", "password"};
constexpr const char* kNumbers[] = {"key", "saveuserinfo", "autologin"};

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

// The older store's login into the world's sub-key, then out of the older place.
bool moveOlderLogin(Platform::RegistryStore& root, Platform::RegistryStore& world) {
    if (!copyLogin(root, world)) return false;
    for (const char* name : kStrings) root.remove(name);
    for (const char* name : kNumbers) root.remove(name);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool manual = false;
    std::string world, before;
    bool worldGiven = false, beforeGiven = false;
    bool usable = argc >= 4;
    for (int i = 4; usable && i < argc; ++i) {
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
    if (!usable || (beforeGiven && !worldGiven)) {
        std::fprintf(stderr,
                     "usage: zorvo_demo_login <settings folder> <account> <password> [--manual] [--world HOST:PORT "
                     "[--from HOST:PORT]]\n");
        return 2;
    }
    Platform::RegistryStore root(argv[1]);
    Platform::RegistryStore store(argv[1]);
    if (worldGiven && !root.subkey(Platform::worldSubkeyName(world), store)) {
        std::fprintf(stderr, "zorvo_demo_login: %s names no world\n", world.c_str());
        return 2;
    }
    if (hasAccount(store)) return 0;
    Platform::RegistryStore previous;
    if (beforeGiven && root.subkey(Platform::worldSubkeyName(before), previous) && hasAccount(previous))
        return copyLogin(previous, store) ? 0 : 1;
    if (worldGiven && hasAccount(root)) return moveOlderLogin(root, store) ? 0 : 1;
    std::u16string password;
    std::string cipher;
    if (!Platform::utf8ToUtf16(argv[3], password) || !Platform::utf16ToUtf8(EncryptPassword(password), cipher)) {
        std::fprintf(stderr, "zorvo_demo_login: the password is no UTF-8 text\n");
        return 1;
    }
    const bool ok = store.setString("username", argv[2]) && store.setString("password", cipher) &&
                    store.setNumber("key", static_cast<uint32_t>(std::time(nullptr))) &&
                    store.setNumber("saveuserinfo", 1) && store.setNumber("autologin", manual ? 0 : 1);
    return ok ? 0 : 1;
}
