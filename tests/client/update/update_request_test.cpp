/*
 * Runs whole downloads against a local HTTP server that can be told to misbehave. A URL and a
 * target go to the protocol client, whose download thread writes the part file and a ".cah"
 * profile beside the cache and reports to a recording screen. The tests then compare three things:
 * the requests the server saw, the ends the screen counted, and the files on disk. What ties them
 * together is the profile's Range, the number of bytes that may be relied on when a later request
 * resumes. A fault has to be set before the download it is meant for.
 */
#include "client/update/update_request.h"

#include "client/net/farm_protocol.h"
#include "client/net/profile_store.h"
#include "client/net/socket_client.h"
#include "client/update/version_file.h"
#include "protocol/md5.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/file_bytes.h"
#include "tests/support/http_file_server.h"
#include "tests/support/rename_watch.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater_stand_in.h"
#include "tests/support/working_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fault = TestSupport::HttpFileServer::Fault;
using Korrin::GFarmProtocol;
using Korrin::GUpdateRequest;
using Korrin::ProfileStore;

using TestSupport::readFileBytes;
using TestSupport::writeFileBytes;

std::string readFile(const std::string& path) { return readFileBytes(path); }
void writeFile(const std::string& path, const std::string& bytes) { writeFileBytes(path, bytes); }
std::string md5Of(const std::string& bytes) { return TestSupport::md5Hex(bytes); }
std::string digestOf(const std::string& bytes) { return TestSupport::sizeAndMd5(bytes); }
std::string fileOf(std::size_t size, unsigned seed = 7) { return TestSupport::patternedBytes(size, seed); }

// Serves both to plant a profile and to state the expected one, so tabs, order and line ends must
// match what the client writes. The version is text so that a test can give values such as
// "1.049990" exactly.
std::string profileText(const std::string& version, const std::string& url, const std::string& path,
                        long long size, long long range) {
    return "[Update]\nversion\t= " + version + "\nurl\t= " + url + "\npath\t= " + path + "\nsize\t= " +
           std::to_string(size) + "\nRange\t= " + std::to_string(range) + "\n";
}

// A working folder with a file server, the download thread of a protocol
// client and the recording stand-in of the update screen.
class DownloadTest : public ::testing::Test {
protected:
    // Short waits keep a hanging transfer from holding up the run; the destructor sets longer ones
    // again, since the setting is not tied to this fixture's objects.
    DownloadTest() : mWork(mDir.path()) { Korrin::setNetTimeouts(5000, 5000); }
    ~DownloadTest() override { Korrin::setNetTimeouts(30000, 30000); }

    std::string local(const std::string& relative) const { return mDir.file(relative); }

    // Queues one download and waits for its end; false when it was refused.
    bool download(const std::string& name, const std::string& target, float version = 1.05f) {
        // Completions and errors both count as an end, and both add up over the test, so the wait
        // is for one more than there were.
        const int before = mScreen.completions() + static_cast<int>(mScreen.errors().size());
        if (!mProtocol.UpdateRes(mServer.url(name).c_str(), target.c_str(), version)) return false;
        // A fatal assertion cannot be used in a function that returns bool. After a failed wait
        // the stop and start below still run, so the next download finds a fresh thread.
        EXPECT_TRUE(mScreen.waitForEnds(before + 1));
        // Joining the download thread waits for the request's deletion,
        // which saves its profile.
        mProtocol.stopUpdate();
        mProtocol.startUpdate();
        return true;
    }

    // mWork is built from mDir's path and so must follow it. mProtocol comes last and is destroyed
    // first, while the screen and server it deals with still exist.
    TestSupport::TempDir mDir;
    TestSupport::ScopedWorkingDir mWork;
    TestSupport::HttpFileServer mServer;
    TestSupport::RecordingUpdaterStandIn mScreen;
    GFarmProtocol mProtocol;
};

