// Downloads from a real nginx on loopback. nginx ignores the "byte=" unit
// of the request's Range line and answers 200 with the whole file, so
// against it every download starts from byte 0; a front location that turns
// "byte=" into "bytes=" makes it resume.
#include "client/net/farm_protocol.h"
#include "client/net/socket_client.h"
#include "client/update/update_request.h"
#include "tests/support/file_bytes.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater_stand_in.h"
#include "tests/support/wait.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using TestSupport::readFileBytes;
using TestSupport::sizeAndMd5;
using TestSupport::writeFileBytes;

// A 900 * 1024 byte file and a 3000-byte one come from the same generator call, so a test can
// rebuild the bytes it expects from the size alone.
std::string fileOf(std::size_t size) { return TestSupport::patternedBytes(size, 5); }

// Extra directives for nginx's server block, made from its document root.
using Locations = std::string (*)(const std::string& root);

// Each test gets its own nginx, working folder and protocol client. A test puts files under mRoot
// for nginx to serve, calls download(), then compares what lies under mDir with what was served
// and with what mScreen recorded.
class NginxDownload : public ::testing::Test {
protected:
    // waitMs is the wait allowed for one read, not for a whole file. Without a locations function
    // nginx gets no extra directives; with one, it is called here because the directives need the
    // document root's path.
    explicit NginxDownload(Locations locations = nullptr, int waitMs = 10000)
        : mWork(mDir.path()), mNginx(mRoot.path(), locations ? locations(mRoot.path()) : "") {
        Korrin::setNetTimeouts(10000, waitMs);
    }
    // The timeouts are set by a free function and not on mProtocol, so they would outlast this
    // fixture and shorten the waits of later tests in the same process.
    ~NginxDownload() override { Korrin::setNetTimeouts(30000, 30000); }

    // nginx is started here and not in the constructor because a fatal assertion needs a function
    // returning void. When it fails, the test body is not run.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::NginxServer::installed()) << "tools/dev/setup-debian.sh installs nginx-light";
        ASSERT_TRUE(mNginx.start()) << mNginx.errorLog();
    }

    // Queues one download of nginx's `name` and waits for its end (the
    // request deleted after), or cancels it once `cutAt` bytes have come.
    bool download(const std::string& name, const std::string& target, long long cutAt = -1) {
        // mScreen counts from the start of the test, so both counts are taken first and the waits
        // below look at the difference. That lets one test call download() several times.
        const int before = mScreen.completions() + static_cast<int>(mScreen.errors().size());
        const long long bytesBefore = mScreen.bytesReported();
        // A refused download never reports an end, so waiting for one would only run into the time
        // limit.
        if (!mProtocol.UpdateRes(mNginx.url(name).c_str(), target.c_str(), 1.05f)) return false;
        // The default of -1 means waiting for a completion or an error. A cutAt of 0 would be met
        // at once, since no bytes are needed for a difference of 0.
        if (cutAt >= 0)
            EXPECT_TRUE(TestSupport::waitUntil([&] { return mScreen.bytesReported() - bytesBefore >= cutAt; }));
        else
            EXPECT_TRUE(mScreen.waitForEnds(before + 1, 120000));
        // Stopping joins the download thread, and with it the request's deletion and the saving of
        // its profile, so the caller can read both files. For a cut download this stop is also
        // what ends the transfer.
        mProtocol.stopUpdate();
        mProtocol.startUpdate();
        return true;
    }

    std::string local(const std::string& relative) const { return mDir.file(relative); }

    // The order of these members matters: mWork and mNginx are built from the paths of mDir and
    // mRoot. Destruction runs the other way, so the protocol goes before the screen it reports to
    // and before the folders.
    TestSupport::TempDir mDir;
    TestSupport::TempDir mRoot;
    TestSupport::ScopedWorkingDir mWork;
    TestSupport::NginxServer mNginx;
    TestSupport::RecordingUpdaterStandIn mScreen;
    Korrin::GFarmProtocol mProtocol;
};

