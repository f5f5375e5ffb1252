// The update's file handling and the update-check reply, without a screen:
// the config header's update address, the block copy into place, the
// download paths, and decoding the 7015 reply.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "client/net/update_check_reply.h"
#include "client/update/updater.h"
#include "tests/client/update/updater_bench.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/reply_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

namespace {

using UpdaterBench::readFile;
using UpdaterBench::writeFile;

// Runs each test inside its own temporary folder, so relative paths such as "config.ini" and
// ".\cache" land there. TearDown leaves the folder before the dir member is destroyed, and deletes
// the Updater if the test made one, so that no state of the singleton reaches the next test.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = std::make_unique<TestSupport::ScopedWorkingDir>(dir.path());
        ASSERT_TRUE(cwd->entered());
    }
    void TearDown() override {
        cwd.reset();
        delete Updater::existingInstance();
    }
    TestSupport::TempDir dir;
    std::unique_ptr<TestSupport::ScopedWorkingDir> cwd;
};

TEST(UpdateAddress, EveryCutHeaderIsRefusedUntilTheTerminatorIsIn) {
    const std::string url = "http://127.0.0.1:8080/update";
    const std::string header = UpdaterBench::configWithUpdateUrl(url).substr(0, Updater::kConfigHeaderBytes);
    ASSERT_EQ(header.size(), Updater::kConfigHeaderBytes);
    // Index of the zero byte after the address. The address has 28 characters, so a header cut at
    // offset + 28 still lacks the terminator and one of offset + 29 bytes is the first to be
    // accepted.
    const std::size_t terminator = Updater::kUpdateURLOffset + url.size();
    for (std::size_t n = 0; n <= header.size(); ++n) {
        std::string got = "untouched";
        const bool ok = Updater::urlFromConfigHeader(reinterpret_cast<const unsigned char*>(header.data()), n, &got);
        EXPECT_EQ(ok, n > terminator) << n;
        // A refusal must leave the output string as it was, not cleared or half filled.
        EXPECT_EQ(got, ok ? url : "untouched") << n;
    }
    // A URL that fills the header to its end without a terminator.
    std::string full = header;
    std::memset(&full[Updater::kUpdateURLOffset], 'a', full.size() - Updater::kUpdateURLOffset);
    // The output pointer is null here: a refused header has nothing to store.
    EXPECT_FALSE(Updater::urlFromConfigHeader(reinterpret_cast<const unsigned char*>(full.data()), full.size(), nullptr));
}

TEST_F(InFolder, ReadUpdateIPReadsTheFileAndRefusesACutOne) {
    Updater* updater = Updater::getInstance();
    TestSupport::CaptureStdout quiet;
    EXPECT_FALSE(updater->readUpdateIP());  // no file
    const std::string config = UpdaterBench::configWithUpdateUrl("http://h/u");
    // The ten-character address starts at byte 636 and its terminator is byte 646, so 646 bytes
    // are one too few and 647 are enough, even though the rest of the file is missing.
    for (std::size_t n : {std::size_t(0), std::size_t(636), std::size_t(646), std::size_t(647), config.size()}) {
        ASSERT_TRUE(writeFile("config.ini", config.substr(0, n)));
        EXPECT_EQ(updater->readUpdateIP(), n >= 647) << n;
    }
    EXPECT_EQ(updater->updateURL(), "http://h/u");
}

TEST_F(InFolder, TemporaryPathsAndTheCacheFolder) {
    Updater* updater = Updater::getInstance();
    // The last argument is the file's type: 0 and 1 get a ".bk" suffix, while 2 keeps its plain
    // name.
    EXPECT_EQ(updater->createTempFileFullPath("grass.png", 0), ".\\cache\\grass.png.bk");
    EXPECT_EQ(updater->createTempFileFullPath("client.dll", 2), ".\\cache\\client.dll");
    EXPECT_EQ(updater->createTempFileFullPath("a.ini", 1), ".\\cache\\a.ini.bk");
    // Nothing in the test makes this folder, so asking for a temporary path must have created it.
    EXPECT_TRUE(UpdaterBench::exists("cache"));
}