TEST_F(DownloadTest, AFreshDownloadSendsTheExactRequestAndWritesItsProfileOnce) {
    const std::string content = fileOf(20000);
    mServer.addFile("res/grass.png", content);
    // None of the target's folders exist yet; the client has to make them all.
    ASSERT_TRUE(download("res/grass.png", ".\\cache\\deep\\er\\grass.png.bk"));
    ASSERT_EQ(mServer.requests().size(), 1u);
    EXPECT_EQ(mServer.requests()[0].text, "GET /res/grass.png HTTP/1.1\r\nContent-Type:text/html,*/*\r\n"
                                          "Range:byte=0-\r\nConnection:Keep-Alive\r\nHost:127.0.0.1:" +
                                              std::to_string(mServer.port()) + "\r\n\r\n");
    EXPECT_EQ(digestOf(readFile(local("cache/deep/er/grass.png.bk"))), digestOf(content));
    // The profile lies directly in the cache folder under the target's last component, not next to
    // the part in deep/er. Its path line keeps the target as it was given, backslashes included.
    EXPECT_EQ(readFile(local("cache/grass.png.bk.cah")),
              profileText("1.050000", mServer.url("res/grass.png"), ".\\cache\\deep\\er\\grass.png.bk", 20000,
                          20000));
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_TRUE(mScreen.errors().empty());
    const auto progress = mScreen.progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().current, 20000);
    EXPECT_EQ(progress.back().total, 20000);
    EXPECT_EQ(mScreen.bytesReported(), 20000);
    EXPECT_TRUE(VersionFile::getInstance()->performCheckingFileMd5(".\\cache\\deep\\er\\grass.png.bk",
                                                                   md5Of(content).c_str()));
    // The test deletes the shared object itself, so nothing it holds is carried into the next
    // test.
    delete VersionFile::getInstance();
}

TEST_F(DownloadTest, TheFileAndItsProfileAreWholeWhenCompletionIsAnnounced) {
    // The screen installs the file and removes its profile as soon as it
    // hears of the completion, while the download thread is still running.
    const std::string content = fileOf(70001);
    mServer.addFile("cow.md2", content);
    std::string fileSeen;
    std::string profileSeen;
    // The callback only takes copies at the moment of the announcement. They are compared after
    // download() has joined the thread, because by then a late write would have hidden itself in
    // the files.
    mScreen.setOnEnd([&] {
        fileSeen = digestOf(readFile(local("cache/cow.md2.bk")));
        profileSeen = readFile(local("cache/cow.md2.bk.cah"));
    });
    ASSERT_TRUE(download("cow.md2", ".\\cache\\cow.md2.bk"));
    EXPECT_EQ(fileSeen, digestOf(content));
    EXPECT_EQ(profileSeen, profileText("1.050000", mServer.url("cow.md2"), ".\\cache\\cow.md2.bk", 70001, 70001));
}

TEST_F(DownloadTest, ACutTransferHasItsPartAndProfileOnDiskWhenTheErrorIsAnnounced) {
    // The screen's retry starts a new request at once: it must find them.
    const std::string content = fileOf(70001);
    mServer.addFile("cut.png", content);
    mServer.setFault(Fault::kCutAfter, 50000);
    std::string partSeen;
    std::string rangeSeen;
    mScreen.setOnEnd([&] {
        partSeen = digestOf(readFile(local("cache/cut.png.bk")));
        const std::string profile = readFile(local("cache/cut.png.bk.cah"));
        const std::size_t range = profile.find("Range");
        // Range is the profile's last line, so the rest of the text from there is that line alone.
        // The other value makes a missing profile show up by name in the failure.
        rangeSeen = range == std::string::npos ? "no profile" : profile.substr(range);
    });
    ASSERT_TRUE(download("cut.png", ".\\cache\\cut.png.bk"));
    EXPECT_EQ(mScreen.errors(), std::vector<int>{GUpdateRequest::kDownloadError});
    EXPECT_EQ(partSeen, digestOf(content.substr(0, 50000)));
    // 50000 of 70001 bytes came before the cut, and the saved Range must say just that for the
    // retry to go on at the right byte.
    EXPECT_EQ(rangeSeen, "Range\t= 50000\n");
}

