// The update check's offer: made once from the folder, answered from what
// was made without a file read for a request, and made again (and signed
// again) when the folder changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "client/net/update_check_reply.h"
#include "protocol/commands.h"
#include "protocol/release_list.h"
#include "server/update_offer.h"
#include "server/world/bounds.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/log_lines.h"
#include "tests/support/test_publisher.h"
#include "tests/support/wait.h"

namespace {

using DevServer::UpdateOffer;
using ServerTest::RawClient;
using ServerTest::RawReply;

// A file as the update check lists it: path, size, MD5, type, address.
using Row = std::tuple<std::string, int, std::string, int, std::string>;

constexpr uint16_t kFilePort = 8080;

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class OfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        writeBytes(folder + "/notice.dat", std::string(3000, 'n'));
        writeBytes(folder + "/ZorvoHelper.exe", "#!/bin/sh\necho helper\n");
        ASSERT_TRUE(publisher.writeSecretKey(keyFile));
    }

    UpdateOffer::Settings settings(bool signedList) {
        UpdateOffer::Settings s;
        s.directory = folder;
        if (signedList) s.keyFile = keyFile;
        s.version = "1.06";
        s.log = [this](const std::string& line) {
            checkLeftOut(line);
            std::lock_guard<std::mutex> guard(mLogLock);
            mLog += line + "\n";
        };
        return s;
    }
    // The offer where the kernel cannot tell who has a file open for
    // writing (as on another's files), on the test's clock, which moves
    // only when the test moves it.
    UpdateOffer::Settings cannotTell(const std::string& directory) {
        UpdateOffer::Settings s = settings(true);
        s.directory = directory;
        s.writers = [](int) { return -1; };
        s.clockMs = [this] { return clockMs.load(); };
        return s;
    }
    std::string newFolder(const std::string& name) {
        const std::string at = dir.file(name);
        EXPECT_EQ(mkdir(at.c_str(), 0700), 0);
        return at;
    }
    // The last change of the file's bytes or inode, as the offer reads it.
    static int64_t changedMs(const std::string& path) {
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        const auto ms = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
        return std::max(ms(st.st_mtim), ms(st.st_ctim));
    }
    static int64_t wallClockMs() {
        using std::chrono::milliseconds;
        return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    // Waits for a making of the offer that began after this call: one that
    // lists a file written now.
    bool madeAgain(const UpdateOffer& offer, const std::string& at) {
        const std::string name = "other" + std::to_string(mOthers++) + ".dat";
        writeBytes(at + "/" + name, "other");
        return TestSupport::waitUntil([&] { return named(offer.current()->files, name) != nullptr; });
    }

    std::string log() {
        std::lock_guard<std::mutex> guard(mLogLock);
        return mLog;
    }
    void forgetLog() {
        std::lock_guard<std::mutex> guard(mLogLock);
        mLog.clear();
    }
    std::string lastLine() {
        std::string all = log();
        if (!all.empty()) all.pop_back();
        return all.substr(all.rfind('\n') + 1);
    }

    // What the folder holds now, read by the signing tool's own reader.
    std::vector<ReleaseList::Entry> onDisk(const std::string& from = std::string()) {
        std::vector<ReleaseList::Entry> entries;
        std::string why;
        EXPECT_TRUE(ReleaseList::folderEntries(from.empty() ? folder : from, &entries, &why)) << why;
        return entries;
    }
    static const ReleaseList::Entry* named(const std::vector<ReleaseList::Entry>& entries, const std::string& name) {
        for (const ReleaseList::Entry& e : entries)
            if (e.path == name) return &e;
        return nullptr;
    }
    static std::vector<Row> rowsOf(const std::vector<ReleaseList::Entry>& entries) {
        std::vector<Row> rows;
        for (const ReleaseList::Entry& e : entries)
            rows.emplace_back(e.path, static_cast<int>(e.size), e.md5, e.kind == ReleaseList::Kind::kProgram ? 2 : 1,
                              "http://127.0.0.1:" + std::to_string(kFilePort) + "/update/" + e.path);
        return rows;
    }
    // The entries a signed list names, checked with the publisher's key.
    std::vector<ReleaseList::Entry> signedEntries(const std::string& text) {
        unsigned char key[ReleaseList::kPublicKeyBytes];
        ReleaseList::List list;
        std::string why;
        EXPECT_TRUE(ReleaseList::fromHex(publisher.publicHex(), key, sizeof key));
        EXPECT_TRUE(ReleaseList::open(text, key, &list, &why)) << why;
        EXPECT_EQ(list.version, "1.06");
        return list.files;
    }
    static bool sameEntries(const std::vector<ReleaseList::Entry>& a, const std::vector<ReleaseList::Entry>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].path != b[i].path || a[i].size != b[i].size || a[i].md5 != b[i].md5 ||
                a[i].digest != b[i].digest || a[i].kind != b[i].kind)
                return false;
        return true;
    }

    TestSupport::TempDir dir;
    const std::string folder = dir.file("offer");
    const std::string keyFile = dir.file("publisher.key");
    TestSupport::TestPublisher publisher;
    std::atomic<int64_t> clockMs{0};
    // The offer the log hears from (set before its watch starts), and how
    // often a line said a file was left out while the offer still listed it.
    const UpdateOffer* heard = nullptr;
    std::atomic<int> saidWhileListed{0};

