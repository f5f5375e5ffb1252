/*
 * Runs the profile store against real files in temporary folders. Text goes in through loadFile
 * and is compared as a flat dump of its entries; a store built with the setters goes out through
 * save and is compared with the expected file text, then loaded again. The last test queries a
 * file whose default section appears twice. Stores obtained from create or loadFile are given back
 * with release before the path or the pointer is used for the next one.
 */
#include "client/net/profile_store.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Korrin::ProfileStore;

// Opened in binary mode, so line ends are compared exactly as save wrote them.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "[section] key=value|..." for every entry, in order.
std::string dump(const ProfileStore* store) {
    // Only entries leave a trace here: a section without entries adds nothing, and a repeated
    // section shows its name again before each of its entries.
    std::string out;
    for (const ProfileStore::Section& section : store->sections()) {
        for (const ProfileStore::Entry& entry : section.entries)
            out += "[" + section.name + "] " + entry.key + "=" + entry.value + "|";
    }
    return out;
}

TEST(ProfileStoreFile, LinesAreReadByTheProfileRules) {
    struct Case {
        const char* text;
        const char* entries;
    };
    // Long enough to show that neither the line nor the value is cut: all 600 characters must come
    // back.
    const std::string longValue(600, 'v');
    const std::string longLine = "url = " + longValue + "\n";
    // Entries ahead of any section header land in Update. A key ends at '=', ':' or a blank, so "a
    // b c" gives key a with value "b c", while "=nameless" and ":also" have no key and are
    // dropped. A '#' straight after the separator leaves the value empty, as with k3, and text
    // after a closing bracket is ignored.
    const Case cases[] = {
        {"", ""},
        {"version\t= 1.050000\nRange\t= 10\n", "[Update] version=1.050000|[Update] Range=10|"},
        {"  \t# a comment\n\n\r\nsize:5\r\n", "[Update] size=5|"},
        {"key = value ; a comment\nk2=v2 # note\nk3 = #not a value\n", "[Update] key=value|[Update] k2=v2|[Update] k3=|"},
        {"[ Other ]\na=1\n[Update]x\nb = two words  \n", "[Other] a=1|[Update] b=two words|"},
        {"a b c\n=nameless\n:also\nlast=no line end", "[Update] a=b c|[Update] last=no line end|"},
        {"[Update\nk=\t\n", "[Update] k=|"},
        {longLine.c_str(), nullptr},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.write("p.cah", c.text);
        ProfileStore* store = ProfileStore::loadFile(path.c_str());
        ASSERT_NE(store, nullptr);
        // A null expectation marks the long line, whose expected dump is put together here from
        // longValue.
        EXPECT_EQ(dump(store), c.entries ? c.entries : "[Update] url=" + longValue + "|");
        ProfileStore::release(store);
    }
    // A missing file and a null path give no store at all, unlike the empty text in the first
    // case, which gives a store without entries.
    EXPECT_EQ(ProfileStore::loadFile(dir.file("missing.cah").c_str()), nullptr);
    EXPECT_EQ(ProfileStore::loadFile(nullptr), nullptr);
}

TEST(ProfileStoreFile, AProfileIsWrittenInOrderAndReadBack) {
    TestSupport::TempDir dir;
    const std::string path = dir.file("grass.png.bk.cah");
    ProfileStore* store = ProfileStore::create(path.c_str());
    EXPECT_TRUE(ProfileStore::save(store));  // nothing to write: no file
    EXPECT_FALSE(std::filesystem::exists(path));
    ProfileStore::setString(store, "version", "1.050000");
    ProfileStore::setString(store, "url", "http://127.0.0.1:8080/res/grass.png");
    ProfileStore::setString(store, "path", ".\\cache\\grass.png.bk");
    ProfileStore::setString(store, "size", "5000");
    ProfileStore::setRange(store, 1000);
    // The second range replaces the first, so the expected text has a single Range line with 1200.
    ProfileStore::setRange(store, 1200);
    const std::string expected =
        "[Update]\nversion\t= 1.050000\nurl\t= http://127.0.0.1:8080/res/grass.png\n"
        "path\t= .\\cache\\grass.png.bk\nsize\t= 5000\nRange\t= 1200\n";
    // Puts other content at the path first, so that save has to replace the file rather than add
    // to it. The temporary stream closes at the end of the statement, before save runs.
    std::ofstream(path) << "old profile\n";
    ASSERT_TRUE(ProfileStore::save(store));
    EXPECT_EQ(readFile(path), expected);
    ProfileStore::release(store);
    // Replaced through a temporary name: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
              1);

    store = ProfileStore::loadFile(path.c_str());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ProfileStore::getInt(store, "size"), 5000);
    EXPECT_EQ(ProfileStore::getInt(store, "Range"), 1200);
    std::string url;
    ProfileStore::getString(store, "url", url);
    EXPECT_EQ(url, "http://127.0.0.1:8080/res/grass.png");
    // Loading and writing out again gives the same text, so tabs, order and backslashes survive
    // the round trip.
    EXPECT_EQ(store->text(), expected);
    ProfileStore::release(store);

    // A folder in place of the file: the save fails and changes nothing.
    std::filesystem::create_directory(dir.file("taken.cah"));
    store = ProfileStore::create(dir.file("taken.cah").c_str());
    // The store needs an entry here: saving an empty one succeeds without touching the disk, as
    // checked above, and would never meet the folder.
    ProfileStore::setRange(store, 1);
    EXPECT_FALSE(ProfileStore::save(store));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.cah")));
    ProfileStore::release(store);
}

TEST(ProfileStoreFile, NamesAreExactAndLookupsStayInTheDefaultSection) {
    TestSupport::TempDir dir;
    // The first header makes Other the default section. Its entries are spread over two blocks
    // with Update between them, so size and neg are both found while Range, which sits in Update,
    // is not.
    const std::string path = dir.write("p.cah",
                                       "[Other]\nsize=7\n[Update]\nRange=3\n[Other]\nbig=99999999999\nword=12x\n"
                                       "neg=-4\n");
    ProfileStore* store = ProfileStore::loadFile(path.c_str());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->defaultSection(), "Other");
    struct Case {
        const char* key;
        int value;
    };
    // Zero stands for a missing key as well as for a value that is no int: 99999999999 does not
    // fit in 32 bits and 12x has a trailing letter.
    for (const Case& c : {Case{"size", 7}, Case{"Size", 0}, Case{"Range", 0}, Case{"big", 0}, Case{"word", 0},
                          Case{"neg", -4}, Case{"missing", 0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ProfileStore::getInt(store, c.key), c.value);
    }
    EXPECT_EQ(ProfileStore::findExact(store, "Range"), nullptr);
    EXPECT_EQ(ProfileStore::countExact(store, "size"), 1);
    // The existing key is changed where it stands, in the first Other block, while the new key
    // goes to the end of the last one. The blocks are not merged when written.
    ProfileStore::setString(store, "size", "8");
    ProfileStore::addEntry(store, "new", "1");
    EXPECT_EQ(store->text(),
              "[Other]\nsize\t= 8\n[Update]\nRange\t= 3\n[Other]\nbig\t= 99999999999\nword\t= 12x\nneg\t= -4\n"
              "new\t= 1\n");
    ProfileStore::release(store);
}

}  // namespace