TEST_F(InFolder, BlockCopyIntoPlace) {
    TestSupport::CaptureStdout quiet;
    // Sizes around the block: empty, short, one block, a block and one, several.
    for (int size : {0, 1, 30719, 30720, 30721, 100000}) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // Adding the size shifts the pattern from round to round: byte 0 is 255 for size 30719 and
        // 0 for 30720. A destination left over from the round before therefore cannot pass for the
        // new copy.
        for (int i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 31 + size);
        ASSERT_TRUE(writeFile("cache/src.bk", bytes));
        // The folders on the way are made.
        EXPECT_TRUE(Updater::VXFileCopy("deep\\er\\dest.bin", ".\\cache\\src.bk")) << size;
        EXPECT_EQ(readFile("deep/er/dest.bin"), bytes) << size;
        // The copy goes through a ".part" file beside the destination, which must be gone once it
        // succeeds.
        EXPECT_FALSE(UpdaterBench::exists("deep/er/dest.bin.part")) << size;
    }
    // Refusals leave the destination alone.
    ASSERT_TRUE(writeFile("keep.bin", "kept"));
    EXPECT_FALSE(Updater::VXFileCopy(nullptr, ".\\cache\\src.bk"));
    EXPECT_FALSE(Updater::VXFileCopy("keep.bin", nullptr));
    EXPECT_FALSE(Updater::VXFileCopy("keep.bin", ".\\cache\\missing.bk"));
    // Destinations that climb out of the folder or start at the root are refused, and the source
    // is held to the same rule two lines further on.
    EXPECT_FALSE(Updater::VXFileCopy("..\\outside.bin", ".\\cache\\src.bk"));
    EXPECT_FALSE(Updater::VXFileCopy("\\abs.bin", ".\\cache\\src.bk"));
    EXPECT_FALSE(Updater::VXFileCopy("keep.bin", "..\\src.bk"));
    // One check covers the three refusals above that named this file: the null, the missing and
    // the outside source.
    EXPECT_EQ(readFile("keep.bin"), "kept");
    EXPECT_FALSE(UpdaterBench::exists("../outside.bin"));
    // The launcher's own files are never replaced, in any spelling.
    ASSERT_TRUE(writeFile("config.ini", "the launcher's"));
    EXPECT_FALSE(Updater::VXFileCopy("config.ini", ".\\cache\\src.bk"));
    EXPECT_FALSE(Updater::VXFileCopy("CONFIG.INI", ".\\cache\\src.bk"));
    EXPECT_FALSE(Updater::VXFileCopy(".signed-installs", ".\\cache\\src.bk"));
    EXPECT_EQ(readFile("config.ini"), "the launcher's");
    // This holds only on a case-sensitive file system; elsewhere the existing "config.ini" would
    // answer to this name.
    EXPECT_FALSE(UpdaterBench::exists("CONFIG.INI"));
    EXPECT_FALSE(UpdaterBench::exists(".signed-installs"));
    // A destination that cannot be written (a folder stands there).
    ASSERT_TRUE(writeFile("blocked/x", "x"));
    EXPECT_FALSE(Updater::VXFileCopy("blocked", ".\\cache\\src.bk"));
}

// The update writes only files of the program's folder: a link in the
// destination's or its part's place is replaced, a linked folder refuses.
TEST_F(InFolder, BlockCopyNeverWritesThroughALink) {
    TestSupport::CaptureStdout quiet;
    TestSupport::TempDir elsewhere;
    const struct {
        const char* name;
        const char* link;  // the folder's entry that leads elsewhere
        const char* destination;
        bool copied;
    } cases[] = {
        {"the destination", "dest.bin", "dest.bin", true},
        {"the part beside it", "dest.bin.part", "dest.bin", true},
        {"a folder on the way", "data", "data\\dest.bin", false},
        {"a folder deeper on the way", "data/more", "data\\more\\dest.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean folder, as create_symlink fails on a name already taken.
        // remove_all deletes a link itself and does not follow it, so the target is removed
        // separately.
        std::filesystem::remove_all("data");
        std::filesystem::remove_all("dest.bin");
        std::filesystem::remove_all("dest.bin.part");
        std::filesystem::remove_all(elsewhere.file("target"));
        // The link's target: a file of that name for a file's link, a folder
        // holding one for a folder's.
        const bool folderLink = std::string(c.link).find("dest.bin") == std::string::npos;
        const std::string target = elsewhere.file("target");
        // The old content sits where a write through the link would land, so any such write shows
        // up as a change from "installed".
        ASSERT_TRUE(writeFile(folderLink ? target + "/dest.bin" : target, "installed"));
        // For the deeper case "data" is a real folder and only "more" inside it is a link, so
        // checking just the first folder of the path would not be enough.
        if (std::string(c.link) == "data/more") std::filesystem::create_directory("data");
        std::filesystem::create_symlink(target, c.link);
        ASSERT_TRUE(writeFile("cache/src.bk", "update"));

        EXPECT_EQ(Updater::VXFileCopy(c.destination, ".\\cache\\src.bk"), c.copied);
        // Read by the target's own path, so the answer does not depend on what became of the link.
        EXPECT_EQ(readFile(folderLink ? target + "/dest.bin" : target), "installed");
        if (folderLink)
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), std::filesystem::directory_iterator()), 1);
        if (c.copied) {
            EXPECT_EQ(readFile("dest.bin"), "update");
            EXPECT_FALSE(std::filesystem::is_symlink("dest.bin"));
            // exists() on the plain path follows links and reports a dangling one as absent;
            // symlink_status looks at the entry itself, so a leftover link is caught too.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("dest.bin.part")));
        }
    }
}

