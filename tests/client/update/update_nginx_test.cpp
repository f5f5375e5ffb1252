// Downloads from a real nginx on loopback. nginx ignores the "byte=" unit
// of the request's Range line and answers 200 with the whole file, so
// against it every download starts from byte 0; resume is tested against
// the tests' own file server.
#include "client/net/farm_protocol.h"
#include "client/net/socket_client.h"
#include "client/update/update_request.h"
#include "tests/support/file_bytes.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater_stand_in.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TestSupport::readFileBytes;
using TestSupport::sizeAndMd5;
using TestSupport::writeFileBytes;

std::string fileOf(std::size_t size) { return TestSupport::patternedBytes(size, 5); }

class NginxDownload : public ::testing::Test {
protected:
    NginxDownload() : mWork(mDir.path()), mNginx(mRoot.path()) { Korrin::setNetTimeouts(10000, 10000); }
    ~NginxDownload() override { Korrin::setNetTimeouts(30000, 30000); }

    void SetUp() override {
        ASSERT_TRUE(TestSupport::NginxServer::installed()) << "tools/dev/setup-debian.sh installs nginx-light";
        ASSERT_TRUE(mNginx.start()) << mNginx.errorLog();
    }

    // Queues one download and waits for its end (the request deleted after).
    bool download(const std::string& name, const std::string& target) {
        const int before = mScreen.completions() + static_cast<int>(mScreen.errors().size());
        if (!mProtocol.UpdateRes(mNginx.url(name).c_str(), target.c_str(), 1.05f)) return false;
        EXPECT_TRUE(mScreen.waitForEnds(before + 1, 120000));
        mProtocol.stopUpdate();
        mProtocol.startUpdate();
        return true;
    }

    std::string local(const std::string& relative) const { return mDir.file(relative); }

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
    const std::string profile = "[Update]\nversion\t= 1.050000\nurl\t= " + mNginx.url("gone.png") +
                                "\npath\t= .\\cache\\gone.png.bk\nsize\t= 3000\nRange\t= 1000\n";
    writeFileBytes(local("cache/gone.png.bk.cah"), profile);
    ASSERT_TRUE(download("gone.png", ".\\cache\\gone.png.bk"));
    EXPECT_EQ(mScreen.errors(), std::vector<int>{Korrin::GUpdateRequest::kDownloadError});
    EXPECT_EQ(mScreen.completions(), 0);
    EXPECT_EQ(readFileBytes(local("cache/gone.png.bk")), part);
    EXPECT_EQ(readFileBytes(local("cache/gone.png.bk.cah")), profile);
}

TEST_F(NginxDownload, ASavedPartIsFetchedAgainWholeFromAServerThatIgnoresTheByteUnit) {
    const std::string content = fileOf(300000);
    writeFileBytes(mRoot.file("a.png"), content);
    writeFileBytes(local("cache/a.png.bk"), std::string(1000, 'Z'));
    writeFileBytes(local("cache/a.png.bk.cah"), "[Update]\nversion\t= 1.050000\nurl\t= " + mNginx.url("a.png") +
                                               "\npath\t= .\\cache\\a.png.bk\nsize\t= 300000\nRange\t= 1000\n");
    ASSERT_TRUE(download("a.png", ".\\cache\\a.png.bk"));
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_EQ(sizeAndMd5(readFileBytes(local("cache/a.png.bk"))), sizeAndMd5(content));
    EXPECT_NE(readFileBytes(local("cache/a.png.bk.cah")).find("size\t= 300000\nRange\t= 300000\n"), std::string::npos);
}

}  // namespace
