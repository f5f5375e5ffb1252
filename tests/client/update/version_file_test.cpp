/*
 * Feeds VersionFile hand-made reports and small local files, and checks what it concludes: the two
 * update flags, the state of each listed file, the fetch list and the summary per kind. A test
 * usually writes its local files, enters the temporary working folder and then calls
 * storeRemoteReport, which compares the listed digests with the files found there. VersionFile is
 * a singleton, so the fixture deletes it after each test to keep lists and flags from carrying
 * over. Further tests cover listed paths that must be passed over, the check of a finished
 * download, and the engine lock that guards storing.
 */
#include "client/update/version_file.h"

#include "protocol/md5.h"
#include "engine/core/thread_synchronizer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <cctype>
#include <vector>

namespace {

// The digest must be finalized before its hex form is asked for. That form comes as a new char
// array, which the unique_ptr frees once the returned string has copied it.
std::string md5Of(const std::string& bytes) {
    MD5 digest;
    digest.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    digest.finalize();
    std::unique_ptr<char[]> hex(digest.hex_digest());
    return hex.get();
}

std::string upper(std::string text) {
    // toupper is undefined for negative values, which a plain char can hold, hence the step
    // through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Makes a list entry on the heap for a report's file list. strncpy fills up with zeros after a
// short string but leaves the last byte of the field alone, so a string that fills the field
// relies on that byte already being zero.
FileToCheck* listed(const std::string& path, const std::string& md5, int size, int type) {
    FileToCheck* f = new FileToCheck;
    std::strncpy(f->path, path.c_str(), sizeof f->path - 1);
    std::strncpy(f->md5, md5.c_str(), sizeof f->md5 - 1);
    std::strncpy(f->url, ("http://127.0.0.1/" + path).c_str(), sizeof f->url - 1);
    f->size = size;
    f->type = type;
    return f;
}

// Keeps the order of the fetch list, so comparing with the result checks the order as well as the
// contents.
std::vector<std::string> fetchedPaths(const VersionFile& file) {
    std::vector<std::string> paths;
    for (const FileToCheck* f : file.fetchList()) paths.push_back(f->path);
    return paths;
}

using Paths = std::vector<std::string>;

// A working folder "work" inside a temporary folder: listed paths resolve in
// it, and "../outside" lies beside it.
class VersionFileTest : public ::testing::Test {
protected:
    // The placeholder file makes the work folder exist even for tests that write no local file, so
    // entering it can succeed.
    VersionFileTest() : mInside(mRoot.path() + "/work") { mRoot.write("work/.keep", ""); }
    // The next getInstance() starts with empty lists and cleared flags. This body runs before the
    // members are destroyed, so the working folder is still in place.
    ~VersionFileTest() override { delete VersionFile::getInstance(); }

    std::string local(const std::string& relative, const std::string& bytes) {
        return mRoot.write("work/" + relative, bytes);
    }

    // The order of the members matters: the temporary folder is made before mInside reads its
    // path, and it is destroyed last, after the working folder object inside it has gone.
    TestSupport::TempDir mRoot;
    std::unique_ptr<TestSupport::ScopedWorkingDir> mWork{};
    std::string mInside;
    void enter() { mWork = std::make_unique<TestSupport::ScopedWorkingDir>(mInside); }
};

TEST_F(VersionFileTest, VersionsAskForAnUpdateFromTheThresholdOn) {
    struct Case {
        float remote;
        bool update;
    };
    // The largest float below the threshold: 1.05001f itself must ask for an update and this
    // neighbour must not.
    const float justBelow = std::nextafter(1.05001f, 0.0f);
    // Version 1.05 is the client's own, so equal and lower versions ask for nothing. NaN compares
    // false with everything and must not trigger an update either.
    const Case cases[] = {{1.05f, false}, {1.04f, false}, {1.05001f, true}, {justBelow, false}, {2.0f, true},
                          {std::nanf(""), false}};
    enter();
    VersionFile* file = VersionFile::getInstance();
    // The same VersionFile serves all cases, so each store also has to reset the flags left by the
    // one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        // Program version: decides the full update and whether program files count.
        VersionReport program;
        program.programVersion = c.remote;
        program.resVersion = 1.05f;
        program.files.push_back(listed("ZorvoRanch.bin", md5Of("new"), 10, FileToCheck::kProgramFile));
        program.files.push_back(listed("res\\grass.png", md5Of("new"), 20, FileToCheck::kOtherFile));
        file->storeRemoteReport(program);
        EXPECT_EQ(file->isFullUpdateNeeded(), c.update);
        EXPECT_FALSE(file->isResUpdateNeeded());
        // Neither file exists locally. The resource is fetched whatever the version says, while
        // the program file joins it only when the program version asks for an update.
        EXPECT_EQ(fetchedPaths(*file), c.update ? (Paths{"ZorvoRanch.bin", "res\\grass.png"}) : Paths{"res\\grass.png"});

        // Resource version: only the flag; resource files are checked one by one anyway.
        VersionReport resources;
        resources.programVersion = 1.05f;
        resources.resVersion = c.remote;
        resources.files.push_back(listed("res\\grass.png", md5Of("new"), 20, FileToCheck::kOtherFile));
        file->storeRemoteReport(resources);
        EXPECT_FALSE(file->isFullUpdateNeeded());
        EXPECT_EQ(file->isResUpdateNeeded(), c.update);
        EXPECT_EQ(fetchedPaths(*file), Paths{"res\\grass.png"});
    }
}

TEST_F(VersionFileTest, FilesAreMatchedByTheirExactLowercaseDigest) {
    struct Case {
        const char* path;         // as listed
        const char* localName;    // where it lies locally (UTF-8), null: missing
        const char* localBytes;
        std::string digest;
        int state;
    };
    const std::string good = "grass texture";
    // The cases cover both separators, also mixed, and a name listed in GBK whose file has a UTF-8
    // name on disk. An uppercase digest must fail although the contents match, since digests are
    // compared letter for letter.
    const Case cases[] = {
        {"grass.png", "grass.png", "grass texture", md5Of(good), FileToCheck::kSame},
        {"res\\sub\\cow.md2", "res/sub/cow.md2", "grass texture", md5Of(good), FileToCheck::kSame},
        {"res/mixed\\pig.md2", "res/mixed/pig.md2", "grass texture", md5Of(good), FileToCheck::kSame},
        {"\xCD\xBC.png", "\xE5\x9B\xBE.png", "grass texture", md5Of(good), FileToCheck::kSame},
        {"capital.png", "capital.png", "grass texture", upper(md5Of(good)), FileToCheck::kDiffers},
        {"changed.png", "changed.png", "grass texturE", md5Of(good), FileToCheck::kDiffers},
        {"short.png", "short.png", "grass textur", md5Of(good), FileToCheck::kDiffers},
        {"missing.png", nullptr, nullptr, md5Of(good), FileToCheck::kNotChecked},
        {"res\\missing\\deep.png", nullptr, nullptr, md5Of(good), FileToCheck::kNotChecked},
    };
    for (const Case& c : cases) {
        if (c.localName) local(c.localName, c.localBytes);
    }
    enter();
    VersionFile* file = VersionFile::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        VersionReport report;
        report.programVersion = report.resVersion = 1.05f;
        // The listed size of 7 fits none of the files, "grass texture" having 13 bytes, yet
        // matching ones still count as the same: the digest alone decides.
        report.files.push_back(listed(c.path, c.digest, 7, FileToCheck::kOtherFile));
        file->storeRemoteReport(report);
        // The result is also written into the caller's own report entries.
        EXPECT_EQ(report.files.front()->state, c.state);
        // A missing file stays kNotChecked but is fetched all the same, so only kSame keeps an
        // entry off the list.
        const bool fetched = c.state != FileToCheck::kSame;
        ASSERT_EQ(file->fetchList().size(), fetched ? 1u : 0u);
        EXPECT_EQ(file->bNeedRepair(), fetched);
        if (fetched) {
            EXPECT_EQ(file->fetchList().front()->state, c.state);
            EXPECT_STREQ(file->fetchList().front()->md5, c.digest.c_str());
        }
        EXPECT_EQ(file->summaryList().size(), fetched ? 1u : 0u);
    }
}

