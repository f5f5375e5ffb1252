// The settings store: values by name and type, the file's permissions and
// atomic replacement, and cut or garbled files reading as missing.
#include "platform/system/registry_store.h"

#include "tests/support/capture_stdout.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Platform::RegistryStore;
using Platform::StoreValueType;

namespace {

// Binary mode and stream-buffer iterators keep each byte, white space included. A file that cannot
// be opened gives an empty string, which the size check in the caller would catch.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(RegistryStore, ValuesReadBackByNameAndType) {
    TestSupport::TempDir temp;
    // Nothing here creates the nested folders, so the first write has to make the whole chain.
    RegistryStore store(temp.file("a/b/settings"));
    // The escaped bytes are two characters in UTF-8. They and the comma must come back unchanged.
    ASSERT_TRUE(store.setString("username", "alice,\xe5\xbc\xa0\xe4\xb8\x89"));
    ASSERT_TRUE(store.setNumber("autologin", 1));
    // The largest 32-bit value is an ordinary number here; it is not set aside to mean a missing
    // one.
    ASSERT_TRUE(store.setNumber("key", 0xFFFFFFFFu));
    ASSERT_TRUE(store.setString("password", ""));

    std::string text;
    uint32_t number = 7;
    EXPECT_TRUE(store.queryString("username", text));
    EXPECT_EQ(text, "alice,\xe5\xbc\xa0\xe4\xb8\x89");
    EXPECT_TRUE(store.queryString("password", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(store.queryNumber("key", number));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_TRUE(store.flagOn("autologin"));

    // The other type, a missing value and a name that is no plain name are
    // all missing, the output untouched.
    text = "kept";
    number = 9;
    EXPECT_FALSE(store.queryString("autologin", text));
    EXPECT_FALSE(store.queryNumber("username", number));
    EXPECT_FALSE(store.queryNumber("saveuserinfo", number));
    EXPECT_FALSE(store.queryString("../username", text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 9u);
    // A name becomes a file name in the store's folder, so the rules for names hold for writing as
    // well as for reading.
    EXPECT_FALSE(store.setString("../escape", "x"));
    EXPECT_FALSE(store.setString(".hidden", "x"));
    EXPECT_FALSE(store.setNumber("", 1));

    // Flags count only as exactly 1.
    const struct {
        uint32_t value;
        bool on;
    } flags[] = {{0, false}, {1, true}, {2, false}, {0xFFFFFFFFu, false}};
    for (const auto& f : flags) {
        ASSERT_TRUE(store.setNumber("saveuserinfo", f.value));
        EXPECT_EQ(store.flagOn("saveuserinfo"), f.on) << f.value;
    }
    EXPECT_TRUE(store.remove("saveuserinfo"));
    // A missing flag reads as off, just like a stored 0.
    EXPECT_FALSE(store.flagOn("saveuserinfo"));
}

TEST(RegistryStore, FilesArePrivateAndReplacedWhole) {
    TestSupport::TempDir temp;
    RegistryStore store(temp.file("settings"));
    ASSERT_TRUE(store.setString("password", "first"));
    // The second write replaces an existing file, so the mode, the text and the folder listing
    // below are those left by a replacement and not only by a first write.
    ASSERT_TRUE(store.setString("password", "second value"));
    struct stat info;
    ASSERT_EQ(::stat(temp.file("settings/password").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(temp.file("settings").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::string text;
    ASSERT_TRUE(store.queryString("password", text));
    EXPECT_EQ(text, "second value");
    // No temporary file stays behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.file("settings"))) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is unspecified, but with a single name expected the
    // comparison does not depend on it.
    EXPECT_EQ(names, std::vector<std::string>{"password"});
}

// Only a regular file is a value: a link (even to a good value), a FIFO (whose
// open or read would wait for a writer forever) and a device read as missing,
// each with one log line.
TEST(RegistryStore, AnythingButARegularFileReadsAsMissing) {
    TestSupport::TempDir temp;
    RegistryStore store(temp.file("settings"));
    ASSERT_TRUE(store.setString("good", "value"));
    RegistryStore elsewhere(temp.file("other"));
    ASSERT_TRUE(elsewhere.setString("good", "planted"));
    ASSERT_EQ(::symlink(temp.file("other/good").c_str(), temp.file("settings/linked").c_str()), 0);
    ASSERT_EQ(::mkfifo(temp.file("settings/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", temp.file("settings/device").c_str()), 0);
    // A directory can be opened for reading without an error, so a successful open alone does not
    // show that a name is a value.
    ASSERT_EQ(::mkdir(temp.file("settings/folder").c_str(), 0700), 0);
    for (const char* name : {"linked", "fifo", "device", "folder"}) {
        SCOPED_TRACE(name);
        TestSupport::CaptureStdout out;
        std::string text = "untouched";
        EXPECT_FALSE(store.queryString(name, text));
        EXPECT_EQ(text, "untouched");
        const std::string log = out.finish();
        const std::size_t line = log.find("RegistryStore: ");
        EXPECT_NE(line, std::string::npos) << log;
        // A second search from just past the first hit must find nothing, which limits the log to
        // one line. Had the first search failed, npos + 1 would wrap to 0 and the whole log would
        // be searched again.
        EXPECT_EQ(log.find("RegistryStore: ", line + 1), std::string::npos) << log;
        EXPECT_NE(log.find(name), std::string::npos) << log;
    }
    std::string text;
    // The odd neighbours in the folder do not keep the regular file from being read.
    EXPECT_TRUE(store.queryString("good", text));
}

TEST(RegistryStore, FolderIsTightenedOrRefused) {
    TestSupport::TempDir temp;
    // An existing folder open to others is made private when written to.
    const std::string open = temp.file("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    // The umask cuts the mode given to mkdir, so chmod sets the exact 0775 that this case needs.
    ASSERT_EQ(::chmod(open.c_str(), 0775), 0);
    {
        TestSupport::CaptureStdout out;
        EXPECT_TRUE(RegistryStore(open).setNumber("n", 7));
        // Tightening the folder is not silent: the log line has to give the new mode.
        EXPECT_NE(out.finish().find("now 0700"), std::string::npos);
    }
    struct stat info;
    ASSERT_EQ(::stat(open.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link to the user's own folder is used.
    const std::string own = temp.file("own");
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(own.c_str(), temp.file("own-link").c_str()), 0);
    EXPECT_TRUE(RegistryStore(temp.file("own-link")).setNumber("n", 1));

    // A link to another user's folder is not written through.
    const std::string foreign = temp.file("foreign");
    ASSERT_EQ(::mkdir(foreign.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(foreign.c_str(), 0777), 0);
    // Picks a user other than the one running the test: 65534, or 65533 if the test itself runs as
    // 65534.
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    // Without the right to change owners the test ends here as skipped; the checks above have been
    // made by then.
    if (::chown(foreign.c_str(), other, other) != 0) GTEST_SKIP() << "giving a folder away needs root";
    ASSERT_EQ(::symlink(foreign.c_str(), temp.file("foreign-link").c_str()), 0);
    TestSupport::CaptureStdout out;
    EXPECT_FALSE(RegistryStore(temp.file("foreign-link")).setString("password", "secret"));
    EXPECT_NE(out.finish().find("another user"), std::string::npos);
    // Looks in the target folder itself, which would also catch a write that went through the link
    // and still returned false.
    EXPECT_FALSE(std::filesystem::exists(foreign + "/password"));
}

TEST(RegistryStore, EveryCutOrGarbledFileReadsAsMissing) {
    TestSupport::TempDir temp;
    RegistryStore store(temp.path());
    ASSERT_TRUE(store.setString("username", "alice,bob"));
    const std::string good = readFile(temp.file("username"));
    // The text takes 9 of the 22 bytes. A change to the file layout fails here first, before the
    // loops below give less direct messages.
    ASSERT_EQ(good.size(), 4u + 1u + 4u + 9u + 4u);

    std::string text;
    // Lengths 0 to 21: the empty file is tried too, the complete one is not.
    for (std::size_t n = 0; n < good.size(); ++n) {
        temp.write("username", good.substr(0, n));
        EXPECT_FALSE(store.queryString("username", text)) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // Flips one bit in each byte in turn. In a letter this only swaps the case, 'a' to 'A', so
        // even a file whose text still looks sensible must be refused.
        bad[i] = static_cast<char>(bad[i] ^ 0x20);
        temp.write("username", bad);
        EXPECT_FALSE(store.queryString("username", text)) << i;
    }
    temp.write("username", good + "x");
    EXPECT_FALSE(store.queryString("username", text));
    // None of the failed queries above may have written to the output.
    EXPECT_TRUE(text.empty());

    // A number file must carry exactly four bytes.
    temp.write("autologin", Platform::encodeStoreValue(StoreValueType::Number, "\x01"));
    EXPECT_FALSE(store.flagOn("autologin"));
    // The length is passed because the literal contains zero bytes, where a plain C string would
    // end. The lowest byte comes first, so these four bytes are the number 1.
    temp.write("autologin", Platform::encodeStoreValue(StoreValueType::Number, std::string("\x01\0\0\0", 4)));
    EXPECT_TRUE(store.flagOn("autologin"));
}

TEST(RegistryStore, FolderComesFromTheSetterOrTheEnvironment) {
    TestSupport::ScopedEnv env;
    // Cleared first, so that settings of the machine running the test cannot answer in place of
    // the source being tried.
    env.clear(Platform::kConfigDirEnv).clear("XDG_CONFIG_HOME");
    Platform::setConfigDirectory("/some/where");
    EXPECT_EQ(Platform::configDirectory(), "/some/where");
    EXPECT_EQ(RegistryStore().directory(), "/some/where");
    // This call has to undo the one above: the checks that follow expect the environment to
    // decide.
    Platform::setConfigDirectory("");
    env.set(Platform::kConfigDirEnv, "/from/env");
    EXPECT_EQ(Platform::configDirectory(), "/from/env");
    env.clear(Platform::kConfigDirEnv);
    env.set("XDG_CONFIG_HOME", "/xdg");
    // XDG_CONFIG_HOME and HOME are shared by many programs, so a ZorvoRanch folder is added below
    // them, while a folder given by the setter or by kConfigDirEnv is used as it stands.
    EXPECT_EQ(Platform::configDirectory(), "/xdg/ZorvoRanch");
    env.clear("XDG_CONFIG_HOME");
    env.set("HOME", "/home/u");
    EXPECT_EQ(Platform::configDirectory(), "/home/u/.config/ZorvoRanch");
}

// What one world remembers stays under that world's name: the name follows
// host and port however the address is written, and differs for any other.
TEST(RegistryStore, EachWorldHasASubkeyOfItsOwn) {
    // The scheme may be left out, the path is dropped, the host is put in lower case, and the port
    // is read as a number: 08080 gives 8080, and none gives 80. A host with other characters is
    // written in hex after an underscore: a_b is 61 5f 62 and gives world_615f62-1. The host
    // x615f62 keeps the hyphen form, so the two cannot collide. A missing or overlong host and the
    // ports 0, 65536 and 80x give an empty name.
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        {"http://127.0.0.1:8080/", "world-127.0.0.1-8080"},
        {"127.0.0.1:8080", "world-127.0.0.1-8080"},
        {"http://127.0.0.1:08080/farm/api", "world-127.0.0.1-8080"},
        {"http://Farm.Example:2345/", "world-farm.example-2345"},
        {"http://127.0.0.1/", "world-127.0.0.1-80"},
        {"192.168.1.20", "world-192.168.1.20-80"},
        {"http://a_b:1/", "world_615f62-1"},
        {"http://x615f62:1/", "world-x615f62-1"},
        {"http://[::1]:80/", "world_5b3a3a315d-80"},
        {"http://:8080/", ""},
        {"http://127.0.0.1:0/", ""},
        {"http://127.0.0.1:65536/", ""},
        {"http://127.0.0.1:80x/", ""},
        {"", ""},
        {"http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:1/",
         ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::worldSubkeyName(c.address), c.name) << c.address;
    // A world known by its id has a name no address gives.
    const struct {
        // An id is exactly 32 lower-case hex digits. Upper case, 31 or 33 digits, or a slash among
        // them gives an empty name.
        const char* id;
        const char* name;
    } ids[] = {
        {"0123456789abcdef0123456789abcdef", "world-id-0123456789abcdef0123456789abcdef"},
        {"0123456789ABCDEF0123456789ABCDEF", ""},
        {"0123456789abcdef0123456789abcde", ""},
        {"0123456789abcdef0123456789abcdef0", ""},
        {"0123456789abcdef/123456789abcdef", ""},
        {"", ""},
    };
    for (const auto& c : ids) EXPECT_EQ(Platform::worldIdSubkeyName(c.id), c.name) << c.id;
    // The address "id:80" has host id and port 80 and so gives world-id-80, which starts like an
    // id's name. The two still differ, because an id always brings 32 digits and a port at most
    // five.
    EXPECT_NE(Platform::worldIdSubkeyName("00000000000000000000000000000080"), Platform::worldSubkeyName("id:80"));

    TestSupport::TempDir temp;
    RegistryStore store(temp.file("settings"));
    RegistryStore mine, theirs, refused;
    // The two addresses differ only in the port, which is enough to give each its own folder.
    ASSERT_TRUE(store.subkey(Platform::worldSubkeyName("http://127.0.0.1:8080/"), mine));
    ASSERT_TRUE(store.subkey(Platform::worldSubkeyName("http://127.0.0.1:8081/"), theirs));
    EXPECT_FALSE(store.subkey("", refused));
    EXPECT_FALSE(store.subkey("../elsewhere", refused));
    ASSERT_TRUE(mine.setString("password", "secret"));
    std::string text;
    EXPECT_FALSE(theirs.queryString("password", text));
    // The outer store does not look into its subkeys: the password is found only through the
    // world's own store.
    EXPECT_FALSE(store.queryString("password", text));
    EXPECT_TRUE(mine.queryString("password", text));
    EXPECT_EQ(text, "secret");
    // The world's folder and the settings folder around it are the player's alone.
    ASSERT_EQ(::chmod(store.directory().c_str(), 0755), 0);
    // The write goes through the world's store alone, yet it must also bring the outer folder,
    // just loosened to 0755, back to 0700.
    ASSERT_TRUE(mine.setNumber("autologin", 1));
    struct stat info;
    ASSERT_EQ(::stat(store.directory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(mine.directory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