private:
    void checkLeftOut(const std::string& line) {
        const std::string from = "update offer: ";
        const std::size_t end = line.find(" left out until it settles: ");
        if (heard == nullptr || line.compare(0, from.size(), from) != 0 || end == std::string::npos) return;
        if (named(heard->current()->files, line.substr(from.size(), end - from.size())) != nullptr)
            ++saidWhileListed;
    }

    int mOthers = 0;
    std::mutex mLogLock;
    std::string mLog;
};

// The game service of this process serving `offer`'s update check.
class OfferedService {
public:
    explicit OfferedService(const TestSupport::TempDir& dir, const UpdateOffer& offer) : service(optionsFor(offer)) {
        std::string error;
        opened = service.open(dir.file("world.sqlite"), false, &error);
        EXPECT_TRUE(opened) << error;
    }
    ~OfferedService() { service.close(); }

    // The update check's listed files and first text, as the game decodes them.
    bool check(std::vector<Row>* rows, std::string* firstText) {
        Korrin::GMatchFilesParam param;
        RawReply reply;
        std::string line;
        reply.body = service.answer(client.content(nullptr, param), &line, std::string(), "127.0.0.1");
        Korrin::IFarmResult* decoded = nullptr;
        TestSupport::CaptureStdout quiet;  // the decoder's own lines
        const bool ok = RawClient::decodes(kCmdMatchFiles, reply, &decoded);
        std::unique_ptr<Korrin::IFarmResult> kept(decoded);
        if (!ok) return false;
        const auto& result = dynamic_cast<Korrin::GMatchFilesResult&>(*decoded);
        rows->clear();
        for (const FileToCheck* f : result.report.files) rows->emplace_back(f->path, f->size, f->md5, f->type, f->url);
        *firstText = result.firstText;
        lines.push_back(line);
        return true;
    }

    DevServer::GameService service;
    RawClient client{1};
    bool opened = false;
    std::vector<std::string> lines;

private:
    static DevServer::ServiceOptions optionsFor(const UpdateOffer& offer) {
        DevServer::ServiceOptions options = ServerTest::printedPasswordOptions();
        options.updateOffer = &offer;
        options.updatePort = kFilePort;
        return options;
    }
};

