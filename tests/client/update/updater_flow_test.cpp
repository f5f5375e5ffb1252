// The update flow end to end: the real check against the test game server
// (MatchFiles), downloads from the test file server, frames with a set
// elapsed time and clicks on the screen's buttons.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/update/updater.h"
#include "engine/gui/view.h"
#include "protocol/commands.h"
#include "tests/client/update/updater_bench.h"
#include "tests/support/game_test_server.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/child_process.h"
#include "tests/support/http_file_server.h"
#include "tests/support/wait.h"
#include "tests/support/test_publisher.h"

namespace {

using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::HttpFileServer;
using TestSupport::ReplyScript;
using UpdaterBench::Listed;
using UpdaterBench::md5Of;
using UpdaterBench::readFile;

// "正在更新：" in GBK.
const std::string kUpdatingPrefix = "\xd5\xfd\xd4\xda\xb8\xfc\xd0\xc2\xa3\xba";

std::string bytesOf(int size, char seed) {
    std::string out(static_cast<std::size_t>(size), '\0');
    for (int i = 0; i < size; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(seed + i * 7 % 251);
    return out;
}

class FlowTest : public UpdaterBench::Bench {
protected:
    void SetUp() override {
        Bench::SetUp();
        publisher.trust();
        game = std::make_unique<GameTestServer>([this](const GameRequest& r) {
            std::lock_guard<std::mutex> hold(mLock);
            const std::string payload = signedPayload().substr(0, payloadCut);
            return ReplyScript{
                {GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, payload))}, 0, false, 0};
        });
        files = std::make_unique<HttpFileServer>();
    }
    void TearDown() override {
        Bench::TearDown();
        files.reset();
        game.reset();
        TestSupport::TestPublisher::trustNone();
    }

    // The check's payload, its files signed by the test's publisher; mLock held.
    std::string signedPayload() const {
        const std::string version = TestSupport::TestPublisher::versionText(programVersion);
        return UpdaterBench::matchFilesPayload(programVersion, 1.05f, listed, "release notes",
                                               publisher.sign(version, listed));
    }

    // Serves `bytes` as `name` and lists it under `path` with its digest.
    Listed serve(HttpFileServer& server, const std::string& name, const std::string& path, const std::string& bytes,
                 int type) {
        server.addFile(name, bytes);
        Listed l;
        l.path = path;
        l.md5 = md5Of(bytes);
        l.url = server.url(name);
        l.size = static_cast<int>(bytes.size());
        l.type = type;
        l.digest = ReleaseList::bytesDigest(bytes);
        return l;
    }
    void list(std::vector<Listed> l) {
        std::lock_guard<std::mutex> hold(mLock);
        listed = std::move(l);
    }
    // Builds with config.ini naming the test game server and runs frames
    // until the check has answered and its result is shown.
    void checkAndWait(const std::function<bool()>& until) {
        writeConfig("http://127.0.0.1:" + std::to_string(game->port()) + "/update");
        build();
        ASSERT_TRUE(framesUntil(until)) << "entering " << updater->getUpdaterPhraseEntering() << " now "
                                        << updater->getUpdaterPhraseNow();
    }
    int checks() {
        int n = 0;
        for (const GameRequest& r : game->received()) n += r.command == kCmdMatchFiles ? 1 : 0;
        return n;
    }
    // Runs frames until the screen ends; true when the check's error page
    // (its text and cancel button) was shown on the way.
    bool checkErrorShownBeforeTheEnd() {
        bool seen = false;
        const bool ended = framesUntil([&] {
            seen = seen || (shown(25) && shown(39) &&
                            text(25) == "\xcf\xc2\xd4\xd8\xb9\xfd\xb3\xcc\xd6\xd0\xd3\xf6\xb5\xbd\xb4\xed\xce\xf3");
            return lastResult != 0;
        });
        return ended && seen;
    }
    static std::vector<std::string> paths(const HttpFileServer& server) {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.path + "@" + std::to_string(r.range));
        return out;
    }

    TestSupport::TestPublisher publisher;
    std::unique_ptr<GameTestServer> game;
    std::unique_ptr<HttpFileServer> files;
    float programVersion = 1.05f;
    std::vector<Listed> listed;
    std::size_t payloadCut = std::string::npos;  // the check's payload ends here
    std::mutex mLock;
};

