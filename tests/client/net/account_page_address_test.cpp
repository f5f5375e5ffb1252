// Where the game's links to the account service's pages lead: the world of
// the game's configuration, whatever form its server address takes there.
#include <gtest/gtest.h>

#include "client/game/scene_config_pool.h"
#include "client/net/account_page_address.h"
#include "protocol/account_pages.h"

using Korrin::accountPageAddress;

TEST(AccountPageAddress, TheWorldsOwnAddressWithThePagesPath) {
    struct Case {
        const char* server;
        const char* path;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8080/", Korrin::kRegisterPagePath, "http://127.0.0.1:8080/VXUser_Register.aspx?"},
        {"http://127.0.0.1:8080/", Korrin::kLostPasswordPagePath, "http://127.0.0.1:8080/WebStaticPage/LostPassword.html"},
        {"http://127.0.0.1:8080/", Korrin::kPayPagePath, "http://127.0.0.1:8080/Pay/VIPStorePay.aspx"},
        // A bare host, as the configuration may hold it.
        {"farm.example", Korrin::kPayPagePath, "http://farm.example/Pay/VIPStorePay.aspx"},
        {"127.0.0.2:9000", Korrin::kPayPagePath, "http://127.0.0.2:9000/Pay/VIPStorePay.aspx"},
        // The path the game posts its requests to is not the page's.
        {"http://farm.example:81/game/in", Korrin::kRegisterPagePath, "http://farm.example:81/VXUser_Register.aspx?"},
        {"https://farm.example/", Korrin::kPayPagePath, "https://farm.example/Pay/VIPStorePay.aspx"},
        // No host: no page to open.
        {"", Korrin::kPayPagePath, ""},
        {"http://", Korrin::kPayPagePath, ""},
        {"http:///x", Korrin::kPayPagePath, ""},
        {"bad host/", Korrin::kPayPagePath, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(accountPageAddress(c.server, c.path), c.expected) << c.server;
}

TEST(AccountPageAddress, ReadFromTheLoadedConfiguration) {
    CSceneConfigPool* pool = CSceneConfigPool::getInstance();
    pool->setIP("http://127.0.0.1:8345/");
    EXPECT_EQ(Korrin::configuredAccountPageAddress(Korrin::kRegisterPagePath),
              "http://127.0.0.1:8345/VXUser_Register.aspx?");
}

// The top-up link names the player's account, which the page fills in; a
// text that is no plain word reaches the page byte for byte.
TEST(AccountPageAddress, APageLinkCarriesTheAccount) {
    struct Case {
        const char* page;
        const char* account;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8080/Pay/VIPStorePay.aspx", "demo", "http://127.0.0.1:8080/Pay/VIPStorePay.aspx?account=demo"},
        {"http://h/VXUser_Register.aspx?", "farmer_1", "http://h/VXUser_Register.aspx?account=farmer_1"},
        {"http://h/p?x=1", "a.b-c~", "http://h/p?x=1&account=a.b-c~"},
        // Spaces, ampersands, quotes and GBK bytes are escaped, never cut.
        {"http://h/p", "a b&c=\"<", "http://h/p?account=a%20b%26c%3D%22%3C"},
        {"http://h/p", "\xC0\xBC", "http://h/p?account=%C0%BC"},
        {"http://h/p", "", "http://h/p"},
        {"", "demo", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Korrin::withAccount(c.page, c.account), c.expected) << c.account;
}