TEST_F(NginxDownload, AWholeFileOf64MiBArrivesAsServed) {
    const std::string content = fileOf(64u << 20);
    writeFileBytes(mRoot.file("res/big.pack"), content);
    ASSERT_TRUE(download("res/big.pack", ".\\cache\\big.pack.bk"));
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_TRUE(mScreen.errors().empty());
    // Size and MD5 are compared instead of the strings, so a mismatch prints one short line and
    // not 64 MiB.
    EXPECT_EQ(sizeAndMd5(readFileBytes(local("cache/big.pack.bk"))), sizeAndMd5(content));
    EXPECT_EQ(mScreen.bytesReported(), static_cast<long long>(content.size()));
    // The body came in reads larger than the reply buffer's 4 KiB.
    int largest = 0;
    for (const auto& p : mScreen.progress()) largest = std::max(largest, p.delta);
    EXPECT_GT(largest, 4096);
}

TEST_F(NginxDownload, ANotFoundPageIsAnErrorThatKeepsThePart) {
    const std::string part = fileOf(3000).substr(0, 1000);
    writeFileBytes(local("cache/gone.png.bk"), part);
    // The version must agree with the 1.05f that download() passes and the url with the one it
    // asks for; otherwise the part would be dropped and the test would not show that an error page
    // spares it.
    const std::string profile = "[Update]\nversion\t= 1.050000\nurl\t= " + mNginx.url("gone.png") +
                                "\npath\t= .\\cache\\gone.png.bk\nsize\t= 3000\nRange\t= 1000\n";
    writeFileBytes(local("cache/gone.png.bk.cah"), profile);
    ASSERT_TRUE(download("gone.png", ".\\cache\\gone.png.bk"));
    EXPECT_EQ(mScreen.errors(), std::vector<int>{Korrin::GUpdateRequest::kDownloadError});
    EXPECT_EQ(mScreen.completions(), 0);
    // The body of the 404 page must not reach the part, and the profile must stay equal to the
    // byte, so a later try can still go on from 1000.
    EXPECT_EQ(readFileBytes(local("cache/gone.png.bk")), part);
    EXPECT_EQ(readFileBytes(local("cache/gone.png.bk.cah")), profile);
}

TEST_F(NginxDownload, ASavedPartIsFetchedAgainWholeFromAServerThatIgnoresTheByteUnit) {
    const std::string content = fileOf(300000);
    writeFileBytes(mRoot.file("a.png"), content);
    // The part is made of bytes the served file does not start with, so anything kept from it
    // would change the digest.
    writeFileBytes(local("cache/a.png.bk"), std::string(1000, 'Z'));
    writeFileBytes(local("cache/a.png.bk.cah"), "[Update]\nversion\t= 1.050000\nurl\t= " + mNginx.url("a.png") +
                                               "\npath\t= .\\cache\\a.png.bk\nsize\t= 300000\nRange\t= 1000\n");
    ASSERT_TRUE(download("a.png", ".\\cache\\a.png.bk"));
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_EQ(sizeAndMd5(readFileBytes(local("cache/a.png.bk"))), sizeAndMd5(content));
    EXPECT_NE(readFileBytes(local("cache/a.png.bk.cah")).find("size\t= 300000\nRange\t= 300000\n"), std::string::npos);
}

// Files sent at 256 KiB/s in small steps (a slow home line): bytes never stop
// for long, but a whole file takes several per-read waits. Under /front/ the
// same files are served with the Range line's "byte=" read as "bytes=".
std::string slowLocations(const std::string& root) {
    // $range starts as the header that came in, and only a leading "byte=" is rewritten:
    // "byte=1000-" becomes "bytes=1000-". The request is then passed back to this same server
    // under /slow/, so it is slowed down like the others.
    return "location /slow/ { alias " + root +
           "/; limit_rate 256k; sendfile_max_chunk 16k; }\n"
           "location /front/ {\n"
           "  set $range $http_range;\n"
           "  if ($http_range ~ \"^byte=(.*)$\") { set $range \"bytes=$1\"; }\n"
           "  proxy_set_header Range $range;\n"
           "  rewrite ^/front/(.*)$ /slow/$1 break;\n"
           "  proxy_pass http://127.0.0.1:$server_port;\n"
           "}\n";
}