TEST_F(FlowTest, NothingToFetchPlaysOnTheFrameAfterTheCheck) {
    const std::string grass = bytesOf(500, 'g');
    ASSERT_TRUE(UpdaterBench::writeFile("res/grass.png", grass));
    list({serve(*files, "grass.png", "res\\grass.png", grass, 0)});
    bool choiceSeen = false;
    checkAndWait([&] {
        choiceSeen = choiceSeen || shown(30);
        return lastResult != 0;
    });
    EXPECT_EQ(lastResult, 1);
    EXPECT_FALSE(choiceSeen);
    EXPECT_EQ(checks(), 1);
    EXPECT_TRUE(files->requests().empty());
    EXPECT_EQ(updater->updateURL(), "http://127.0.0.1:" + std::to_string(game->port()) + "/update");
}

TEST_F(FlowTest, DownloadAndInstallPutsEveryFileInPlaceAndLeavesNoTemporaryFile) {
    const std::string a = bytesOf(800, 'a');
    const std::string b = bytesOf(70000, 'b');
    const std::string c = bytesOf(3000, 'c');
    // Two listed files share their last name: they download apart.
    list({serve(*files, "a", "res\\x\\tile.png", a, 1), serve(*files, "b", "pets\\cow.md2", b, 0),
          serve(*files, "c", "res\\y\\tile.png", c, 1)});
    ASSERT_TRUE(UpdaterBench::writeFile("res/x/tile.png", "an old tile"));
    checkAndWait([&] { return shown(30); });
    EXPECT_EQ(text(31), "\xb9\xb2 72.07KB");

    EXPECT_EQ(click(37), 0);
    // The first file's page as its download starts.
    EXPECT_EQ(text(34), kUpdatingPrefix + "tile.png");
    EXPECT_EQ(text(35), "0.00 B/ 800.00 B");
    EXPECT_EQ(shownOf({29, 30, 32, 36, 39, 40, 41, 25}), std::vector<int>({32, 39}));
    std::vector<std::string> temps;
    for (const DownloadRecord& r : updater->downloadList()) temps.push_back(r.temp);
    EXPECT_EQ(temps, std::vector<std::string>({".\\cache\\tile.png.bk", ".\\cache\\cow.md2.bk", ".\\cache\\tile.png.2.bk"}));

    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(md5Of(readFile("res/x/tile.png")), md5Of(a));
    EXPECT_EQ(md5Of(readFile("pets/cow.md2")), md5Of(b));
    EXPECT_EQ(md5Of(readFile("res/y/tile.png")), md5Of(c));
    EXPECT_EQ(UpdaterBench::filesUnder("cache"), std::vector<std::string>());
    EXPECT_EQ(UpdaterBench::filesUnder("res"), std::vector<std::string>({"x/tile.png", "y/tile.png"}));
    EXPECT_EQ(updater->receivedBytes(), 800 + 70000 + 3000);
    EXPECT_EQ(paths(*files), std::vector<std::string>({"/a@0", "/b@0", "/c@0"}));
}

TEST_F(FlowTest, ProgramFilesUnderAFullUpdateEndInTheNoticeThenThreeWithTheRestartRecordsInOrder) {
    programVersion = 1.06f;
    const std::string client = bytesOf(4000, 'x');
    const std::string res = bytesOf(100, 'r');
    const std::string helper = bytesOf(2000, 'h');
    list({serve(*files, "client", "bin\\client.so", client, 2), serve(*files, "res", "res\\r.png", res, 1),
          serve(*files, "helper", "bin\\helper.so", helper, 2)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return shown(51); }));
    EXPECT_EQ(text(50), "\xb1\xbe\xb4\xce\xc9\xfd\xbc\xb6\xd0\xe8\xd2\xaa\xd6\xd8\xc6\xf0\xbf\xcd\xbb\xa7\xb6\xcb\xa3\xac"
                        "\xc9\xfd\xbc\xb6\xcd\xea\xb3\xc9\xbd\xab\xbb\xe1\xd7\xd4\xb6\xaf\xd4\xcb\xd0\xd0");
    EXPECT_FALSE(shown(39));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), 0);
    EXPECT_EQ(click(49), 3);

    std::vector<std::string> records;
    for (const DownloadRecord& r : updater->restartRecords()) records.push_back(r.temp + "," + r.dest);
    EXPECT_EQ(records, std::vector<std::string>({".\\cache\\client.so,bin\\client.so", ".\\cache\\helper.so,bin\\helper.so"}));
    EXPECT_EQ(md5Of(readFile("cache/client.so")), md5Of(client));
    EXPECT_EQ(md5Of(readFile("res/r.png")), md5Of(res));
    EXPECT_FALSE(UpdaterBench::exists("bin/client.so"));
}