// 7015 replies.
std::string reply(const std::string& payload) { return TestSupport::replyBody(10000, payload); }

TEST(UpdateCheckReply, DecodesVersionsTextAndFiles) {
    UpdaterBench::Listed a{"res\\a.png", "0123456789abcdef0123456789abcdef", "http://h/a", 100, 1, ""};
    UpdaterBench::Listed b{"bin\\c.so", "fedcba9876543210fedcba9876543210", "h/c", 7, 2, ""};
    // The second version, 1.0625, is exactly 1 + 1/16, and 1.05f is merely rounded; both can be
    // compared with == below because the same four bytes come back.
    const std::string body = reply(UpdaterBench::matchFilesPayload(1.05f, 1.0625f, {a, b}, "notes"));
    // The version arrives little-endian, unswapped: 66 66 86 3F.
    EXPECT_EQ(body.substr(64, 4), std::string("\x66\x66\x86\x3f", 4));
    Korrin::GMatchFilesResult result;
    ASSERT_TRUE(result.decode(reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint32_t>(body.size())));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.report.programVersion, 1.05f);
    EXPECT_EQ(result.report.resVersion, 1.0625f);
    EXPECT_EQ(result.secondText, "notes");
    // Has to stop the test on a mismatch, since back() on an empty list is undefined.
    ASSERT_EQ(result.report.files.size(), 2u);
    // The last entry is b, which shows that the decoder keeps the order of the reply and moves on
    // correctly past the first entry.
    const FileToCheck* f = result.report.files.back();
    EXPECT_STREQ(f->path, "bin\\c.so");
    EXPECT_STREQ(f->md5, "fedcba9876543210fedcba9876543210");
    EXPECT_STREQ(f->url, "h/c");
    EXPECT_EQ(f->size, 7);
    EXPECT_EQ(f->type, 2);
    EXPECT_EQ(f->state, 0);

    // No files decodes too.
    const std::string empty = reply(UpdaterBench::matchFilesPayload(1.0f, 1.0f, {}));
    Korrin::GMatchFilesResult none;
    EXPECT_TRUE(none.decode(reinterpret_cast<const uint8_t*>(empty.data()), static_cast<uint32_t>(empty.size())));
    EXPECT_TRUE(none.report.files.empty());
}

TEST(UpdateCheckReply, EveryCutPayloadAndEveryOverlongFieldIsRefused) {
    UpdaterBench::Listed f{"res\\a.png", "0123456789abcdef0123456789abcdef", "http://h/a", 100, 1, ""};
    // With three equal entries the cuts fall inside an entry as well as exactly between two, where
    // a decoder might take the shorter list for a complete one.
    const std::string body = reply(UpdaterBench::matchFilesPayload(1.05f, 1.05f, {f, f, f}));
    TestSupport::CaptureStdout quiet;
    // Stops one byte short of the whole body, so every length tried is a real cut, starting with
    // an empty reply.
    for (std::size_t n = 0; n < body.size(); ++n) {
        Korrin::GMatchFilesResult cut;
        EXPECT_FALSE(cut.decode(reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint32_t>(n))) << n;
        EXPECT_FALSE(cut.success) << n;
    }
    UpdaterBench::Listed longPath = f;
    // Paths may have 127 characters at most; 128 is the first length refused.
    longPath.path = std::string(128, 'p');
    UpdaterBench::Listed longUrl = f;
    longUrl.url = "http://h/" + std::string(247, 'u');
    UpdaterBench::Listed fits = f;
    fits.path = std::string(127, 'p');
    fits.url = "http://h/" + std::string(246, 'u');
    // Each overlong entry breaks one limit only, so a refusal can be put down to that field; the
    // accepted entry has both fields at their longest at once.
    for (const auto& c : {std::make_pair(longPath, false), std::make_pair(longUrl, false), std::make_pair(fits, true)}) {
        const std::string b = reply(UpdaterBench::matchFilesPayload(1.05f, 1.05f, {c.first}));
        Korrin::GMatchFilesResult r;
        EXPECT_EQ(r.decode(reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size())), c.second);
    }
}

}  // namespace
