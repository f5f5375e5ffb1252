/*
 * Runs CIniFile against real files in a temporary folder: a test writes text, loads it, looks
 * pairs up by section and key, and often saves the result to compare it byte for byte. Loading,
 * setting, growing, saving and reporting errors are each driven through the public calls. Load and
 * Save return 0 on success and 1 on failure, and a failure also prints a line that the tests
 * capture. Tests share no state, as each has its own folder and its own CIniFile objects.
 */
#include "engine/core/ini_file.h"

#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

using TestSupport::CaptureStdout;
using TestSupport::TempDir;

namespace {

// Reads in binary so that line ends are compared as written. A file that cannot be opened also
// gives "", which is why callers check Save's result first.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Get with a default that no test stores, so "absent" is unmistakable.
std::string get(const CIniFile& ini, const char* section, const char* key) {
    return ini.Get(section, key, "<absent>");
}

class IniFileTest : public ::testing::Test {
protected:
    // Loads `text` into `ini` and expects success.
    void load(CIniFile& ini, const std::string& text) {
        // A failed ASSERT leaves only this helper, not the test that called it. The file name is
        // the same on each call, so a test that loads twice reuses one path.
        ASSERT_EQ(ini.Load(dir.write("in.ini", text).c_str()), 0);
    }

    TempDir dir;
};

TEST_F(IniFileTest, LinesAreTrimmedAndSplitAtTheFirstEquals) {
    CIniFile ini;
    // Line ends are mixed on purpose: the '\r' before '\n' has to go with the other outer blanks.
    // "a=b=c" becomes key "a" with value "b=c", and "=nokey" is kept under the empty key. Key
    // appears in both sections, which shows that a pair belongs to the latest header above it.
    load(ini,
         "[ Main ]\r\n"
         "  Key = a value  \r\n"
         "a=b=c\n"
         "\tTabbed\t=\t\tx\t\n"
         "empty=\n"
         "=nokey\n"
         "no equals sign here\n"
         "[Other]\n"
         "Key=other\n");
    EXPECT_TRUE(ini.Valid());
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Main", "Key", "a value"},
        {"Main", "a", "b=c"},
        {"Main", "Tabbed", "x"},
        {"Main", "empty", ""},
        {"Main", "", "nokey"},
        {"Other", "Key", "other"},
        {"Main", "no equals sign here", "<absent>"},
        {" Main ", "Key", "<absent>"},   // the header name was trimmed
        {"main", "Key", "<absent>"},     // case matters
        {"Other", "a", "<absent>"},      // keys belong to their own section
        {"Main", "key", "<absent>"},
    };
    for (const Case& c : cases) {
        // get returns a std::string, so this compares text and not pointers.
        EXPECT_EQ(get(ini, c.section, c.key), c.value) << "[" << c.section << "] " << c.key;
    }
}

TEST_F(IniFileTest, CommentsAndBlankLinesAreSkipped) {
    CIniFile ini;
    // One slash is enough to start a comment, and blanks may come before the mark.
    load(ini, "; a=1\n// b=2\n/ c=3\n# d=4\n   ;e=5\n\n   \t\n");
    EXPECT_FALSE(ini.Valid());
    // Keys are tried with and without the mark, in case a comment line was stored as a pair.
    // Valid() being false already says that nothing was stored.
    for (const char* key : {"; a", "a", "b", "// b", "c", "d", "e"}) {
        EXPECT_EQ(get(ini, "", key), "<absent>") << key;
    }
}

TEST_F(IniFileTest, RepeatedKeysAndHeadersContinueWhatExists) {
    CIniFile ini;
    load(ini,
         "[Main]\nKey=first\nOther=o\n"
         "[Second]\nS=s\n"
         "[Main]\nKey=x\nLater=l\n");
    EXPECT_EQ(get(ini, "Main", "Key"), "x");
    const std::string saved = dir.file("out.ini");
    ASSERT_EQ(ini.Save(saved.c_str()), 0);
    // The replaced key keeps its place; the second header added to the first.
    EXPECT_EQ(readFile(saved), "[Main]\nKey=x\nOther=o\nLater=l\n\n[Second]\nS=s\n\n");
}

TEST_F(IniFileTest, PairsBeforeAnyHeaderAndTheEmptyHeaderShareTheEmptySection) {
    CIniFile ini;
    // "top" comes before any header and "again" follows "[]", yet both must land in one section
    // whose name is empty.
    load(ini, "top=1\n[Main]\nk=v\n[]\nagain=2\n");
    EXPECT_EQ(get(ini, "", "top"), "1");
    EXPECT_EQ(get(ini, "", "again"), "2");

    const std::string saved = dir.file("out.ini");
    ASSERT_EQ(ini.Save(saved.c_str()), 0);
    const std::string text = readFile(saved);
    // The empty section was created first, so it is written first, with an explicit "[]" header.
    EXPECT_EQ(text, "[]\ntop=1\nagain=2\n\n[Main]\nk=v\n\n");

    // Saving what was just saved and loaded must give the same bytes: "[]" reads back as the empty
    // section and the order holds.
    CIniFile reloaded;
    ASSERT_EQ(reloaded.Load(saved.c_str()), 0);
    const std::string resaved = dir.file("again.ini");
    ASSERT_EQ(reloaded.Save(resaved.c_str()), 0);
    EXPECT_EQ(readFile(resaved), text);
}