TEST_F(FlowTest, ABrokenDownloadOffersRetryAndExitAndRetryResumesTheSameFile) {
    const std::string first = bytesOf(1500, '1');
    const std::string second = bytesOf(5000, '2');
    const std::string third = bytesOf(900, '3');
    HttpFileServer faulty;
    faulty.setFault(HttpFileServer::Fault::kCutAfter, 1200);
    list({serve(*files, "one", "d\\one.bin", first, 1), serve(faulty, "two", "d\\two.bin", second, 1),
          serve(*files, "three", "d\\three.bin", third, 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return shown(41); }));
    EXPECT_EQ(text(25), "\xcd\xf8\xc2\xe7\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xd6\xd8\xca\xd4");
    EXPECT_EQ(shownOf({25, 32, 39, 40, 41, 34, 35, 43}), std::vector<int>({25, 32, 40, 41}));
    EXPECT_TRUE(updater->paused());
    shot("update_error_broken_download");
    ASSERT_EQ(updater->report().files.size(), 2u);

    faulty.setFault(HttpFileServer::Fault::kNone);
    click(41);
    EXPECT_FALSE(updater->paused());
    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(paths(*files), std::vector<std::string>({"/one@0", "/three@0"}));
    EXPECT_EQ(paths(faulty), std::vector<std::string>({"/two@0", "/two@1200"}));
    EXPECT_EQ(md5Of(readFile("d/two.bin")), md5Of(second));
    EXPECT_EQ(md5Of(readFile("d/one.bin")), md5Of(first));
}

TEST_F(FlowTest, ExitOnTheErrorPageEndsWithTwo) {
    HttpFileServer faulty;
    faulty.setFault(HttpFileServer::Fault::kStatus, 404);
    list({serve(faulty, "gone", "d\\gone.bin", "0123456789", 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return shown(40); }));
    EXPECT_EQ(click(40), 2);
}

TEST_F(FlowTest, CancelThenResumeContinuesTheSameFileFromItsSavedPart) {
    const std::string big = bytesOf(20000, 'B');
    HttpFileServer stalling;
    stalling.setFault(HttpFileServer::Fault::kStall, 4000);
    list({serve(stalling, "big", "d\\big.bin", big, 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return updater->receivedBytes() == 4000; }));
    frame(60.0);  // the progress text and bar refresh after 50 ms
    EXPECT_EQ(text(35), "3.91 KB/ 19.53 KB");
    shot("update_download_page");
    EXPECT_EQ(text(34), kUpdatingPrefix + "big.bin");
    // The bar at a fifth: its front picture over a fifth of it, its back over the rest.
    const int area = 300 * 32;
    Korrin::G_View* bar = view(43);
    const int front = UpdaterBench::pixelsNear(*gl, bar, UpdaterBench::pictureColour("downLoadProcess_front.png"));
    const int back = UpdaterBench::pixelsNear(*gl, bar, UpdaterBench::pictureColour("downLoadProcess_back.png"));
    EXPECT_NEAR(front, area / 5, area / 25);
    EXPECT_NEAR(back, area * 4 / 5, area / 25);
    // The texts in the built-in fonts: black glyphs for the file, grey ones for the sizes.
    EXPECT_GT(UpdaterBench::pixelsNear(*gl, view(34), {0, 0, 0, 255}, 40), 20);
    EXPECT_GT(UpdaterBench::pixelsNear(*gl, view(35), {77, 77, 77, 255}, 40), 20);

    click(39);
    EXPECT_TRUE(shown(44));
    shot("update_dialog_cancel");
    stalling.setFault(HttpFileServer::Fault::kNone);
    click(46);
    EXPECT_FALSE(shown(44));
    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(paths(stalling), std::vector<std::string>({"/big@0", "/big@4000"}));
    EXPECT_EQ(md5Of(readFile("d/big.bin")), md5Of(big));
}

