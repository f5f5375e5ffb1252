/*
 * Checks the helpers that split update paths, turn listed ones into local names, and test and make
 * folders. Listed paths separate with backslashes or slashes and hold double-byte characters whose
 * second byte can be 0x5C, the backslash's own value, so they have to be walked character by
 * character. Local names come out in UTF-8 with slashes. The folder test works on a real temporary
 * working folder.
 */
#include "client/update/update_paths.h"

#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(UpdatePaths, TheLastComponentStepsOverDoubleByteCharacters) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"grass.png", "grass.png"},
        {"res\\grass.png", "grass.png"},
        {"res/sub\\grass.png", "grass.png"},
        {"res\\sub/grass.png", "grass.png"},
        {"res\\", ""},
        {"\x81\x5C.png", "\x81\x5C.png"},            // the trail byte of a character is no separator
        {"res\\\x81\x5C\\x.png", "x.png"},
        {"res\\\xC4\xBF\xC2\xBC.png", "\xC4\xBF\xC2\xBC.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A path ending in a separator gives an empty name, not the folder before it.
        EXPECT_EQ(UpdatePath::lastComponent(c.path), c.name);
    }
}

TEST(UpdatePaths, ListedPathsMapToLocalNamesOrAreRefused) {
    struct Case {
        const char* listed;
        const char* local;  // null: refused
    };
    const Case cases[] = {
        {"res\\grass.png", "res/grass.png"},
        {"\xC4\xBF\xC2\xBC\\\x81\x5C.png", "\xE7\x9B\xAE\xE5\xBD\x95/\xE4\xB9\x97.png"},
        {"a..b\\c", "a..b/c"},
        {"..\\x", nullptr},
        {".\\x", nullptr},
        {"a\\", nullptr},
        {"/x", nullptr},
        {"D:x", nullptr},
        {"a\tb", nullptr},
        // The restart list splits at commas: "b,cache/x,/abs/evil" would move
        // another listed file to /abs/evil.
        {"b,cache/x,/abs/evil", nullptr},
        {"res\\a,b.png", nullptr},
        {"res\\grass.png,", nullptr},
        {"a\x7F", nullptr},
        // A lead byte before a separator is one character with it: no climb.
        {"\x81\\..\\x", "\xE4\xB9\x97../x"},
        {"a\\\x81\\..\\..\\x", nullptr},
        {"C:\\x", nullptr},
        {"\\x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        std::string local;
        EXPECT_EQ(UpdatePath::listedToLocal(c.listed, &local), c.local != nullptr);
        // For a refused path only the return value is checked; what is left in local is not part
        // of the rule.
        if (c.local) {
            EXPECT_EQ(local, c.local);
        }
    }
    // Paths this client composes itself may start at ".", never climb.
    EXPECT_TRUE(UpdatePath::staysInside(".\\cache\\grass.png.bk"));
    EXPECT_FALSE(UpdatePath::staysInside(".\\cache\\..\\..\\grass.png.bk"));
    EXPECT_FALSE(UpdatePath::staysInside("/tmp/grass.png.bk"));
    // A line break is refused because the path is written into the profile as one line: the rest
    // would read as a line of its own, here a Range.
    EXPECT_FALSE(UpdatePath::staysInside(".\\cache\\a\nRange=9.bk"));
}

TEST(UpdatePaths, FoldersAreTestedAndMadeOneAtATime) {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir inside(dir.path());
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_TRUE(directoryExists("."));
    EXPECT_FALSE(directoryExists(".\\cache"));
    EXPECT_FALSE(directoryExists(".\\plain"));
    // The parent is missing, and only one level is made per call, so callers have to go down from
    // the top.
    EXPECT_FALSE(createDirectory(".\\cache\\deeper"));
    EXPECT_TRUE(createDirectory(".\\cache"));
    EXPECT_TRUE(directoryExists(".\\cache"));
    // False also means the folder is already there, so a caller must test with directoryExists
    // first to tell that from a failure.
    EXPECT_FALSE(createDirectory(".\\cache"));
    EXPECT_TRUE(createDirectory(".\\cache\\\xCD\xBC"));
    // The name is given in the double-byte encoding but stands on disk in UTF-8.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/cache/\xE5\x9B\xBE"));
    EXPECT_FALSE(createDirectory(".\\plain"));
}

}  // namespace