TEST_F(IniFileTest, SetTrimsOnlyNewPairs) {
    CIniFile ini;
    EXPECT_FALSE(ini.Valid());
    ini.Set(" Spaced ", " k ", " x ");
    EXPECT_TRUE(ini.Valid());
    EXPECT_EQ(get(ini, " Spaced ", "k"), "x");   // new pair: key and value trimmed
    EXPECT_EQ(get(ini, "Spaced", "k"), "<absent>");  // the section name is kept as given
    ini.Set(" Spaced ", "k", " x ");
    EXPECT_EQ(get(ini, " Spaced ", "k"), " x ");  // existing key: value stored as given

    // Setting a key to its own stored text is safe.
    ini.Set(" Spaced ", "k", ini.Get(" Spaced ", "k", ""));
    EXPECT_EQ(get(ini, " Spaced ", "k"), " x ");

    const std::string saved = dir.file("out.ini");
    ASSERT_EQ(ini.Save(saved.c_str()), 0);
    // The blanks are written as stored. Load trims values, so reading this file back would give
    // "x" and not " x ".
    EXPECT_EQ(readFile(saved), "[ Spaced ]\nk= x \n\n");
}

// Stores 120 * 110 = 13200 pairs. The value s * 1000 + k differs for each pair because k stays
// below 1000: section 51, key 50 gives 51050. A pair that was lost or mixed up while the storage
// grew would show up as a wrong number.
TEST_F(IniFileTest, GrowsPastManySectionsAndKeys) {
    CIniFile ini;
    for (int s = 0; s < 120; ++s) {
        const std::string section = "S" + std::to_string(s);
        for (int k = 0; k < 110; ++k) {
            // The key and value texts are temporaries that end with this statement, so the reads
            // below work only if CIniFile keeps its own copies.
            ini.Set(section.c_str(), ("K" + std::to_string(k)).c_str(), std::to_string(s * 1000 + k).c_str());
        }
    }
    EXPECT_EQ(get(ini, "S0", "K0"), "0");
    EXPECT_EQ(get(ini, "S119", "K109"), "119109");
    EXPECT_EQ(get(ini, "S51", "K50"), "51050");
    EXPECT_EQ(get(ini, "S120", "K0"), "<absent>");
}

TEST_F(IniFileTest, LongLinesAreReadIn255CharacterPieces) {
    // 300 characters with no line end inside: the first 255 are one line
    // (k1 = 252 x), the remaining 45 another (k2 = 42 y).
    const std::string first = "k1=" + std::string(252, 'x');
    const std::string second = "k2=" + std::string(42, 'y');
    // The split depends on these exact lengths: 3 + 252 = 255 fills one piece and 3 + 42 = 45 is
    // left for the next.
    ASSERT_EQ(first.size(), 255u);
    ASSERT_EQ(second.size(), 45u);
    CIniFile ini;
    load(ini, "[Long]\n" + first + second + "\nafter=1\n");
    EXPECT_EQ(get(ini, "Long", "k1"), std::string(252, 'x'));
    EXPECT_EQ(get(ini, "Long", "k2"), std::string(42, 'y'));
    EXPECT_EQ(get(ini, "Long", "after"), "1");

    // A key split across the boundary: its second half has no '=' and is lost.
    CIniFile cut;
    // The 250 letters and '=' take 251 characters, which leaves four for "bcde". The next piece,
    // "fghij", has no '=' and adds nothing, and reading goes on normally at "next".
    load(cut, "[Cut]\n" + std::string(250, 'a') + "=bcdefghij\nnext=2\n");
    EXPECT_EQ(get(cut, "Cut", std::string(250, 'a').c_str()), "bcde");
    EXPECT_EQ(get(cut, "Cut", "next"), "2");
}

TEST_F(IniFileTest, DoubleByteTextIsNeverTrimmed) {
    // 0xA1 0xA1 is an ideographic blank in GBK; its bytes are above 0x7F.
    CIniFile ini;
    // The final 0x01 is trimmed like a blank while the 0xA1 bytes stay. Where char is signed, 0xA1
    // is negative, so a plain "not above space" test would strip it too.
    load(ini, "[\xC4\xE3\xBA\xC3]\n\xA1\xA1key\xA1\xA1 = \xA1\xA1value\xA1\xA1\x01\n");
    EXPECT_EQ(get(ini, "\xC4\xE3\xBA\xC3", "\xA1\xA1key\xA1\xA1"), "\xA1\xA1value\xA1\xA1");
}