TEST_F(FlowTest, CancelConfirmThenDownloadFetchesTheRemainingFilesWithoutRebuildingTheList) {
    const std::string first = bytesOf(1000, 'f');
    const std::string big = bytesOf(20000, 'B');
    HttpFileServer stalling;
    stalling.setFault(HttpFileServer::Fault::kStall, 3000);
    list({serve(*files, "first", "d\\first.bin", first, 1), serve(stalling, "big", "d\\big.bin", big, 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return updater->receivedBytes() == 4000; }));
    click(39);
    ASSERT_TRUE(shown(44));
    click(47);
    EXPECT_EQ(shownOf({29, 30, 32, 44, 48}), std::vector<int>({30, 48}));
    frame();
    EXPECT_EQ(shownOf({29, 30, 32, 44, 48}), std::vector<int>({30, 48}));
    const std::list<DownloadRecord>* before = &updater->downloadList();
    ASSERT_EQ(before->size(), 2u);
    const std::string firstTemp = before->front().temp;

    stalling.setFault(HttpFileServer::Fault::kNone);
    click(37);
    EXPECT_EQ(updater->downloadList().size(), 2u);
    EXPECT_EQ(updater->downloadList().front().temp, firstTemp);
    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(paths(*files), std::vector<std::string>({"/first@0"}));
    EXPECT_EQ(paths(stalling), std::vector<std::string>({"/big@0", "/big@3000"}));
    EXPECT_EQ(md5Of(readFile("d/big.bin")), md5Of(big));
}

TEST_F(FlowTest, AFileThatCompletesUnderTheCancelDialogStartsNoNextFileBeforeResume) {
    const std::string big = bytesOf(20000, 'B');
    const std::string next = bytesOf(500, 'n');
    HttpFileServer stalling;
    stalling.setFault(HttpFileServer::Fault::kStall, 3000);
    list({serve(stalling, "big", "d\\big.bin", big, 1), serve(*files, "next", "d\\next.bin", next, 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return updater->receivedBytes() == 3000; }));
    click(39);
    ASSERT_TRUE(shown(44));
    // The download thread's last callback lands while the player decides.
    updater->onCompleted();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(frame(), 0);
    EXPECT_TRUE(shown(44));
    EXPECT_TRUE(files->requests().empty());
    EXPECT_EQ(updater->getUpdaterPhraseEntering(), UPDATER_PHRASE_NONE);
    // Resuming goes on with the next file.
    click(46);
    ASSERT_TRUE(framesUntil([&] { return !files->requests().empty(); }));
    EXPECT_EQ(paths(*files), std::vector<std::string>({"/next@0"}));
    EXPECT_EQ(text(34), kUpdatingPrefix + "next.bin");
}