// Every request is answered from the offer made at start: a file whose
// bytes change where the folder's watch cannot see it (through a link in
// another folder) is still listed as it was, and no request reads a file.
TEST_F(OfferTest, TheUpdateCheckIsAnsweredFromTheOfferMadeAtStart) {
    const std::string elsewhere = dir.file("notice-elsewhere.dat");
    ASSERT_EQ(link((folder + "/notice.dat").c_str(), elsewhere.c_str()), 0);
    const std::vector<ReleaseList::Entry> atStart = onDisk();
    ASSERT_EQ(atStart.size(), 2u);

    UpdateOffer offer(settings(true));
    std::string why;
    ASSERT_TRUE(offer.make(&why)) << why;
    offer.watch();
    EXPECT_EQ(offer.filesHashed(), 2u) << "each file read once for its MD5 and its signed digest";

    OfferedService served(dir, offer);
    ASSERT_TRUE(served.opened);
    std::vector<Row> rows;
    std::string first;
    ASSERT_TRUE(served.check(&rows, &first));
    EXPECT_EQ(rows, rowsOf(atStart));
    EXPECT_TRUE(sameEntries(signedEntries(first), atStart));
    EXPECT_NE(served.lines.back().find("update check: 2 files offered"), std::string::npos) << served.lines.back();

    writeBytes(elsewhere, std::string(3000, 'x'));
    ASSERT_NE(onDisk()[1].md5, atStart[1].md5) << "the folder's file has new bytes";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(served.check(&rows, &first));
        EXPECT_EQ(rows, rowsOf(atStart));
        EXPECT_TRUE(sameEntries(signedEntries(first), atStart));
    }
    EXPECT_EQ(offer.filesHashed(), 2u);
    EXPECT_EQ(TestSupport::loggedLines(log(), "update offer made again"), 0u) << log();
}

// Each way a file comes, goes or changes in the folder makes the offer
// again, signed again, as the folder then is; one log line each time. A
// change whose list cannot be signed leaves the offer before it.
TEST_F(OfferTest, IsMadeAgainAndSignedAgainWhenTheFolderChanges) {
    // A file to move in, with a link to it outside the folder that the
    // watch does not see written.
    writeBytes(dir.file("new.dat"), "new file");
    ASSERT_EQ(link(dir.file("new.dat").c_str(), dir.file("new-elsewhere.dat").c_str()), 0);

    UpdateOffer offer(settings(true));
    std::string why;
    ASSERT_TRUE(offer.make(&why)) << why;
    offer.watch();
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"moved in", [&] { ASSERT_EQ(rename(dir.file("new.dat").c_str(), (folder + "/new.dat").c_str()), 0); }},
        {"written in place", [&] { writeBytes(folder + "/notice.dat", std::string(4000, 'm')); }},
        {"written unseen, then its mode changed",
         [&] {
             writeBytes(dir.file("new-elsewhere.dat"), "old file");
             ASSERT_EQ(chmod((folder + "/new.dat").c_str(), 0640), 0);
         }},
        {"moved out", [&] { ASSERT_EQ(rename((folder + "/new.dat").c_str(), dir.file("away.dat").c_str()), 0); }},
        {"linked in", [&] { ASSERT_EQ(link(dir.file("away.dat").c_str(), (folder + "/again.dat").c_str()), 0); }},
        {"deleted", [&] { ASSERT_EQ(unlink((folder + "/ZorvoHelper.exe").c_str()), 0); }},
    };
    std::vector<ReleaseList::Entry> before = onDisk();
    std::size_t made = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const std::vector<ReleaseList::Entry> now = onDisk();
        ASSERT_FALSE(sameEntries(now, before)) << "the step changes what is offered";
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); }));
        EXPECT_TRUE(sameEntries(signedEntries(offer.current()->signedList), now));
        // A step's events may come in two bursts: its last line tells.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return TestSupport::loggedLines(log(), "update offer made again") > made &&
                   lastLine() == "update offer made again: " + std::to_string(now.size()) + " files";
        })) << log();
        made = TestSupport::loggedLines(log(), "update offer made again");
        before = now;
    }

    ASSERT_EQ(unlink(keyFile.c_str()), 0);
    const std::shared_ptr<const DevServer::OfferSnapshot> kept = offer.current();
    writeBytes(folder + "/later.dat", "later");
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return lastLine() == "update offer not made again: cannot open " + keyFile + "; the offer before stands";
    })) << log();
    EXPECT_EQ(offer.current(), kept);
}