TEST_F(DownloadTest, OnlyAPartItsProfileVouchesForIsContinued) {
    const std::string content = fileOf(5000);
    mServer.addFile("a.png", content);
    const std::string url = mServer.url("a.png");
    const std::string target = ".\\cache\\a.png.bk";
    // The letters differ from the served file, so the finished file shows whether the old part was
    // kept or fetched again.
    const std::string garbage(1200, 'Z');  // continued parts show as this prefix
    struct Case {
        const char* what;
        std::string profile;  // empty: none
        std::size_t partBytes;
        long long expectedRange;
    };
    // A part is continued only if version and URL agree, Range lies below size, and the file holds
    // at least Range bytes. The version 1.049990 is 0.00001 away from 1.05 and still agrees;
    // 1.040000 does not. A file longer than Range is cut back, so 1200 bytes with a Range of 1000
    // go on from 1000.
    const Case cases[] = {
        {"same version, Range below size, file of Range bytes", profileText("1.050000", url, target, 5000, 1000), 1000,
         1000},
        {"version within 0.0001", profileText("1.049990", url, target, 5000, 1000), 1000, 1000},
        {"file one byte short", profileText("1.050000", url, target, 5000, 1000), 999, 0},
        // Bytes past "Range" arrived after the last save: they go, the rest is continued.
        {"file one byte long", profileText("1.050000", url, target, 5000, 1000), 1001, 1000},
        {"file far longer", profileText("1.050000", url, target, 5000, 1000), 1200, 1000},
        {"Range equal to size", profileText("1.050000", url, target, 1000, 1000), 1000, 0},
        {"Range past size", profileText("1.050000", url, target, 900, 1000), 1000, 0},
        {"other version", profileText("1.040000", url, target, 5000, 1000), 1000, 0},
        {"other URL", profileText("1.050000", url + "x", target, 5000, 1000), 1000, 0},
        {"no profile", "", 1000, 0},
        {"malformed profile", "\x01\x02garbage\n[\n=\nRange=abc\n", 1000, 0},
        {"negative numbers", profileText("1.050000", url, target, -1, 1000), 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(local("cache"));
        writeFile(local("cache/a.png.bk"), garbage.substr(0, c.partBytes));
        if (!c.profile.empty()) writeFile(local("cache/a.png.bk.cah"), c.profile);
        const std::size_t before = mServer.requests().size();
        ASSERT_TRUE(download("a.png", target));
        // Exactly one request per download: the client neither probes first nor tries again by
        // itself.
        ASSERT_EQ(mServer.requests().size(), before + 1);
        EXPECT_EQ(mServer.requests().back().range, c.expectedRange);
        // For a Range of 1000 the result is 1000 letters Z and then the served bytes from 1000 on.
        // For 0 no Z may be left.
        const std::string expected =
            c.expectedRange > 0 ? garbage.substr(0, static_cast<std::size_t>(c.expectedRange)) +
                                      content.substr(static_cast<std::size_t>(c.expectedRange))
                                : content;
        EXPECT_EQ(digestOf(readFile(local("cache/a.png.bk"))), digestOf(expected));
        EXPECT_NE(readFile(local("cache/a.png.bk.cah")).find("size\t= 5000\nRange\t= 5000\n"), std::string::npos);
    }
}

TEST_F(DownloadTest, AHeaderSplitAtAnyByteStillPutsTheBodyInPlace) {
    const std::string content = fileOf(3000);
    mServer.addFile("b.png", content);
    // Running past the header's end also covers splits that fall inside the body. A split between
    // any two bytes must neither lose body bytes nor let header bytes into the file.
    for (int at = 1; at < 110; ++at) {  // the header is about 100 bytes
        SCOPED_TRACE(at);
        mServer.setFault(Fault::kSplitHeader, at);
        ASSERT_TRUE(download("b.png", ".\\cache\\b.png.bk"));
        // Without its profile the finished file vouches for nothing, so the next round starts from
        // byte 0.
        std::filesystem::remove(local("cache/b.png.bk.cah"));
        // Fatal, so the first bad split stops the loop and its position is the one shown in the
        // trace.
        ASSERT_EQ(digestOf(readFile(local("cache/b.png.bk"))), digestOf(content));
    }
    EXPECT_TRUE(mScreen.errors().empty());
}

}  // namespace