TEST_F(VersionFileTest, TheSummaryCountsEachKindInTheOrderKindsFirstOccur) {
    enter();
    VersionReport report;
    // 1.06 lies above the threshold, so the program file below is counted too.
    report.programVersion = 1.06f;
    report.resVersion = 1.05f;
    report.files.push_back(listed("a.png", md5Of("x"), 100, FileToCheck::kOtherFile));
    report.files.push_back(listed("b.png", md5Of("x"), 200, FileToCheck::kOtherFile));
    report.files.push_back(listed("cow.md2", md5Of("x"), 50, FileToCheck::kAnimalResource));
    report.files.push_back(listed("client.so", md5Of("x"), 1000, FileToCheck::kProgramFile));
    // Added to the 50 bytes of cow.md2 this would overflow an int; the sum has to stop at
    // INT32_MAX.
    report.files.push_back(listed("huge.pack", md5Of("x"), INT32_MAX, FileToCheck::kAnimalResource));
    VersionFile* file = VersionFile::getInstance();
    file->storeRemoteReport(report);
    std::vector<std::vector<int>> summary;
    for (const UpdaterInfo& info : file->summaryList()) summary.push_back({info.kind, info.count, info.bytes});
    // Kind 1 comes first because a.png does. It takes in the program file as well: 100 + 200 +
    // 1000 = 1300 bytes in 3 files. Kind 0 holds the two animal files.
    EXPECT_EQ(summary, (std::vector<std::vector<int>>{{1, 3, 1300}, {0, 2, INT32_MAX}}));

    // The fetch list goes over to the download report, versions set to the client's.
    VersionReport out;
    // An entry already in the target report has to vanish when the fetch list is copied over it.
    out.files.push_back(listed("stale.png", md5Of("x"), 1, 1));
    file->fetchNeedDownReport(out);
    EXPECT_EQ(out.programVersion, 1.05f);
    EXPECT_EQ(out.resVersion, 1.05f);
    std::vector<std::string> copied;
    for (const FileToCheck* f : out.files) copied.push_back(f->path);
    EXPECT_EQ(copied, fetchedPaths(*file));
    EXPECT_EQ(copied, (Paths{"a.png", "b.png", "cow.md2", "client.so", "huge.pack"}));
    // The copies are objects of their own, so deleting the entries of one list leaves the other's
    // usable.
    EXPECT_NE(out.files.front(), file->fetchList().front());

    // A later list replaces everything.
    VersionReport none;
    none.programVersion = none.resVersion = 1.05f;
    file->storeRemoteReport(none);
    EXPECT_TRUE(file->fetchList().empty());
    EXPECT_TRUE(file->summaryList().empty());
    EXPECT_FALSE(file->isFullUpdateNeeded());
}