// An offer lists at most Bounds::kOfferedFiles files, the first by name,
// and says so once it may log.
TEST_F(OfferTest, ListsAtMostItsBoundOfFiles) {
    ASSERT_EQ(unlink((folder + "/notice.dat").c_str()), 0);
    ASSERT_EQ(unlink((folder + "/ZorvoHelper.exe").c_str()), 0);
    const std::size_t held = DevServer::Bounds::kOfferedFiles + 1;
    for (std::size_t i = 0; i < held; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%05zu.dat", i);
        writeBytes(folder + name, std::to_string(i));
    }
    UpdateOffer offer(settings(false));
    std::string why;
    ASSERT_TRUE(offer.make(&why)) << why;
    EXPECT_EQ(log(), "") << "nothing before the program's first line";
    offer.watch();
    EXPECT_EQ(log(), "update offer: " + folder + " holds " + std::to_string(held) + " files; the first " +
                         std::to_string(DevServer::Bounds::kOfferedFiles) + " by name are offered\n");
    OfferedService served(dir, offer);
    ASSERT_TRUE(served.opened);
    std::vector<Row> rows;
    std::string first;
    ASSERT_TRUE(served.check(&rows, &first));
    ASSERT_EQ(rows.size(), DevServer::Bounds::kOfferedFiles);
    EXPECT_EQ(std::get<0>(rows.front()), "f00000.dat");
    EXPECT_EQ(std::get<0>(rows.back()), "f00999.dat");
    EXPECT_EQ(first, "first") << "unsigned";
}

// Watches every offer made while it lives for a listing of one file with a
// size other than those allowed (its bytes as they were before, or whole).
class OfferWatcher {
public:
    OfferWatcher(const UpdateOffer& offer, std::string name, std::set<uint64_t> allowed)
        : mOffer(offer), mName(std::move(name)), mAllowed(std::move(allowed)), mThread([this] { run(); }) {}
    ~OfferWatcher() { stop(); }
    // The sizes listed that were not allowed.
    std::set<uint64_t> stop() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        return mWrong;
    }