namespace {

// The part before the fault: a download cut after 1000 of 5000 bytes.
class FaultTest : public DownloadTest {
protected:
    // Every test of this fixture therefore begins with one error on the screen, one request at the
    // server, and 1000 bytes on disk with a saved Range of 1000. Counts in the tests include
    // these.
    FaultTest() : mContent(fileOf(5000)) {
        mServer.addFile("c.png", mContent);
        mServer.setFault(Fault::kCutAfter, 1000);
        download("c.png", kTarget);
        mServer.setFault(Fault::kNone);
    }

    std::string part() const { return readFile(local("cache/c.png.bk")); }
    // Reads the Range through the client's own profile reader instead of searching the text. The
    // number is taken out before the store is released.
    int savedRange(const std::string& name = "c.png.bk") const {
        ProfileStore* store = ProfileStore::loadFile(local("cache/" + name + ".cah").c_str());
        const int range = ProfileStore::getInt(store, "Range");
        ProfileStore::release(store);
        return range;
    }

    static constexpr const char* kTarget = ".\\cache\\c.png.bk";
    const std::string mContent;
};

TEST_F(FaultTest, ACutTransferIsResumedFromItsSavedRangeToTheServersDigest) {
    // The 6 is GUpdateRequest::kDownloadError, the code a cut transfer ends with.
    EXPECT_EQ(mScreen.errors(), std::vector<int>{6});
    EXPECT_EQ(digestOf(part()), digestOf(mContent.substr(0, 1000)));
    EXPECT_EQ(savedRange(), 1000);
    // The part alone must fail the check, or an unfinished file could pass for an installed one.
    EXPECT_FALSE(VersionFile::getInstance()->performCheckingFileMd5(kTarget, md5Of(mContent).c_str()));

    ASSERT_TRUE(download("c.png", kTarget));
    EXPECT_EQ(mServer.requests().back().range, 1000);
    EXPECT_EQ(mScreen.completions(), 1);
    // The digest covers the whole file, so it also proves the join at byte 1000: a byte doubled or
    // lost there would change it.
    EXPECT_TRUE(VersionFile::getInstance()->performCheckingFileMd5(kTarget, md5Of(mContent).c_str()));
    delete VersionFile::getInstance();
}

TEST_F(FaultTest, BadRepliesWriteNothingPastWhatTheyMayAndEndInOneError) {
    struct Case {
        Fault fault;
        long long count;
        std::size_t partAfter;  // bytes of the file afterwards
        bool atMost;            // how the reads fall decides; never more
    };
    // A bad status or an unreadable length leaves the 1000 bytes alone. A body 10 bytes short
    // leaves 5000 - 10 = 4990. A body 10 bytes too long may fill the file up to 4999 at most, so
    // that it is never whole after an error.
    const Case cases[] = {
        {Fault::kStatus, 404, 1000, false},
        {Fault::kStatus, 500, 1000, false},
        {Fault::kLowerCaseLength, 0, 1000, false},
        {Fault::kLongBody, 10, 4999, true},
        {Fault::kShortBody, 10, 4990, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // The case before may have lengthened the part and moved its Range, so both files are put
        // back to the same start.
        writeFile(local("cache/c.png.bk"), mContent.substr(0, 1000));
        writeFile(local("cache/c.png.bk.cah"),
                  profileText("1.050000", mServer.url("c.png"), kTarget, 5000, 1000));
        const std::size_t errorsBefore = mScreen.errors().size();
        mServer.setFault(c.fault, c.count);
        ASSERT_TRUE(download("c.png", kTarget));
        EXPECT_EQ(mServer.requests().back().range, 1000);
        EXPECT_EQ(mScreen.errors().size(), errorsBefore + 1);
        EXPECT_EQ(mScreen.errors().back(), 6);
        const std::string written = part();
        if (c.atMost)
            EXPECT_LE(written.size(), c.partAfter);
        else
            EXPECT_EQ(written.size(), c.partAfter);
        // Whatever was written must still be the beginning of the served file, and the saved Range
        // must cover exactly those bytes, so that each of these errors can be resumed from.
        EXPECT_EQ(digestOf(written), digestOf(mContent.substr(0, written.size())));
        EXPECT_EQ(savedRange(), static_cast<int>(written.size()));
    }
    EXPECT_EQ(mScreen.completions(), 0);
}

TEST_F(FaultTest, AWholeFileSentForARangeReplacesThePart) {
    // Same length as before, so the profile still vouches for it and the client asks from 1000,
    // but with other bytes: appending the reply, or keeping any of the part, would change the
    // digest.
    writeFile(local("cache/c.png.bk"), std::string(1000, 'Z'));
    mServer.setFault(Fault::kIgnoreRange);
    ASSERT_TRUE(download("c.png", kTarget));
    EXPECT_EQ(mServer.requests().back().range, 1000);
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_EQ(digestOf(part()), digestOf(mContent));
    // The count has to start over from 0 along with the file; carrying on from 1000 would give
    // 6000.
    EXPECT_EQ(savedRange(), 5000);
}

TEST_F(FaultTest, AStalledTransferTimesOutOrIsCancelledKeepingItsPart) {
    Korrin::setNetTimeouts(5000, 300);
    // The server sends 1500 bytes of the body and then goes silent. Added to the part of 1000 that
    // makes the 2500 expected below.
    mServer.setFault(Fault::kStall, 1500);
    ASSERT_TRUE(download("c.png", kTarget));
    // The first 6 is from the fixture's cut download, the second from this time-out.
    EXPECT_EQ(mScreen.errors(), (std::vector<int>{6, 6}));
    EXPECT_EQ(digestOf(part()), digestOf(mContent.substr(0, 2500)));
    EXPECT_EQ(savedRange(), 2500);

    // Stopping the downloads cancels the one in flight without an error; its
    // profile is written when it goes, not while it runs.
    Korrin::setNetTimeouts(5000, 5000);
    // With no profile the next download starts from 0, and a profile seen later can only be the
    // one this run wrote.
    std::filesystem::remove(local("cache/c.png.bk.cah"));
    ASSERT_TRUE(mProtocol.UpdateRes(mServer.url("c.png").c_str(), kTarget, 1.05f));
    // The screen's byte count adds up over all downloads: 1000 from the fixture, 1500 from the
    // time-out, and another 1500 now. The longer per-read wait set above keeps this transfer alive
    // until it is stopped.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mScreen.bytesReported() >= 2500 + 1500; }));
    EXPECT_FALSE(std::filesystem::exists(local("cache/c.png.bk.cah")));
    mProtocol.stopUpdate();
    // Still the two earlier errors. Stopping reports neither an error nor a completion, so the
    // screen does not take a cancelled download for a failed one.
    EXPECT_EQ(mScreen.errors().size(), 2u);
    EXPECT_EQ(mScreen.completions(), 0);
    // This run began at 0, so its Range is 1500 and not 2500.
    EXPECT_EQ(savedRange(), 1500);
}

TEST_F(DownloadTest, AHeadWithoutABodyEndsAsATimeOutAfterOnePerReadWait) {
    // Downloads have no limit on their whole length; silence still ends them.
    Korrin::setNetTimeouts(5000, 1000);
    mServer.addFile("h.png", fileOf(5000));
    // With a count of 0 the header arrives complete and no byte of the body follows.
    mServer.setFault(Fault::kStall, 0);
    // The log has to be caught from before the download starts, and finished before the checks
    // that read it.
    TestSupport::CaptureStdout log;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(download("h.png", ".\\cache\\h.png.bk"));
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string text = log.finish();
    EXPECT_EQ(mScreen.errors(), std::vector<int>{GUpdateRequest::kDownloadError});
    // The screen gets the same code for a closed connection as for a time-out, so only the log
    // line shows that the wait ran out.
    EXPECT_NE(text.find("GSock: time expired"), std::string::npos) << text;
    EXPECT_GE(took, std::chrono::milliseconds(1000));
    EXPECT_LT(took, std::chrono::milliseconds(TestSupport::kHoldBackMs));
}

TEST_F(DownloadTest, AFastDownloadSavesItsProfileOnTimeNotPerMebibyte) {
    const std::string content = fileOf(16u << 20);
    mServer.addFile("f.pack", content);
    // Counts the renames that put a new profile in place, which stand for its saves. The watch
    // must be running before the download begins.
    TestSupport::RenameWatch renames(local("cache"), "f.pack.bk.cah");
    ASSERT_TRUE(renames.watching());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(download("f.pack", ".\\cache\\f.pack.bk"));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(mScreen.completions(), 1);
    EXPECT_EQ(digestOf(readFile(local("cache/f.pack.bk"))), digestOf(content));
    // One save a second while it runs, and the one at its end.
    EXPECT_LE(renames.count(), 1 + seconds) << seconds << " s";
}

TEST_F(DownloadTest, AnEmptyFileCompletesAtItsHeader) {
    Korrin::setNetTimeouts(5000, 2000);
    mServer.addFile("empty.png", "");
    // No read follows the header when the length is 0. A client that waited for one would hang for
    // the 2000 ms set above and end in an error.
    ASSERT_TRUE(download("empty.png", ".\\cache\\empty.png.bk"));
    EXPECT_EQ(mScreen.completions(), 1);
    EXPECT_TRUE(mScreen.errors().empty());
    // The file has to be made even though nothing is written to it, since the screen goes on to
    // install it.
    EXPECT_TRUE(std::filesystem::exists(local("cache/empty.png.bk")));
    EXPECT_EQ(readFile(local("cache/empty.png.bk")), "");
}

TEST_F(DownloadTest, EveryTruncatedReplyEndsInExactlyOneError) {
    const std::string content = fileOf(64);
    mServer.addFile("t.png", content);
    // A cut at 1048576 lies far past the end of this small reply, so this run shows that the same
    // fault setting lets a whole reply through.
    mServer.setFault(Fault::kCutReplyAt, 1 << 20);
    ASSERT_TRUE(download("t.png", ".\\cache\\t.png.bk"));
    ASSERT_EQ(mScreen.completions(), 1);
    // Only an upper bound, 150 + 64 = 214, because the header's exact length is not known here.
    // The loop ends earlier, at the first cut that spares the whole reply.
    const std::size_t whole = 150 + content.size();  // more than header and body
    for (std::size_t cut = 0; cut < whole; ++cut) {
        SCOPED_TRACE(cut);
        // Each cut must start from an empty cache; a part left by the cut before would be resumed
        // and change what the reply holds.
        std::filesystem::remove_all(local("cache"));
        mServer.setFault(Fault::kCutReplyAt, static_cast<long long>(cut));
        const std::size_t errorsBefore = mScreen.errors().size();
        const int completionsBefore = mScreen.completions();
        ASSERT_TRUE(download("t.png", ".\\cache\\t.png.bk"));
        if (mScreen.completions() > completionsBefore) {
            // The cut fell past the end of the reply: the whole file came.
            EXPECT_EQ(digestOf(readFile(local("cache/t.png.bk"))), digestOf(content));
            EXPECT_EQ(mScreen.errors().size(), errorsBefore);
            break;
        }
        EXPECT_EQ(mScreen.errors().size(), errorsBefore + 1);
        const std::string part = readFile(local("cache/t.png.bk"));
        // Cuts inside the header leave an empty part, which passes as a beginning of length 0.
        // Later cuts may leave any shorter beginning but no foreign bytes.
        EXPECT_EQ(digestOf(part), digestOf(content.substr(0, part.size())));
    }
}

// An installed game's program folder links to files that belong to root:
// a download replaces a link in its part's place by a file of its own, and
// a linked folder on the way refuses it; the link's target is never written.
TEST_F(DownloadTest, ADownloadNeverWritesThroughALink) {
    const std::string content = fileOf(5000);
    mServer.addFile("d.png", content);
    TestSupport::TempDir elsewhere;
    const struct {
        const char* name;
        const char* link;  // the folder's entry that leads elsewhere
        bool completes;
    } cases[] = {
        {"the part", "cache/d.png.bk", true},
        {"the cache folder", "cache", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a link itself and not what it leads to, so the link's target is
        // cleared in a step of its own.
        std::filesystem::remove_all(local("cache"));
        std::filesystem::remove_all(elsewhere.file("target"));
        const bool folderLink = std::string(c.link) == "cache";
        const std::string target = elsewhere.file("target");
        // For the linked folder the target is a folder with one file in it; for the linked part it
        // is a plain file, which a write through the link would overwrite.
        writeFile(folderLink ? target + "/kept" : target, "installed");
        std::filesystem::create_directories(std::filesystem::path(local(c.link)).parent_path());
        std::filesystem::create_symlink(target, local(c.link));
        const int completions = mScreen.completions();

        // A refused download is refused when it is asked for.
        EXPECT_EQ(download("d.png", ".\\cache\\d.png.bk"), c.completes);
        EXPECT_EQ(mScreen.completions() - completions, c.completes ? 1 : 0);
        EXPECT_EQ(readFile(folderLink ? target + "/kept" : target), "installed");
        if (folderLink)
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), std::filesystem::directory_iterator()), 1);
        if (c.completes) {
            // The entry must now be a regular file. If the link were still there, the digest below
            // would be read through it from the target.
            EXPECT_FALSE(std::filesystem::is_symlink(local("cache/d.png.bk")));
            EXPECT_EQ(digestOf(readFile(local("cache/d.png.bk"))), digestOf(content));
        }
    }
}

