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
