// zorvo_demo_login <settings folder> <account> <password> [--manual]: when
// the folder holds no remembered account yet, remembers this one as a login
// would with both boxes ticked: the account list, the enciphered password,
// the time and both flags on, so the client logs in automatically. With
// --manual the automatic login stays off: the login panel opens filled in
// and the player logs in with one click. A store that already has an
// account is left as it is.
#include <cstdio>
#include <ctime>
#include <string>

#include "client/net/saved_password_cipher.h"
#include "platform/system/registry_store.h"
#include "platform/text/gbk_text.h"

int main(int argc, char** argv) {
    const bool manual = argc == 5 && std::string(argv[4]) == "--manual";
    if (argc != 4 && !manual) {
        std::fprintf(stderr, "usage: zorvo_demo_login <settings folder> <account> <password> [--manual]\n");
        return 2;
    }
    Platform::RegistryStore store(argv[1]);
    std::string existing;
    if (store.queryString("username", existing) && !existing.empty()) return 0;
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