TEST_F(DownloadTest, UnusableURLsAndPathsQueueNothingAndTouchNothingOutside) {
    mServer.addFile("d.png", "data");
    const std::string good = mServer.url("d.png");
    struct Case {
        std::string url;
        std::string path;
    };
    // The URLs lack a host, a path or a usable port, have an overlong host, or contain a space and
    // line breaks that would add lines to the request. The targets climb out, are absolute, or
    // name no file.
    const Case cases[] = {
        {"", ".\\cache\\d.png.bk"},
        {"http://", ".\\cache\\d.png.bk"},
        {"http://127.0.0.1", ".\\cache\\d.png.bk"},
        {"http:///d.png", ".\\cache\\d.png.bk"},
        {"http://127.0.0.1:0/d.png", ".\\cache\\d.png.bk"},
        {"http://127.0.0.1:99999/d.png", ".\\cache\\d.png.bk"},
        {"http://127.0.0.1:/d.png", ".\\cache\\d.png.bk"},
        {good + " HTTP/1.0\r\nX:", ".\\cache\\d.png.bk"},
        {"http://" + std::string(260, 'h') + "/d.png", ".\\cache\\d.png.bk"},
        {good, "..\\outside\\d.png.bk"},
        {good, ".\\cache\\..\\..\\outside\\d.png.bk"},
        {good, mDir.path() + "/../outside/d.png.bk"},
        {good, ".\\cache\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.path);
        EXPECT_FALSE(mProtocol.UpdateRes(c.url.c_str(), c.path.c_str(), 1.05f));
    }
    // A refusal leaves nothing in the queue, so the request check below does not depend on the
    // download thread having had time to run.
    EXPECT_EQ(mProtocol.pendingDownloads(), 0u);
    EXPECT_TRUE(mServer.requests().empty());
    // The three outside targets all lead to this one folder beside the working folder, so a single
    // check covers them.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mDir.path()).parent_path() / "outside"));
}

}  // namespace