TEST_F(IniFileTest, LoadReplacesContentButAMissingFileKeepsIt) {
    CIniFile ini;
    load(ini, "[A]\nk=1\n");
    {
        CaptureStdout out;
        const std::string missing = dir.file("missing.ini");
        EXPECT_EQ(ini.Load(missing.c_str()), 1);
        EXPECT_EQ(out.finish(), "error : cannot load ini file " + missing + "\n\n\n");
    }
    EXPECT_EQ(get(ini, "A", "k"), "1");

    // A successful load replaces the content and does not merge: section A is gone afterwards.
    load(ini, "[B]\nk=2\n");
    EXPECT_EQ(get(ini, "A", "k"), "<absent>");
    EXPECT_EQ(get(ini, "B", "k"), "2");

    // A file without pairs is still a successful load, so it also clears what was there.
    load(ini, "# nothing but a comment\n");
    EXPECT_FALSE(ini.Valid());
    EXPECT_EQ(get(ini, "B", "k"), "<absent>");
}

TEST_F(IniFileTest, ConstructorLoadsThePath) {
    // The path is a temporary that ends with this declaration, so the constructor must be done
    // with it by then. A constructor returns no status; Valid() tells whether pairs arrived.
    const CIniFile ini(dir.write("ctor.ini", "[S]\nk=v\n").c_str());
    EXPECT_TRUE(ini.Valid());
    EXPECT_EQ(get(ini, "S", "k"), "v");
}

TEST_F(IniFileTest, BackslashPathsAreOpenedAsLocalPaths) {
    // ".\language\zh_CN" as the game names it: every backslash is a folder.
    ASSERT_EQ(mkdir(dir.file("language").c_str(), 0700), 0);
    dir.write("language/zh_CN", "[UI]\nok=Yes\n");
    // To the system a backslash is an ordinary character in a file name. Without conversion this
    // would name one oddly spelled file and not a file inside the folder.
    const std::string backslashPath = dir.path() + "\\language\\zh_CN";
    CIniFile ini;
    ASSERT_EQ(ini.Load(backslashPath.c_str()), 0);
    EXPECT_EQ(get(ini, "UI", "ok"), "Yes");

    const std::string savedAs = dir.path() + "\\language\\saved.ini";
    ASSERT_EQ(ini.Save(savedAs.c_str()), 0);
    // Reading through the forward-slash path shows that Save converted its path as well and wrote
    // into the folder.
    EXPECT_EQ(readFile(dir.file("language/saved.ini")), "[UI]\nok=Yes\n\n");

    // A missing file is reported under the name it was given.
    const std::string missing = dir.path() + "\\language\\none";
    CaptureStdout out;
    EXPECT_EQ(ini.Load(missing.c_str()), 1);
    EXPECT_EQ(out.finish(), "error : cannot load ini file " + missing + "\n\n\n");
}

TEST_F(IniFileTest, SaveToAnUncreatableFileReportsAndFails) {
    CIniFile ini;
    ini.Set("S", "k", "v");
    // The folders in this path do not exist, and Save does not create them.
    const std::string bad = dir.file("no/such/folder/out.ini");
    CaptureStdout out;
    EXPECT_EQ(ini.Save(bad.c_str()), 1);
    EXPECT_EQ(out.finish(), "cannot save to INI file: " + bad + "\n");
    // A failed save leaves the pairs in memory untouched.
    EXPECT_EQ(get(ini, "S", "k"), "v");
}

TEST_F(IniFileTest, SavingNothingWritesAnEmptyFile) {
    CIniFile ini;
    const std::string saved = dir.file("empty.ini");
    ASSERT_EQ(ini.Save(saved.c_str()), 0);
    EXPECT_EQ(readFile(saved), "");
}

TEST_F(IniFileTest, EveryPrefixAndOddBytesLoadCleanly) {
    const std::string good =
        "; language\n[Main]\ntitle = Ranch\r\nwelcome=Hello=there\n[]\n x = y \n[Shop]\nbuy=\xB9\xBA\xC2\xF2\n";
    // Cutting the text after each byte leaves headers, keys, values and line ends half finished,
    // from the empty file up to the whole text. Each cut must load with result 0; the values are
    // checked only for the whole text.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        CIniFile ini;
        load(ini, good.substr(0, n));
        if (n == good.size()) {
            EXPECT_EQ(get(ini, "Main", "welcome"), "Hello=there");
            EXPECT_EQ(get(ini, "", "x"), "y");
            EXPECT_EQ(get(ini, "Shop", "buy"), "\xB9\xBA\xC2\xF2");
        }
    }
    CIniFile odd;
    // The length is given because the text contains zero bytes, and a plain C string would stop at
    // the first one.
    load(odd, std::string("[\0]\nk\0=v\n[x\n]\n=\n\xFF\xFE=\x7F\n", 21));
    // The pair is found in the empty section, so none of the broken headers before it left a named
    // section open. The value 0x7F is not trimmed.
    EXPECT_EQ(get(odd, "", "\xFF\xFE"), "\x7F");
}

}  // namespace