TEST_F(VersionFileTest, PathsThatCouldReachOutsideAreNeverCheckedFetchedOrCounted) {
    // Each of these names an existing file whose digest differs: checking it
    // would mark it and fetching it would list it.
    mRoot.write("outside.txt", "outside");
    local("dir/inner.txt", "inner");
    const std::string absolute = mRoot.file("outside.txt");
    // Paths are judged by their form, not by where they end up: dir/../dir/inner.txt leads back to
    // an allowed file and is still passed over. Refused as well are "." parts, empty parts, a
    // leading or trailing separator, drive letters, control characters and broken GBK.
    const std::string skipped[] = {
        "..\\outside.txt",
        "../outside.txt",
        "dir\\..\\..\\outside.txt",
        "dir/../dir/inner.txt",
        ".\\dir\\inner.txt",
        "dir\\.\\inner.txt",
        "dir\\\\inner.txt",
        "dir/inner.txt/",
        "\\dir\\inner.txt",
        absolute,
        "C:\\dir\\inner.txt",
        "c:dir\\inner.txt",
        "dir\\inner\x01.txt",
        "dir\\inner\x7f.txt",
        "dir\\\x81\x20.txt",  // a lead byte without a trail: not GBK
        "",
    };
    enter();
    VersionFile* file = VersionFile::getInstance();
    for (const std::string& path : skipped) {
        SCOPED_TRACE(path);
        VersionReport report;
        report.programVersion = report.resVersion = 1.06f;
        // Version 1.06 makes program files count, so this entry can only be missing because of its
        // path.
        report.files.push_back(listed(path, md5Of("something else"), 5, FileToCheck::kProgramFile));
        // An acceptable entry behind the refused one shows that the rest of the list is still
        // processed. The sizes 5 and 7 differ so that the summed bytes tell which of them was
        // counted.
        report.files.push_back(listed("dir\\inner.txt", md5Of("something else"), 7, FileToCheck::kOtherFile));
        file->storeRemoteReport(report);
        EXPECT_EQ(report.files.front()->state, FileToCheck::kNotChecked);
        EXPECT_EQ(report.files.back()->state, FileToCheck::kDiffers);
        EXPECT_EQ(fetchedPaths(*file), Paths{"dir\\inner.txt"});
        ASSERT_EQ(file->summaryList().size(), 1u);
        EXPECT_EQ(file->summaryList().front().count, 1);
        EXPECT_EQ(file->summaryList().front().bytes, 7);
    }
}

