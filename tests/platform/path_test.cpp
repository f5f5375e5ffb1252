/*
 * Checks that toLocalPath turns each backslash into a forward slash and leaves paths that already
 * use forward slashes as they are.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

TEST(LocalPath, TurnsBackslashesIntoSlashes) {
    struct Case { const char* in; const char* out; };
    for (Case c : {Case{".\\resource\\TUpdateRes.vxt", "./resource/TUpdateRes.vxt"},
                   Case{"./resource/MRes.vxt", "./resource/MRes.vxt"},
                   Case{".\\config.ini", "./config.ini"},
                   Case{"", ""}}) {
        EXPECT_EQ(Platform::toLocalPath(c.in), c.out);
    }
}