private:
    void run() {
        while (!mStop) {
            const std::shared_ptr<const DevServer::OfferSnapshot> now = mOffer.current();
            for (const ReleaseList::Entry& e : now->files)
                if (e.path == mName && mAllowed.count(e.size) == 0) mWrong.insert(e.size);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const UpdateOffer& mOffer;
    const std::string mName;
    const std::set<uint64_t> mAllowed;
    std::set<uint64_t> mWrong;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// A file written with a pause halfway is never offered half: while its
// writer pauses it is left out (one log line however often the offer is
// made meanwhile; a file offered before is taken out), and once its writer
// closes it, it is offered whole and signed, whether or not the folder
// hears of the close.
TEST_F(OfferTest, AFileWrittenWithAPauseIsOfferedOnlyWhole) {
    const std::string whole = std::string(2000, 'a') + std::string(2000, 'b');
    const struct {
        const char* what;
        const char* name;
        const char* writtenAs;  // the name the writer opens, in the folder or beside it
        bool inFolder;
        bool offeredBefore;
        bool madeDuringThePause;  // as when the server starts
    } cases[] = {
        {"a new file", "new.dat", "new.dat", true, false, false},
        {"an offered file written again in place", "notice.dat", "notice.dat", true, true, false},
        {"an offered file written through a link elsewhere, its close unseen", "notice.dat", "notice-link.dat", false,
         true, false},
        {"a file being written when the offer is first made", "new.dat", "new.dat", true, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetLog();
        const std::string at = dir.file("case" + std::to_string(n++));
        ASSERT_EQ(mkdir(at.c_str(), 0700), 0);
        writeBytes(at + "/notice.dat", std::string(3000, 'n'));
        writeBytes(at + "/ZorvoHelper.exe", "#!/bin/sh\necho helper\n");
        const std::string writtenAs = c.inFolder ? at + "/" + c.writtenAs : dir.file(c.writtenAs);
        if (!c.inFolder) ASSERT_EQ(link((at + "/" + c.name).c_str(), writtenAs.c_str()), 0);
        UpdateOffer::Settings s = settings(true);
        s.directory = at;
        UpdateOffer offer(s);
        heard = &offer;
        std::string why;
        std::set<uint64_t> allowed{whole.size()};
        if (c.offeredBefore) allowed.insert(3000);
        std::unique_ptr<OfferWatcher> watcher;
        if (!c.madeDuringThePause) {
            ASSERT_TRUE(offer.make(&why)) << why;
            offer.watch();
            watcher = std::make_unique<OfferWatcher>(offer, c.name, allowed);
        }

        const int fd = ::open(writtenAs.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, whole.data(), 2000), 2000);
        const std::string leftOut = "update offer: " + std::string(c.name) + " left out until it settles: ";
        if (c.madeDuringThePause) {
            // Past the second in which a file whose writers cannot be asked
            // about counts as being written.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            ASSERT_TRUE(offer.make(&why)) << why;
            EXPECT_EQ(named(offer.current()->files, c.name), nullptr);
            offer.watch();
            watcher = std::make_unique<OfferWatcher>(offer, c.name, allowed);
        } else {
            // Its bytes change unseen: a change of its mode makes the offer again.
            if (!c.inFolder) ASSERT_EQ(chmod((at + "/" + c.name).c_str(), 0640), 0);
            EXPECT_TRUE(TestSupport::waitUntil([&] {
                return TestSupport::loggedLines(log(), leftOut) > 0 ||
                       (!c.offeredBefore && named(offer.current()->files, c.name) != nullptr);
            })) << log();
        }
        EXPECT_EQ(TestSupport::loggedLines(log(), leftOut + "open for writing"), 1u) << log();
        EXPECT_EQ(named(offer.current()->files, c.name), nullptr) << "taken out while it is written";
        EXPECT_EQ(named(signedEntries(offer.current()->signedList), c.name), nullptr);

        // Made again meanwhile for another file: still left out, and not said again.
        writeBytes(at + "/other.dat", "other");
        EXPECT_TRUE(TestSupport::waitUntil([&] { return named(offer.current()->files, "other.dat") != nullptr; }));
        EXPECT_EQ(named(offer.current()->files, c.name), nullptr);

        ASSERT_EQ(::write(fd, whole.data() + 2000, 2000), 2000);
        ASSERT_EQ(::close(fd), 0);
        const std::vector<ReleaseList::Entry> now = onDisk(at);
        ASSERT_EQ(named(now, c.name)->size, whole.size());
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); })) << log();
        EXPECT_TRUE(sameEntries(signedEntries(offer.current()->signedList), now));
        EXPECT_EQ(watcher->stop(), std::set<uint64_t>()) << "sizes listed before the file was whole";
        EXPECT_EQ(TestSupport::loggedLines(log(), leftOut), 1u) << log();
        EXPECT_EQ(saidWhileListed.exchange(0), 0) << "a file said to be left out was still offered";
        heard = nullptr;
    }
}

// A file written elsewhere on the same file system and moved in is offered
// whole by the first making after the move, nothing left out to settle.
TEST_F(OfferTest, AFilePublishedByRenameIsOfferedAtOnce) {
    UpdateOffer offer(settings(true));
    std::string why;
    ASSERT_TRUE(offer.make(&why)) << why;
    offer.watch();
    const std::string staged = dir.file("release.dat");
    writeBytes(staged, std::string(5000, 'r'));
    ASSERT_EQ(rename(staged.c_str(), (folder + "/release.dat").c_str()), 0);
    const std::vector<ReleaseList::Entry> now = onDisk();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); })) << log();
    EXPECT_TRUE(sameEntries(signedEntries(offer.current()->signedList), now));
    EXPECT_EQ(log(), "update offer made again: 3 files\n");
}

