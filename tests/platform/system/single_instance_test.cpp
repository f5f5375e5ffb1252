#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "tests/support/capture_stdout.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(InstanceLock, OneHolderAtATimeAndFreedWithItsHolder) {
    TestSupport::TempDir dir;
    const std::string path = dir.file("ZeRezo.lock");
    {
        Platform::InstanceLock first;
        ASSERT_TRUE(first.acquire(path));
        EXPECT_TRUE(first.acquire(path));  // again by its holder: still held
        // flock belongs to the open file, so a second lock in this process
        // stands for a second start.
        Platform::InstanceLock second;
        EXPECT_FALSE(second.acquire(path));
        EXPECT_FALSE(second.held());
    }
    Platform::InstanceLock after;
    EXPECT_TRUE(after.acquire(path));
}

TEST(InstanceLock, AnUnopenableLockFileIsRefusedWithOneLine) {
    TestSupport::TempDir dir;
    Platform::InstanceLock lock;
    TestSupport::CaptureStdout out;
    EXPECT_FALSE(lock.acquire(dir.file("missing/ZeRezo.lock")));
    const std::string text = out.finish();
    EXPECT_EQ(text.rfind("SingleInstance: cannot open the lock file ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(InstanceLock, PathLiesInTheRuntimeDirectoryOrTmpWithTheUserId) {
    TestSupport::TempDir runtime;
    TestSupport::ScopedEnv env;
    // A launcher's shell names the lock's folder; this case is about the rest.
    env.clear(Platform::kInstanceLockDirEnv);
    const std::string tmp = "/tmp/ZeRezo." + std::to_string(getuid()) + ".lock";
    const struct {
        const char* runtime;  // nullptr: unset
        std::string path;
    } cases[] = {
        {runtime.path().c_str(), runtime.path() + "/ZeRezo.lock"},
        {nullptr, tmp},
        {"relative", tmp},  // not a usable directory
        {"", tmp},
    };
    for (const auto& c : cases) {
        if (c.runtime) env.set("XDG_RUNTIME_DIR", c.runtime); else env.clear("XDG_RUNTIME_DIR");
        EXPECT_EQ(Platform::instanceLockPath("ZeRezo"), c.path) << (c.runtime ? c.runtime : "(unset)");
    }
    // Named but absent.
    env.set("XDG_RUNTIME_DIR", runtime.path() + "/missing");
    EXPECT_EQ(Platform::instanceLockPath("ZeRezo"), tmp);
}

TEST(InstanceLock, AFolderNamedForTheLockComesBeforeTheRuntimeDirectory) {
    TestSupport::TempDir runtime, player;
    TestSupport::ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", runtime.path());
    struct Case {
        std::string dir;
        std::string path;
    } cases[] = {
        {player.path(), player.path() + "/ZeRezo.lock"},
        {player.path() + "/missing", runtime.path() + "/ZeRezo.lock"},
        {"relative", runtime.path() + "/ZeRezo.lock"},
        {"", runtime.path() + "/ZeRezo.lock"},
    };
    for (const Case& c : cases) {
        env.set(Platform::kInstanceLockDirEnv, c.dir);
        EXPECT_EQ(Platform::instanceLockPath("ZeRezo"), c.path) << c.dir;
    }
}

TEST(SharedWord, TheFirstInstanceWritesWhatASecondReads) {
    const std::string name = "/ZorvoSharedWordTest." + std::to_string(getpid());
    shm_unlink(name.c_str());
    Platform::SharedWord absent;
    EXPECT_FALSE(absent.open(name, false));  // no first instance yet: quietly absent
    EXPECT_EQ(absent.read(), 0u);

    Platform::SharedWord first;
    ASSERT_TRUE(first.open(name, true));
    EXPECT_EQ(first.read(), 0u);  // zero until a window exists
    first.write(0x2a00007u);

    Platform::SharedWord second;
    ASSERT_TRUE(second.open(name, false));
    EXPECT_EQ(second.read(), 0x2a00007u);
    // Opening again with create keeps what is there.
    Platform::SharedWord third;
    ASSERT_TRUE(third.open(name, true));
    EXPECT_EQ(third.read(), 0x2a00007u);
    shm_unlink(name.c_str());
}

// Whether a shared object of that name is there, as a later start would look.
bool sharedObjectExists(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

TEST(SharedWord, TheFirstInstancesWordEndsWithItAndAReaderLeavesItInPlace) {
    const std::string name = "/ZorvoSharedWordEnd." + std::to_string(getpid());
    shm_unlink(name.c_str());
    {
        Platform::SharedWord first;
        ASSERT_TRUE(first.open(name, true));
        first.write(0x1234u);
        {
            Platform::SharedWord second;
            ASSERT_TRUE(second.open(name, false));
            EXPECT_EQ(second.read(), 0x1234u);
        }
        // The second start has ended; the first still answers a third.
        Platform::SharedWord third;
        ASSERT_TRUE(third.open(name, false));
        EXPECT_EQ(third.read(), 0x1234u);
        ASSERT_TRUE(sharedObjectExists(name));
    }
    EXPECT_FALSE(sharedObjectExists(name));
    shm_unlink(name.c_str());
}

// A word others may write, or another user's, is never used: through it a
// stranger would choose the window a second start raises. One the program
// makes is the user's alone whatever the umask.
TEST(SharedWord, OnlyTheUsersOwnWordOfMode0600IsUsed) {
    const std::string name = "/ZorvoSharedWordMode." + std::to_string(getpid());
    const struct {
        const char* name;
        mode_t mode;
        bool other;  // owned by another user (only when the test may give it away)
    } cases[] = {
        {"readable by others", 0644, false},
        {"writable by everyone", 0666, false},
        {"the owner's yet read-only", 0400, false},
        {"with the sticky bit", 01600, false},
        {"another user's", 0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other && geteuid() != 0) continue;
        shm_unlink(name.c_str());
        const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, Platform::SharedWord::kSize), 0);
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        if (c.other) ASSERT_EQ(fchown(fd, 65534, 65534), 0);
        close(fd);
        for (const bool create : {false, true}) {
            Platform::SharedWord word;
            TestSupport::CaptureStdout out;
            EXPECT_FALSE(word.open(name, create));
            const std::string log = out.finish();
            EXPECT_FALSE(word.isOpen());
            EXPECT_EQ(log, "SingleInstance: the shared word " + name + " is not the user's own with mode 0600: not used\n\n")
                << log;
        }
        // Refused, it stays as it was: not taken over, not removed.
        struct stat st;
        const int again = shm_open(name.c_str(), O_RDONLY, 0);
        ASSERT_GE(again, 0);
        ASSERT_EQ(fstat(again, &st), 0);
        close(again);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    shm_unlink(name.c_str());
    // Made by the program under a umask that would leave it unwritable.
    const mode_t before = umask(0277);
    {
        Platform::SharedWord first;
        EXPECT_TRUE(first.open(name, true));
        Platform::SharedWord second;
        EXPECT_TRUE(second.open(name, false));
    }
    umask(before);
    shm_unlink(name.c_str());
}

TEST(SharedWord, ANameFromTheEnvironmentIsTakenAsGivenOrRefusedWithOneLine) {
    const std::string standard = "/MyFileMappingObject." + std::to_string(getuid());
    const std::string longest(NAME_MAX - 1, 'w');
    const std::string tooLong = longest + "w";
    // A name that cannot be used is refused: falling back to the standard
    // word would join the program to one it was meant to keep apart from.
    const struct {
        const char* env;
        std::string name;
    } cases[] = {
        {nullptr, standard},
        {"", standard},
        {"/ZorvoTestWord", "/ZorvoTestWord"},
        {"ZorvoTestWord", "/ZorvoTestWord"},
        {longest.c_str(), "/" + longest},
        {"/a/b", ""},
        {"a/b", ""},
        {"/", ""},
        {"//", ""},
        {tooLong.c_str(), ""},
    };
    TestSupport::ScopedEnv env;
    for (const auto& c : cases) {
        const std::string what = c.env ? std::string(c.env).substr(0, 20) : "(unset)";
        if (c.env) env.set(Platform::kSharedWordEnv, c.env); else env.clear(Platform::kSharedWordEnv);
        TestSupport::CaptureStdout out;
        EXPECT_EQ(Platform::sharedWordName(), c.name) << what;
        const std::string log = out.finish();
        if (c.name.empty()) {
            EXPECT_EQ(log.rfind("SingleInstance: ZORVO_SHARED_WORD=", 0), 0u) << log;
            EXPECT_EQ(log.find("\n\n"), log.size() - 2) << "one line: " << log;
        } else {
            EXPECT_EQ(log, "") << what;
        }
    }
}

}  // namespace