#include "tests/support/child_process.h"

namespace {

TEST_F(FaultTest, ADownloadKilledAtRandomPointsResumesFromWhatIsOnDisk) {
    // A file of many save steps, sent slowly enough (at most 8 KiB each 5 ms)
    // to be killed inside, four times over.
    const std::string big = fileOf(16 * 1024 * 1024 + 777, 11);
    // At 8 KiB each 5 ms the 16 MiB take 2048 steps, at least 10 s, which leaves room for four
    // runs that are each killed soon after a save. The odd 777 bytes keep the size off any round
    // boundary.
    mServer.addFile("k.png", big);
    mServer.setFault(Fault::kTrickle, 8 * 1024);
    const std::string part = local("cache/k.png.bk");
    const std::string target = ".\\cache\\k.png.bk";
    // A fixed seed gives the same series of delays on each run; the exact byte of the kill still
    // varies with timing.
    std::mt19937 random(47);
    uint64_t killedAt = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const std::size_t requests = mServer.requests().size();
        {
            // The download runs in a process of its own, so the kill ends it with no destructor
            // and no final save. Only what had already reached the disk is left.
            TestSupport::ChildProcess child(DOWNLOAD_CHILD_PATH, {mDir.path(), mServer.url("k.png"), target}, {},
                                            local("child.log"));
            ASSERT_TRUE(child.started());
            // The request is sent once the part has been cut back to its profile.
            TestSupport::waitUntil([&] { return !child.running() || mServer.requests().size() != requests; });
            // Past this run's first save, then anywhere up to the next one.
            TestSupport::waitUntil(
                [&] { return !child.running() || static_cast<uint64_t>(savedRange("k.png.bk")) > killedAt; });
            // The delay is shorter than the time between two saves, so the kill can fall anywhere
            // in that gap, when the file may hold more than its profile says.
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % GUpdateRequest::kSaveEveryMs));
            // A child that has already ended was not killed in mid-transfer, and the round would
            // prove nothing; its output tells why it ended.
            ASSERT_TRUE(child.running()) << child.output();
        }  // the destructor ends the child with SIGKILL
        ASSERT_EQ(mServer.requests().size(), requests + 1);
        // Each run starts from what the last one left on disk, never again from 0.
        const long long saved = savedRange("k.png.bk");
        // killedAt still holds the Range read after the previous kill, and the new request has to
        // ask for exactly that byte.
        EXPECT_EQ(mServer.requests().back().range, round == 0 ? 0 : static_cast<long long>(killedAt));
        const std::string onDisk = readFile(part);
        // The profile never claims bytes the file does not hold.
        ASSERT_LE(saved, static_cast<long long>(onDisk.size()));
        // Only the bytes up to the saved Range are compared. Those behind it came after the last
        // save and are cut off by the next run.
        EXPECT_EQ(digestOf(onDisk.substr(0, static_cast<std::size_t>(saved))),
                  digestOf(big.substr(0, static_cast<std::size_t>(saved))));
        // Each round has to get further than the last, otherwise repeated kills could keep a
        // download from ever finishing.
        EXPECT_GT(static_cast<uint64_t>(saved), killedAt);
        killedAt = static_cast<uint64_t>(saved);
    }

    mServer.setFault(Fault::kNone);
    // The last run uses the fixture's own client and no slowing, and picks up what the killed
    // processes left.
    ASSERT_TRUE(download("k.png", target));
    EXPECT_EQ(mServer.requests().back().range, static_cast<long long>(killedAt));
    // The MD5 over the whole file covers all four joins between the five runs.
    EXPECT_TRUE(VersionFile::getInstance()->performCheckingFileMd5(target.c_str(), md5Of(big).c_str()));
    delete VersionFile::getInstance();
}

}  // namespace