// The size line names the file being fetched: its own count from the start,
// never the count the file before ended with, though a refresh comes before
// its first bytes.
TEST_F(FlowTest, TheSizeLineOfTheNextFileStartsFromItsOwnSize) {
    HttpFileServer stalling;
    stalling.setFault(HttpFileServer::Fault::kStall, 0);
    list({serve(*files, "small", "d\\small.exe", bytesOf(22, 's'), 1),
          serve(stalling, "big", "d\\big.bin", bytesOf(20000, 'B'), 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    EXPECT_EQ(text(35), "0.00 B/ 22.00 B");
    ASSERT_TRUE(framesUntil([&] { return text(34) == kUpdatingPrefix + "big.bin"; }, 60.0));
    EXPECT_EQ(text(35), "0.00 KB/ 19.53 KB");
    frame(60.0);
    EXPECT_EQ(text(35), "0.00 KB/ 19.53 KB");
}

// A last file that arrives between two refreshes still ends its line whole.
TEST_F(FlowTest, TheSizeLineOfTheLastFileEndsWhole) {
    list({serve(*files, "small", "d\\small.exe", bytesOf(22, 's'), 1),
          serve(*files, "last", "d\\last.bin", bytesOf(3000, 'L'), 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    // Frames of no time: the timed refresh never runs.
    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }, 0.0));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(text(34), kUpdatingPrefix + "last.bin");
    EXPECT_EQ(text(35), "2.93 KB/ 2.93 KB");
}

TEST_F(FlowTest, AFailedCopyKeepsTheDownloadAndFailsTheVerification) {
    const std::string body = bytesOf(700, 'k');
    // A folder stands where the file goes.
    ASSERT_TRUE(UpdaterBench::writeFile("res/blocked.png/inside", "x"));
    list({serve(*files, "k", "res\\blocked.png", body, 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return shown(52); }));
    EXPECT_EQ(lastResult, 0);
    EXPECT_EQ(readFile("cache/blocked.png.bk"), body);
    EXPECT_EQ(readFile("res/blocked.png/inside"), "x");
}

TEST_F(FlowTest, AFailedVerificationShowsTheCoverChecksAgainAndTheNextDownloadFetchesAgain) {
    const std::string good = bytesOf(600, 'g');
    Listed l = serve(*files, "f", "d\\f.bin", "not what was listed", 1);
    l.md5 = md5Of(good);
    l.size = 600;
    l.digest = ReleaseList::bytesDigest(good);
    list({l});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return shown(52); }));
    EXPECT_FALSE(UpdaterBench::exists("d/f.bin"));
    EXPECT_TRUE(updater->downloadList().empty());
    // The check runs again and offers the file again.
    ASSERT_TRUE(framesUntil([&] { return checks() == 2 && shown(30) && updater->getUpdaterPhraseNow() == 3; }));
    files->addFile("f", good);
    click(37);
    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(paths(*files), std::vector<std::string>({"/f@0", "/f@0"}));
    EXPECT_EQ(readFile("d/f.bin"), good);
}

TEST_F(FlowTest, AMissingConfigShowsTheDamagedNoticeWhoseOkExitsWithTwo) {
    build();
    EXPECT_EQ(frame(), 0);
    EXPECT_TRUE(shown(51));
    EXPECT_NE(text(50).find(Updater::kSiteAddress), std::string::npos);
    EXPECT_EQ(updater->getUpdaterPhraseEntering(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), 0);
    EXPECT_EQ(click(49), 2);
    EXPECT_EQ(checks(), 0);
}

TEST_F(FlowTest, AnUnreachableUpdateServerShowsTheCheckErrorThenPlays) {
    uint16_t closedPort = 0;
    {
        HttpFileServer gone;
        closedPort = gone.port();
    }
    writeConfig("http://127.0.0.1:" + std::to_string(closedPort) + "/update");
    build();
    EXPECT_TRUE(checkErrorShownBeforeTheEnd());
    EXPECT_EQ(lastResult, 1);
}

TEST_F(FlowTest, ACutCheckReplyShowsTheCheckErrorThenPlays) {
    // The reply stops inside its second listed file.
    HttpFileServer unused;
    list({serve(unused, "a", "res\\a.png", "aaaa", 1), serve(unused, "b", "res\\b.png", "bbbb", 1)});
    {
        std::lock_guard<std::mutex> hold(mLock);
        payloadCut = signedPayload().size() - 3;
    }
    writeConfig("http://127.0.0.1:" + std::to_string(game->port()) + "/update");
    build();
    EXPECT_TRUE(checkErrorShownBeforeTheEnd());
    EXPECT_EQ(checks(), 1);
    EXPECT_EQ(lastResult, 1);
    EXPECT_TRUE(unused.requests().empty());
}

TEST_F(FlowTest, AnUnresolvableHostShowsTheNetworkErrorThenPlays) {
    // A label longer than 63 characters is refused by the resolver itself,
    // before anything leaves the machine.
    writeConfig("http://" + std::string(70, 'a') + ".test/update");
    build();
    bool errorSeen = false;
    ASSERT_TRUE(framesUntil([&] {
        errorSeen = errorSeen || (shown(40) && shown(41) && text(25).find("\xcd\xf8\xc2\xe7\xc1\xac\xbd\xd3") == 0);
        return lastResult != 0;
    }));
    EXPECT_TRUE(errorSeen);
    EXPECT_EQ(lastResult, 1);
}

}  // namespace