class SlowNginxDownload : public NginxDownload {
protected:
    // This must lie well above the pause between two chunks (16 KiB at 256 KiB/s is about 63 ms)
    // and far enough below the whole transfer that 3 * kWaitMs, 3000 ms, is still less than its
    // 3.5 s.
    static constexpr int kWaitMs = 1000;
    // About 3.5 s at the rate above.
    static constexpr std::size_t kFileBytes = 900 * 1024;

    SlowNginxDownload() : NginxDownload(slowLocations, kWaitMs) {}
};

TEST_F(SlowNginxDownload, AFileTakingSeveralPerReadWaitsArrivesAsServed) {
    const std::string content = fileOf(kFileBytes);
    writeFileBytes(mRoot.file("slow.pack"), content);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(download("slow/slow.pack", ".\\cache\\slow.pack.bk"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(mScreen.errors().empty());
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_EQ(sizeAndMd5(readFileBytes(local("cache/slow.pack.bk"))), sizeAndMd5(content));
    // Without this bound the test would also pass on a fast transfer, which says nothing about a
    // file outlasting the wait.
    EXPECT_GT(took, std::chrono::milliseconds(3 * kWaitMs));
}

TEST_F(SlowNginxDownload, ASlowDownloadCutAndRunAgainEndsAsServed) {
    const std::string content = fileOf(kFileBytes);
    writeFileBytes(mRoot.file("cut.pack"), content);
    constexpr long long kCutAt = 100 * 1024;
    const struct {
        const char* location;
        bool resumes;
    } cases[] = {{"slow", false}, {"front", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // The two cases share one target, so the first one's finished file and profile have to go.
        std::filesystem::remove_all(local("cache"));
        const std::string name = std::string(c.location) + "/cut.pack";
        ASSERT_TRUE(download(name, ".\\cache\\cut.pack.bk", kCutAt));
        const std::size_t part = readFileBytes(local("cache/cut.pack.bk")).size();
        ASSERT_GE(part, static_cast<std::size_t>(kCutAt));
        // A part as long as the file would mean the cut came too late and there was nothing left
        // to resume.
        ASSERT_LT(part, content.size());
        const std::size_t progressBefore = mScreen.progress().size();
        const int completionsBefore = mScreen.completions();

        ASSERT_TRUE(download(name, ".\\cache\\cut.pack.bk"));
        EXPECT_TRUE(mScreen.errors().empty());
        EXPECT_EQ(mScreen.completions(), completionsBefore + 1);
        EXPECT_EQ(sizeAndMd5(readFileBytes(local("cache/cut.pack.bk"))), sizeAndMd5(content));
        const auto progress = mScreen.progress();
        ASSERT_GT(progress.size(), progressBefore);
        const auto& first = progress[progressBefore];
        // Taking the first report's delta from its current gives the byte the second run began at:
        // a first read of 4000 bytes on a part of 110000 reports 114000, and 114000 - 4000 =
        // 110000. A run from the start gives 0.
        EXPECT_EQ(first.current - first.delta, c.resumes ? static_cast<int>(part) : 0);
    }
}

// The request asks for bytes from 1000 of a file that now has 500, so through /front/ nginx finds
// no such range and answers with an error status. The part is kept even though it no longer
// matches the server's file.
TEST_F(SlowNginxDownload, ARangePastAShorterReplacedFileFailsAndKeepsThePart) {
    writeFileBytes(mRoot.file("shrunk.png"), fileOf(500));
    const std::string part = fileOf(3000).substr(0, 1000);
    writeFileBytes(local("cache/shrunk.png.bk"), part);
    const std::string url = mNginx.url("front/shrunk.png");
    writeFileBytes(local("cache/shrunk.png.bk.cah"), "[Update]\nversion\t= 1.050000\nurl\t= " + url +
                                                         "\npath\t= .\\cache\\shrunk.png.bk\nsize\t= 3000\nRange\t= 1000\n");
    ASSERT_TRUE(download("front/shrunk.png", ".\\cache\\shrunk.png.bk"));
    EXPECT_EQ(mScreen.errors(), std::vector<int>{Korrin::GUpdateRequest::kDownloadError});
    EXPECT_EQ(mScreen.completions(), 0);
    EXPECT_EQ(readFileBytes(local("cache/shrunk.png.bk")), part);
}

}  // namespace