// Where the kernel cannot tell who writes a file, a file written without
// its close is left out until it closes or has been still for the settle
// time: a writer still at work keeps it out, one that stopped without a
// close (a truncate by path, a writer that died idle) does not keep it out
// for good, and neither does a clock set back. It is never listed with a
// size it had only while being written.
TEST_F(OfferTest, WhereWritersCannotBeToldAFileIsOfferedOnceStillOrClosed) {
    constexpr int64_t kDay = 24 * 3600 * 1000;
    const int64_t settle = UpdateOffer::kSettleMs;
    std::string notice;
    int fd = -1;
    const auto openAndWrite = [&](std::size_t bytes) {
        fd = ::open(notice.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, std::string(bytes, 'w').data(), bytes), static_cast<ssize_t>(bytes));
    };
    const auto writeMore = [&](std::size_t bytes) {
        ASSERT_EQ(::write(fd, std::string(bytes, 'w').data(), bytes), static_cast<ssize_t>(bytes));
    };
    const auto truncateTo = [&](off_t size) { ASSERT_EQ(truncate(notice.c_str(), size), 0); };
    const struct {
        const char* what;
        std::function<void()> begin;
        std::function<void()> more;  // a second write, the settle time not yet over: none if empty
        std::function<void()> end;   // none if empty
        bool clockSetBack;           // to a day before any file's times, after the file is left out
        std::set<uint64_t> listed;   // the sizes it may be listed with: before, and once settled
    } cases[] = {
        {"written again in place with a pause, then closed", [&] { openAndWrite(2000); }, [&] { writeMore(1500); },
         [&] {
             writeMore(1500);
             ASSERT_EQ(::close(fd), 0);
             fd = -1;
         },
         false, {3000, 5000}},
        {"truncated by path twice, never closed", [&] { truncateTo(1000); }, [&] { truncateTo(500); }, nullptr, false,
         {3000, 500}},
        {"written by a writer that stops without closing", [&] { openAndWrite(2000); }, [&] { writeMore(1500); },
         nullptr, false, {3000, 3500}},
        {"truncated by path, then the clock set back", [&] { truncateTo(1000); }, nullptr, nullptr, true, {3000, 1000}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetLog();
        const std::string at = newFolder("still" + std::to_string(n++));
        notice = at + "/notice.dat";
        writeBytes(notice, std::string(3000, 'n'));
        // A day on: no file counts as changed within the settle time, so
        // only the watch's word on a write holds a file out.
        clockMs = wallClockMs() + kDay;
        UpdateOffer offer(cannotTell(at));
        heard = &offer;
        std::string why;
        ASSERT_TRUE(offer.make(&why)) << why;
        offer.watch();
        ASSERT_NE(named(offer.current()->files, "notice.dat"), nullptr);
        OfferWatcher watcher(offer, "notice.dat", c.listed);

        c.begin();
        const std::string leftOut = "update offer: notice.dat left out until it settles: ";
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return TestSupport::loggedLines(log(), leftOut + "written since its last close") == 1;
        })) << log();
        EXPECT_EQ(named(offer.current()->files, "notice.dat"), nullptr);
        if (c.clockSetBack) {
            clockMs -= 2 * kDay;
            EXPECT_TRUE(madeAgain(offer, at));
        }
        if (c.more) {
            clockMs += settle * 6 / 10;
            c.more();
            EXPECT_TRUE(madeAgain(offer, at));
            // The settle time since the first write, not since the second.
            clockMs += settle * 6 / 10;
            EXPECT_TRUE(madeAgain(offer, at));
            EXPECT_EQ(named(offer.current()->files, "notice.dat"), nullptr) << "still being written";
        }
        if (c.end) c.end();
        clockMs += settle;
        const std::vector<ReleaseList::Entry> now = onDisk(at);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); })) << log();
        EXPECT_TRUE(sameEntries(signedEntries(offer.current()->signedList), now));
        EXPECT_EQ(watcher.stop(), std::set<uint64_t>()) << "sizes listed while it was written";
        EXPECT_EQ(TestSupport::loggedLines(log(), leftOut), 1u) << log();
        EXPECT_EQ(saidWhileListed.exchange(0), 0) << "a file said to be left out was still offered";
        heard = nullptr;
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Where the kernel cannot tell who writes a file, a file that changed
// where the watch did not see (before it began) is left out until the
// settle time since its change is over; any file that changed while it was
// read is left out and read again. The log says why, once.
TEST_F(OfferTest, AFileJustChangedIsLeftOutUntilItSettles) {
    const struct {
        const char* why;
        bool changedWhileRead;  // else changed half the settle time before the offer is made
    } cases[] = {
        {"changed within the last 20 minutes, its close not seen", false},
        {"changed while it was read", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        forgetLog();
        const std::string at = newFolder("fresh" + std::to_string(n++));
        const std::string fresh = at + "/fresh.dat";
        writeBytes(fresh, std::string(4000, 'f'));
        const int64_t changed = changedMs(fresh);
        clockMs = c.changedWhileRead ? changed + 24 * 3600 * 1000 : changed + UpdateOffer::kSettleMs / 2;
        struct stat st;
        ASSERT_EQ(stat(fresh.c_str(), &st), 0);
        const ino_t ino = st.st_ino;
        std::atomic<bool> appended{false};
        UpdateOffer::Settings s = cannotTell(at);
        if (c.changedWhileRead) {
            // Asked about its writers once it is open to be read: more bytes then.
            s.writers = [&](int fd) {
                struct stat opened;
                if (fstat(fd, &opened) == 0 && opened.st_ino == ino && !appended.exchange(true))
                    std::ofstream(fresh, std::ios::binary | std::ios::app) << "more";
                return -1;
            };
        }
        UpdateOffer offer(s);
        std::string why;
        ASSERT_TRUE(offer.make(&why)) << why;
        EXPECT_EQ(named(offer.current()->files, "fresh.dat"), nullptr);
        offer.watch();
        const std::string leftOut = "update offer: fresh.dat left out until it settles: ";
        EXPECT_EQ(TestSupport::loggedLines(log(), leftOut + c.why), 1u) << log();

        if (!c.changedWhileRead) clockMs = changed + UpdateOffer::kSettleMs;
        const std::vector<ReleaseList::Entry> now = onDisk(at);
        ASSERT_EQ(named(now, "fresh.dat")->size, c.changedWhileRead ? 4004u : 4000u);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); })) << log();
        EXPECT_TRUE(sameEntries(signedEntries(offer.current()->signedList), now));
        EXPECT_EQ(TestSupport::loggedLines(log(), leftOut), 1u) << log();
    }
}

