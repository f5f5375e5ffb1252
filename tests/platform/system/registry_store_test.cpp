// The settings store: values by name and type, the file's permissions and
// atomic replacement, and cut or garbled files reading as missing.
#include "platform/system/registry_store.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Platform::RegistryStore;
using Platform::StoreValueType;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(RegistryStore, ValuesReadBackByNameAndType) {
    TestSupport::TempDir temp;
    RegistryStore store(temp.file("a/b/settings"));
    ASSERT_TRUE(store.setString("username", "alice,\xe5\xbc\xa0\xe4\xb8\x89"));
    ASSERT_TRUE(store.setNumber("autologin", 1));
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
    EXPECT_FALSE(store.flagOn("saveuserinfo"));
}

TEST(RegistryStore, FilesArePrivateAndReplacedWhole) {
    TestSupport::TempDir temp;
    RegistryStore store(temp.file("settings"));
    ASSERT_TRUE(store.setString("password", "first"));
    ASSERT_TRUE(store.setString("password", "second value"));
    struct stat info;
    ASSERT_EQ(::stat(temp.file("settings/password").c_str(), &info), 0);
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
    EXPECT_EQ(names, std::vector<std::string>{"password"});
}

TEST(RegistryStore, EveryCutOrGarbledFileReadsAsMissing) {
    TestSupport::TempDir temp;
    RegistryStore store(temp.path());
    ASSERT_TRUE(store.setString("username", "alice,bob"));
    const std::string good = readFile(temp.file("username"));
    ASSERT_EQ(good.size(), 4u + 1u + 4u + 9u + 4u);

    std::string text;
    for (std::size_t n = 0; n < good.size(); ++n) {
        temp.write("username", good.substr(0, n));
        EXPECT_FALSE(store.queryString("username", text)) << n;
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x20);
        temp.write("username", bad);
        EXPECT_FALSE(store.queryString("username", text)) << i;
    }
    temp.write("username", good + "x");
    EXPECT_FALSE(store.queryString("username", text));
    EXPECT_TRUE(text.empty());

    // A number file must carry exactly four bytes.
    temp.write("autologin", Platform::encodeStoreValue(StoreValueType::Number, "\x01"));
    EXPECT_FALSE(store.flagOn("autologin"));
    temp.write("autologin", Platform::encodeStoreValue(StoreValueType::Number, std::string("\x01\0\0\0", 4)));
    EXPECT_TRUE(store.flagOn("autologin"));
}

TEST(RegistryStore, FolderComesFromTheSetterOrTheEnvironment) {
    Platform::setConfigDirectory("/some/where");
    EXPECT_EQ(Platform::configDirectory(), "/some/where");
    EXPECT_EQ(RegistryStore().directory(), "/some/where");
    Platform::setConfigDirectory("");
    ::setenv(Platform::kConfigDirEnv, "/from/env", 1);
    EXPECT_EQ(Platform::configDirectory(), "/from/env");
    ::unsetenv(Platform::kConfigDirEnv);
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(Platform::configDirectory(), "/xdg/ZorvoRanch");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(Platform::configDirectory(), "/home/u/.config/ZorvoRanch");
}