namespace {

using TestSupport::TestPublisher;

// The development server's offer, as a host could serve it: only the one
// the trusted publisher signed is shown; every other is refused before it
// shows, with one log line, nothing written in the program folder, and the
// game goes on to its login. A folder changed while the server runs is
// offered as it then is, signed again.
class ServedOfferTest : public UpdaterBench::Bench {
protected:
    void TearDown() override {
        Bench::TearDown();
        if (server) {
            server->signal(SIGTERM);
            server->wait(TestSupport::kHoldBackMs);
        }
        TestPublisher::trustNone();
    }

    // Starts the server offering `offer`'s files, signed with `key` (none:
    // unsigned); the port, or 0 when it did not start.
    int startServer(const std::string& key) {
        std::vector<std::string> args = {"--world", serverDir.file("world.sqlite"), "--speed", "0.001",
                                         "--offer-update", serverDir.file("offer")};
        if (!key.empty()) args.insert(args.end(), {"--update-key", key});
        server = std::make_unique<TestSupport::ChildProcess>(ZORVO_DEV_SERVER, args, std::vector<std::string>{},
                                                             serverDir.file("server.log"));
        int port = 0;
        TestSupport::waitUntil([&] {
            const std::string out = server->output();
            const std::size_t at = out.find("port ");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos) port = std::atoi(out.c_str() + at + 5);
            return port != 0 || !server->running();
        });
        return port;
    }

    TestSupport::TempDir serverDir;
    std::unique_ptr<TestSupport::ChildProcess> server;
};