// Where the kernel cannot tell who writes a file, a copy that stalls
// mid-file, for seconds or for minutes as a copy over a network may, is
// never offered nor signed half-written, whether it began under the watch
// or before the offer was made; once its writer closes it, it is offered
// whole at once, its settle time not over.
TEST_F(OfferTest, WhereWritersCannotBeToldACopyStalledMidFileIsNotOffered) {
    constexpr int64_t kMinute = 60 * 1000;
    const std::string whole = std::string(2000, 'a') + std::string(2000, 'b');
    const struct {
        const char* what;
        int64_t stalledMs;
        bool beganBeforeTheOffer;
    } cases[] = {
        {"paused two seconds", 2 * 1000, false},
        {"stalled a minute", kMinute, false},
        {"stalled fifteen minutes", 15 * kMinute, false},
        {"paused two seconds, begun before the offer was made", 2 * 1000, true},
        {"stalled fifteen minutes, begun before the offer was made", 15 * kMinute, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetLog();
        const std::string at = newFolder("stalled" + std::to_string(n++));
        const std::string copy = at + "/release.dat";
        int fd = -1;
        const auto begin = [&] {
            fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, whole.data(), 2000), 2000);
        };
        if (c.beganBeforeTheOffer) begin();
        // The test's clock stands at the copy's start (a moment before it
        // when it begins under the watch) until the stall is over.
        clockMs = wallClockMs();
        UpdateOffer offer(cannotTell(at));
        heard = &offer;
        std::string why;
        ASSERT_TRUE(offer.make(&why)) << why;
        offer.watch();
        OfferWatcher watcher(offer, "release.dat", {whole.size()});
        const std::string leftOut = "update offer: release.dat left out until it settles: ";
        if (!c.beganBeforeTheOffer) begin();
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return TestSupport::loggedLines(log(), leftOut + (c.beganBeforeTheOffer
                                                                  ? "changed within the last 20 minutes, its close not seen"
                                                                  : "written since its last close")) == 1;
        })) << log();

        clockMs += c.stalledMs;
        EXPECT_TRUE(madeAgain(offer, at));
        EXPECT_EQ(named(offer.current()->files, "release.dat"), nullptr) << "offered half-written";
        EXPECT_EQ(named(signedEntries(offer.current()->signedList), "release.dat"), nullptr);

        ASSERT_EQ(::write(fd, whole.data() + 2000, 2000), 2000);
        ASSERT_EQ(::close(fd), 0);
        const std::vector<ReleaseList::Entry> now = onDisk(at);
        ASSERT_EQ(named(now, "release.dat")->size, whole.size());
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); })) << log();
        EXPECT_TRUE(sameEntries(signedEntries(offer.current()->signedList), now));
        EXPECT_EQ(watcher.stop(), std::set<uint64_t>()) << "sizes listed before the copy was whole";
        EXPECT_EQ(TestSupport::loggedLines(log(), leftOut), 1u) << log();
        EXPECT_EQ(saidWhileListed.exchange(0), 0) << "a file said to be left out was still offered";
        heard = nullptr;
    }
}

