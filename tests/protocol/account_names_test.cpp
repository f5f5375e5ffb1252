// When two account names are one account, for the login panel and the
// world's server alike.
#include "protocol/account_names.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountNames, AreOneInAnyLetterCaseOfTheirLatinLetters) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"demo", "demo", true},
        {"demo", "DEMO", true},
        {"Farm.Hand@Example", "farm.hand@example", true},
        {"demo", "demo1", false},
        {"demo", "dem0", false},
        {"", "", true},
        // "@" and "`" lie beside the capitals and small letters: no letters.
        {"a@b", "a`b", false},
        {"[x]", "{x}", false},
        // GBK characters whose second bytes are "A" and "a": two characters.
        {"\x81\x41", "\x81\x61", false},
        {"\xC4\xC1x", "\xC4\xC1X", true},
        {"\xE7\x89\xA7", "\xE7\x89\xA8", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Korrin::sameAccount(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(Korrin::sameAccount(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