TEST_F(ServedOfferTest, OnlyTheTrustedPublishersOfferShowsAndEveryOtherEndsAtTheLogin) {
    TestPublisher trusted;
    TestPublisher stranger;
    ASSERT_TRUE(trusted.writeSecretKey(serverDir.file("trusted.key")));
    ASSERT_TRUE(stranger.writeSecretKey(serverDir.file("stranger.key")));
    const std::string notice(3000, 'n');
    struct Case {
        const char* name;
        const char* key;                 // the key the server signs with; "" unsigned
        std::string extraFile;           // one more offered file
        std::function<void()> afterStart;  // a change of the folder once the server serves it
        const char* logged;              // the refusal's line; nullptr: the offer shows
    };
    const std::string offer = serverDir.file("offer");
    const Case cases[] = {
        {"signed by the publisher", "trusted.key", "", nullptr, nullptr},
        {"unsigned", "", "", nullptr, "offered update refused: the list carries no signature"},
        {"another key", "stranger.key", "", nullptr, "offered update refused: the signature is not the publisher's"},
        {"changed bytes, signed again", "trusted.key", "",
         [&] { UpdaterBench::writeFile(offer + "/notice.dat", std::string(3000, 'x')); }, nullptr},
        {"a longer file, signed again", "trusted.key", "",
         [&] { UpdaterBench::writeFile(offer + "/notice.dat", notice + "more"); }, nullptr},
        {"a listed config.ini", "trusted.key", "config.ini", nullptr,
         "offered update refused: it lists config.ini, which only the launcher writes"},
        {"a file of the signed release taken away, signed again", "trusted.key", "ZorvoHelper.exe",
         [&] { std::filesystem::remove(offer + "/ZorvoHelper.exe"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(offer);
        ASSERT_TRUE(UpdaterBench::writeFile(offer + "/notice.dat", notice));
        if (!c.extraFile.empty()) ASSERT_TRUE(UpdaterBench::writeFile(offer + "/" + c.extraFile, "[zorvo]\n"));
        trusted.trust();
        const int port = startServer(*c.key ? serverDir.file(c.key) : "");
        ASSERT_NE(port, 0) << server->output();
        if (c.afterStart) {
            c.afterStart();
            ASSERT_TRUE(TestSupport::waitUntil([&] {
                return server->output().find("update offer made again") != std::string::npos;
            })) << server->output();
        }

        writeConfig("http://127.0.0.1:" + std::to_string(port) + "/update");
        const std::vector<std::string> before = UpdaterBench::filesUnder(".");
        TestSupport::CaptureStdout log;
        build();
        bool offerShown = false;
        ASSERT_TRUE(framesUntil([&] {
            offerShown = offerShown || shown(30);
            return offerShown || lastResult != 0;
        }));
        const std::string text = log.finish();
        if (!c.logged) {
            EXPECT_TRUE(offerShown);
            EXPECT_NE(text.find("SignedOffer: offered update 1.06 signed by the publisher"), std::string::npos) << text;
        } else {
            EXPECT_FALSE(offerShown);
            EXPECT_EQ(lastResult, 1);
            EXPECT_NE(text.find(std::string("SignedOffer: ") + c.logged), std::string::npos) << text;
            EXPECT_EQ(UpdaterBench::filesUnder("."), before);
        }
        destroy();
        server->signal(SIGTERM);
        EXPECT_EQ(server->wait(TestSupport::kHoldBackMs), 0);
        server.reset();
    }
}

// A key file that is missing or holds no key: the server does not serve an
// offer it cannot sign.
TEST_F(ServedOfferTest, AServerWhoseKeyCannotBeReadDoesNotStart) {
    ASSERT_TRUE(UpdaterBench::writeFile(serverDir.file("offer/notice.dat"), "notice"));
    ASSERT_TRUE(UpdaterBench::writeFile(serverDir.file("not-a.key"), "0123\n"));
    for (const char* key : {"missing.key", "not-a.key"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(startServer(serverDir.file(key)), 0);
        EXPECT_EQ(server->wait(TestSupport::kHoldBackMs), 1);
        EXPECT_NE(server->output().find("zorvo_dev_server: cannot sign the update offer"), std::string::npos)
            << server->output();
        server.reset();
    }
}

// A host may hand out a longer file than the list it lists and signs: the
// download stops at the reply's head, and nothing reaches its place.
// What a signed update installs is recorded with the release it came from;
// from then on no signed list older than that release is taken, so a host
// cannot roll the installed files back to an older signed release.
TEST_F(FlowTest, AnInstalledReleaseIsRecordedAndNoOlderListIsTakenAfterIt) {
    programVersion = 1.06f;
    const std::string fresh = bytesOf(600, 'f');
    list({serve(*files, "fresh", "res\\tile.png", fresh, 1)});
    checkAndWait([&] { return shown(30); });
    click(37);
    ASSERT_TRUE(framesUntil([&] { return lastResult != 0; }));
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(readFile("res/tile.png"), fresh);
    EXPECT_EQ(readFile(".signed-installs"), "release 1.06\n" + ReleaseList::bytesDigest(fresh) + " res/tile.png\n");
    destroy();
    lastResult = 0;

    // The release before it, signed as well, with the files it had.
    {
        std::lock_guard<std::mutex> hold(mLock);
        programVersion = 1.05f;
    }
    const std::string old = bytesOf(500, 'o');
    list({serve(*files, "old", "res\\tile.png", old, 1)});
    TestSupport::CaptureStdout log;
    bool choiceSeen = false;
    checkAndWait([&] {
        choiceSeen = choiceSeen || shown(30);
        return lastResult != 0;
    });
    const std::string text = log.finish();
    EXPECT_EQ(lastResult, 1);
    EXPECT_FALSE(choiceSeen);
    EXPECT_NE(text.find("offered update refused: the signed version 1.05 is older than the release installed (1.06)"),
              std::string::npos)
        << text;
    EXPECT_EQ(readFile("res/tile.png"), fresh);
    EXPECT_EQ(paths(*files), std::vector<std::string>({"/fresh@0"}));
}

TEST_F(FlowTest, ADownloadLongerThanItsSignedSizeIsRefusedAndNothingIsInstalled) {
    const std::string signedBytes = bytesOf(600, 's');
    Listed l = serve(*files, "f", "d\\f.bin", signedBytes + "and a tail the publisher never signed", 1);
    l.md5 = md5Of(signedBytes);
    l.size = 600;
    l.digest = ReleaseList::bytesDigest(signedBytes);
    list({l});
    checkAndWait([&] { return shown(30); });
    TestSupport::CaptureStdout log;
    click(37);
    ASSERT_TRUE(framesUntil([&] { return shown(41); }));
    EXPECT_NE(log.finish().find("longer than the 600 signed: refused"), std::string::npos);
    EXPECT_FALSE(UpdaterBench::exists("d/f.bin"));
    EXPECT_LE(readFile("cache/f.bin.bk").size(), 600u);
}

}  // namespace