// Where the kernel cannot tell who writes a file, and the clock stands at
// its last change: a file moved in is offered at once, and an offered
// file whose mode changes (its bytes not) stays offered.
TEST_F(OfferTest, WhereWritersCannotBeToldAFileMovedInIsOfferedAtOnce) {
    const struct {
        const char* what;
        std::function<void(const std::string& at, const UpdateOffer& offer)> change;
    } cases[] = {
        {"moved in",
         [&](const std::string& at, const UpdateOffer&) {
             writeBytes(dir.file("staged.dat"), std::string(5000, 'r'));
             ASSERT_EQ(rename(dir.file("staged.dat").c_str(), (at + "/release.dat").c_str()), 0);
         }},
        {"its mode changed once offered",
         [&](const std::string& at, const UpdateOffer& offer) {
             // Moved in whole: written in place, a making between its write
             // and its close would rightly leave it out, and say so.
             writeBytes(dir.file("staged.dat"), std::string(5000, 'r'));
             ASSERT_EQ(rename(dir.file("staged.dat").c_str(), (at + "/release.dat").c_str()), 0);
             ASSERT_TRUE(TestSupport::waitUntil([&] { return named(offer.current()->files, "release.dat") != nullptr; }));
             ASSERT_EQ(chmod((at + "/release.dat").c_str(), 0640), 0);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetLog();
        const std::string at = newFolder("moved" + std::to_string(n++));
        clockMs = wallClockMs() + 1000;
        UpdateOffer offer(cannotTell(at));
        std::string why;
        ASSERT_TRUE(offer.make(&why)) << why;
        offer.watch();
        c.change(at, offer);
        const std::vector<ReleaseList::Entry> now = onDisk(at);
        ASSERT_NE(named(now, "release.dat"), nullptr);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return sameEntries(offer.current()->files, now); })) << log();
        EXPECT_TRUE(madeAgain(offer, at));
        EXPECT_NE(named(offer.current()->files, "release.dat"), nullptr);
        EXPECT_NE(named(signedEntries(offer.current()->signedList), "release.dat"), nullptr);
        EXPECT_EQ(TestSupport::loggedLines(log(), "left out"), 0u) << log();
    }
}

}  // namespace