TEST_F(VersionFileTest, ADownloadIsVerifiedByItsWholeDigest) {
    const std::string body(5000, 'q');
    local("cache/ok.bk", body);
    local("cache/short.bk", body.substr(0, 4999));
    std::string corrupted = body;
    // One changed byte in the middle keeps the length at 5000, so only a digest over the contents
    // can notice it.
    corrupted[2500] = 'Q';
    local("cache/corrupted.bk", corrupted);
    local("cache/\xE5\x9B\xBE.bk", body);
    struct Case {
        const char* path;
        const char* md5;
        bool ok;
    };
    // Both digest strings must outlive the table, which keeps only pointers into them.
    const std::string digest = md5Of(body);
    const std::string capital = upper(digest);
    const Case cases[] = {
        {".\\cache\\ok.bk", digest.c_str(), true},
        {"./cache/ok.bk", digest.c_str(), true},
        {".\\cache\\\xCD\xBC.bk", digest.c_str(), true},
        {".\\cache\\ok.bk", capital.c_str(), false},
        {".\\cache\\short.bk", digest.c_str(), false},
        {".\\cache\\corrupted.bk", digest.c_str(), false},
        {".\\cache\\missing.bk", digest.c_str(), false},
        {".\\cache\\ok.bk", nullptr, false},
        {nullptr, digest.c_str(), false},
    };
    enter();
    VersionFile* file = VersionFile::getInstance();
    for (const Case& c : cases) {
        // The last case has a null path, which cannot be used as trace text.
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(file->performCheckingFileMd5(c.path, c.md5), c.ok);
    }
}

TEST_F(VersionFileTest, TheListIsStoredUnderTheEngineLock) {
    enter();
    VersionReport report;
    report.programVersion = report.resVersion = 1.05f;
    report.files.push_back(listed("a.png", md5Of("x"), 1, FileToCheck::kOtherFile));
    Korrin::G_ThreadSynchronizer* lock = Korrin::G_ThreadSynchronizer::getInstance();
    // This thread holds the lock first, so the store started below has to wait for it.
    lock->requireLock();
    std::thread check([&] { VersionFile::getInstance()->storeRemoteReport(report); });
    // Gives the other thread time to reach the lock. If it is slower than this, the check below
    // passes without showing anything, but it does not fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(VersionFile::getInstance()->fetchList().empty());
    lock->releaseLock();
    // Joining first makes sure that the store has finished before the list is read, and that the
    // report, captured by reference, outlives the thread.
    check.join();
    EXPECT_EQ(VersionFile::getInstance()->fetchList().size(), 1u);
}

}  // namespace
