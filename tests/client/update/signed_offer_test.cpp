// Whom the updater trusts: an offer is kept only when the trusted
// publisher's list names every file with its listed size and MD5, at the
// offered version; the launcher's own files never come from an update; and
// the record of signed installs holds only the bytes it was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/update/signed_offer.h"
#include "client/update/version_file.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_publisher.h"
#include "tests/support/working_dir.h"

namespace {

using TestSupport::Listed;
using TestSupport::TestPublisher;

// The MD5 is a filler shared by all entries, so it is only ever compared as text. The digest is
// real, so a file on disk holding the same bytes matches the entry.
Listed listed(const std::string& path, const std::string& bytes, int type = FileToCheck::kOtherFile) {
    Listed l;
    l.path = path;
    l.md5 = std::string(32, 'a');
    l.size = static_cast<int>(bytes.size());
    l.digest = ReleaseList::bytesDigest(bytes);
    l.type = type;
    return l;
}

// Fills the report as an update check would, from an empty start. The digest is left out on
// purpose of the copy: whatever digest an admitted file carries later was put there by admit.
// Paths and MD5s are cut to the size of their fields.
void offer(VersionReport& report, float version, const std::vector<Listed>& files) {
    report.clear();
    report.programVersion = version;
    for (const Listed& l : files) {
        auto* f = new FileToCheck();
        std::snprintf(f->path, sizeof f->path, "%s", l.path.c_str());
        std::snprintf(f->md5, sizeof f->md5, "%s", l.md5.c_str());
        f->size = l.size;
        f->type = l.type;
        report.files.push_back(f);
    }
}

// Works on its own copy, so the entry of the release that is passed in keeps its type for the
// other cases.
Listed ofType(Listed l, int type) {
    l.type = type;
    return l;
}

// Each case signs a list, offers files at a version and expects either the whole offer kept
// without changes to its number of files, or the whole offer dropped with one logged reason.
TEST(SignedOffer, AnOfferIsKeptOnlyWhenTheTrustedListNamesEveryFileAsListed) {
    TestPublisher trusted;
    // Signs just as well as the other publisher but is never made the trusted one, so its list
    // fails on the key alone.
    TestPublisher stranger;
    // One resource and one program file, so that the cases can swap the kinds in both directions.
    const std::vector<Listed> release = {listed("res\\grass.png", "grass"),
                                         listed("ZorvoHelper.exe", "helper", FileToCheck::kProgramFile)};
    const struct Case {
        const char* name;
        bool trust;                       // the trusted key is set
        float offered;                    // the version the check names
        std::string list;                 // the first text
        std::vector<Listed> files;        // what the check lists
        const char* logged;               // the refusal; nullptr: kept
        bool helperHere = false;          // the program folder holds the signed helper already
        // Written into the record before the check. With 1.07 recorded, a signed 1.06 is refused
        // as older; with 1.06 recorded, the same offer is kept, so an equal release may be
        // installed again.
        const char* recorded = nullptr;   // the highest release the record names
    } cases[] = {
        {"signed as listed", true, 1.06f, trusted.sign("1.06", release), release, nullptr},
        {"a subset whose rest is here as signed", true, 1.06f, trusted.sign("1.06", release), {release[0]}, nullptr,
         true},
        {"a subset whose rest differs here", true, 1.06f, trusted.sign("1.06", release), {release[0]},
         "it leaves out ZorvoHelper.exe"},
        {"no files of a list whose files differ here", true, 1.06f, trusted.sign("1.06", release),
         {listed("res\\other.png", "x")}, "res\\other.png is not in the signed list"},
        {"no key built in", false, 1.06f, trusted.sign("1.06", release), release, "no publisher key is built into"},
        {"unsigned", true, 1.06f, "first", release, "the list carries no signature"},
        {"another key", true, 1.06f, stranger.sign("1.06", release), release, "the signature is not the publisher's"},
        {"a file the list lacks", true, 1.06f, trusted.sign("1.06", {release[0]}), release,
         "ZorvoHelper.exe is not in the signed list"},
        {"another size", true, 1.06f, trusted.sign("1.06", release),
         {release[0], [&] { Listed l = release[1]; l.size += 1; return l; }()}, "ZorvoHelper.exe differs"},
        {"another MD5", true, 1.06f, trusted.sign("1.06", release),
         {[&] { Listed l = release[0]; l.md5 = std::string(32, 'b'); return l; }(), release[1]},
         "res\\grass.png differs"},
        {"a program file offered as a resource", true, 1.06f, trusted.sign("1.06", release),
         {release[0], ofType(release[1], FileToCheck::kOtherFile)}, "ZorvoHelper.exe is not of the kind"},
        {"a program file offered as an animal resource", true, 1.06f, trusted.sign("1.06", release),
         {release[0], ofType(release[1], FileToCheck::kAnimalResource)}, "ZorvoHelper.exe is not of the kind"},
        {"a resource offered as a program file", true, 1.06f, trusted.sign("1.06", release),
         {ofType(release[0], FileToCheck::kProgramFile), release[1]}, "res\\grass.png is not of the kind"},
        {"a kind of no name", true, 1.06f, trusted.sign("1.06", release), {ofType(release[0], 7), release[1]},
         "res\\grass.png is not of the kind"},
        {"another version", true, 1.07f, trusted.sign("1.06", release), release, "the signed version 1.06 is not"},
        {"an older release", true, 1.0f, trusted.sign("1.00", release), release, "older than this program"},
        {"older than the release installed", true, 1.06f, trusted.sign("1.06", release), release,
         "the signed version 1.06 is older than the release installed (1.07)", false, "1.07"},
        {"the release installed again", true, 1.06f, trusted.sign("1.06", release), release, nullptr, false, "1.06"},
        {"config.ini", true, 1.06f, trusted.sign("1.06", {listed("config.ini", "x")}), {listed("config.ini", "x")},
         "it lists config.ini"},
        {"the record of signed installs", true, 1.06f, trusted.sign("1.06", {listed(".signed-installs", "x")}),
         {listed(".signed-installs", "x")}, "it lists .signed-installs"},
    };
    // Two cases offer only grass.png from the two-file list. With the helper already in the
    // folder, its bytes match the signed digest and the offer is kept; without it, the offer is
    // refused for leaving out ZorvoHelper.exe. The size case offers the helper as 7 bytes where
    // the list says 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a program folder of its own.
        TestSupport::TempDir folder;
        // The helper and the record are looked up relative to the working directory, so it has to
        // be the case's own folder. Being declared after the folder, this guard is destroyed
        // before it.
        TestSupport::ScopedWorkingDir inside(folder.path());
        ASSERT_TRUE(inside.entered());
        // The same bytes that the signed entry was made from, so the digests agree.
        if (c.helperHere) folder.write("ZorvoHelper.exe", "helper");
        // A release line alone, with no file lines, is enough for the version comparison.
        if (c.recorded) folder.write(SignedOffer::kSignedInstallsFile, std::string("release ") + c.recorded + "\n");
        // The trusted key outlives a case, so every case sets or clears it; otherwise the case
        // without a key would still see the one from the case before.
        if (c.trust) trusted.trust();
        else TestPublisher::trustNone();
        VersionReport report;
        offer(report, c.offered, c.files);
        TestSupport::CaptureStdout log;
        const bool kept = SignedOffer::admit(report, c.list);
        // The capture ends before the checks, so that a failure message reaches the real output
        // and not the captured text.
        const std::string text = log.finish();
        if (!c.logged) {
            EXPECT_TRUE(kept) << text;
            ASSERT_EQ(report.files.size(), c.files.size());
            for (const FileToCheck* f : report.files) {
                // Every case that is kept uses a list signed for 1.06, and that version is stamped
                // on each file.
                EXPECT_EQ(std::string(f->release), "1.06");
                // Finds the signed entry by path, since an offer may hold only part of the
                // release. The digest must be the listed one, which offer did not copy.
                for (const Listed& l : release)
                    if (l.path == f->path) EXPECT_EQ(std::string(f->digest), l.digest);
            }
        } else {
            EXPECT_FALSE(kept);
            // One bad file empties the whole report: in the case where the list lacks the helper,
            // the correctly listed grass.png goes too.
            EXPECT_TRUE(report.files.empty());
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
            // The inner search finds the first prefix and the outer one starts just past it, so
            // finding nothing means the refusal was logged once.
            EXPECT_EQ(text.find("SignedOffer:", text.find("SignedOffer:") + 1), std::string::npos) << text;
        }
    }
    // An offer of nothing needs no list and says nothing.
    TestPublisher::trustNone();
    VersionReport none;
    // No key is trusted and "first" is the text refused above as unsigned, so only the empty file
    // list can make this pass.
    offer(none, 1.05f, {});
    TestSupport::CaptureStdout log;
    EXPECT_TRUE(SignedOffer::admit(none, "first"));
    EXPECT_EQ(log.finish(), "");
}

// Letter case and a leading dot with either slash make no difference, but the name must lie
// directly in the program folder: res\config.ini is an ordinary file. An empty or null path is not
// the launcher's.
TEST(SignedOffer, TheLaunchersFilesInEveryForm) {
    const struct {
        const char* path;
        bool launchers;
    } cases[] = {
        {"config.ini", true},        {"CONFIG.INI", true},     {".\\Config.ini", true}, {"./config.ini", true},
        {".signed-installs", true},  {"res\\config.ini", false}, {"config.ini.bak", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SignedOffer::launcherFile(c.path), c.launchers) << c.path;
    EXPECT_FALSE(SignedOffer::launcherFile(nullptr));
}

// A recorded file counts as installed by a signed update only while its present bytes still have
// the recorded digest.
TEST(SignedOffer, TheRecordOfSignedInstallsHoldsOnlyTheBytesItWasGiven) {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir inside(dir.path());
    ASSERT_TRUE(inside.entered());
    dir.write("plug/a.so", "signed bytes");
    dir.write("plug/b.so", "never recorded");
    ASSERT_TRUE(SignedOffer::recordInstall("plug/a.so", ReleaseList::bytesDigest("signed bytes"), "1.06"));
    EXPECT_TRUE(SignedOffer::installedBySignedUpdate("plug/a.so"));
    // Another spelling of the same path finds the same record line.
    EXPECT_TRUE(SignedOffer::installedBySignedUpdate("./plug/a.so"));
    // This file exists but has no line in the record, while the next one has neither file nor
    // line.
    EXPECT_FALSE(SignedOffer::installedBySignedUpdate("plug/b.so"));
    EXPECT_FALSE(SignedOffer::installedBySignedUpdate("plug/missing.so"));
    // The record is left alone and only the file changes, so the answer turns false because the
    // bytes are digested again at each question.
    dir.write("plug/a.so", "changed bytes");
    EXPECT_FALSE(SignedOffer::installedBySignedUpdate("plug/a.so"));
    // The record is made of lines, so a line break in the path or the release would split an entry
    // or start a false one. A digest of the wrong length and an empty release are turned away as
    // well.
    EXPECT_FALSE(SignedOffer::recordInstall("plug/c\n.so", ReleaseList::bytesDigest("x"), "1.06"));
    EXPECT_FALSE(SignedOffer::recordInstall("plug/c.so", "short", "1.06"));
    EXPECT_FALSE(SignedOffer::recordInstall("plug/c.so", ReleaseList::bytesDigest("x"), ""));
    EXPECT_FALSE(SignedOffer::recordInstall("plug/c.so", ReleaseList::bytesDigest("x"), "1.06\nx"));
}

// The record names the highest release installed from, each release once
// and before its first file; its file lines stay whole lines of digest and
// path, which is how the launcher reads it.
TEST(SignedOffer, TheRecordNamesTheHighestReleaseInstalled) {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir inside(dir.path());
    ASSERT_TRUE(inside.entered());
    // Without a record file the answer is an empty string, not an error.
    EXPECT_EQ(SignedOffer::highestReleaseInstalled(), "");
    // Four different digests, so the comparison of the whole file below also shows which line
    // belongs to which path.
    const std::string a = ReleaseList::bytesDigest("a"), b = ReleaseList::bytesDigest("b"),
                      c = ReleaseList::bytesDigest("c"), d = ReleaseList::bytesDigest("d");
    ASSERT_TRUE(SignedOffer::recordInstall("a.png", a, "1.06"));
    ASSERT_TRUE(SignedOffer::recordInstall("b.png", b, "1.06"));
    EXPECT_EQ(SignedOffer::highestReleaseInstalled(), "1.06");
    ASSERT_TRUE(SignedOffer::recordInstall("c.png", c, "1.08"));
    // A file of an older release (its download verified before a newer one
    // was offered) keeps the highest.
    ASSERT_TRUE(SignedOffer::recordInstall("d.png", d, "1.07"));
    EXPECT_EQ(SignedOffer::highestReleaseInstalled(), "1.08");
    // Read as raw bytes, because the exact layout is what the launcher depends on.
    std::FILE* file = std::fopen(SignedOffer::kSignedInstallsFile, "rb");
    ASSERT_NE(file, nullptr);
    char bytes[4096] = {};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes - 1, file);
    std::fclose(file);
    // The second install from 1.06 adds no second release line. The file from 1.07 adds none
    // either, since 1.08 is already named: its line simply follows under 1.08.
    EXPECT_EQ(std::string(bytes, got), "release 1.06\n" + a + " a.png\n" + b + " b.png\nrelease 1.08\n" + c +
                                           " c.png\n" + d + " d.png\n");
    // A release line counts only when the rest of it is a plain version. Read as a decimal, 1.1
    // would be above 1.07, so the answer 1.07 shows that the line with a trailing blank is passed
    // over.
    dir.write(SignedOffer::kSignedInstallsFile, "release x\nrelease 1.1 \nrelease 1.07\n");
    EXPECT_EQ(SignedOffer::highestReleaseInstalled(), "1.07");
}

// A plug-in the scene names loads only from the installed tree or as a
// signed update installed it; a library a host left in the program folder,
// or a link out of it, is refused with one line.
TEST(SignedOffer, PluginsComeFromTheInstalledTreeOrASignedUpdate) {
    // Three separate places: the installed tree, a folder that belongs to neither side, and the
    // program folder that becomes the working directory.
    TestSupport::TempDir installed;
    TestSupport::TempDir elsewhere;
    TestSupport::TempDir folder;
    installed.write("lib/behaviour.so", "installed");
    elsewhere.write("host.so", "the host's");
    TestSupport::ScopedWorkingDir inside(folder.path());
    // The links and folders below are made with relative paths, so they must not be created unless
    // the directory was entered.
    ASSERT_TRUE(inside.entered());
    std::filesystem::create_directories("plug");
    // Two links that look alike from the program folder. The first leads into the installed tree
    // and is allowed, the second leads elsewhere and is refused, so the target decides and not the
    // place of the link.
    std::filesystem::create_symlink(installed.file("lib/behaviour.so"), "plug/linked.so");
    std::filesystem::create_symlink(elsewhere.file("host.so"), "plug/out.so");
    folder.write("plug/left.so", "left by a host");
    folder.write("plug/signed.so", "signed bytes");
    ASSERT_TRUE(SignedOffer::recordInstall("plug/signed.so", ReleaseList::bytesDigest("signed bytes"), "1.06"));
    // The variable takes several roots separated by colons. The first one does not exist, which
    // must not keep the second from being tried.
    setenv("ZORVO_INSTALLED_TREE", (elsewhere.file("none") + ":" + installed.path()).c_str(), 1);
    // A signed file reached through a link from elsewhere is not the
    // recorded one.
    std::filesystem::create_directories(elsewhere.path() + "/plug");
    // The link back leads to the program folder's plug, so the long path through elsewhere
    // resolves to plug/signed.so, the file recorded above.
    std::filesystem::create_symlink(folder.path() + "/plug", elsewhere.path() + "/plug/back");
    const std::string signedThroughALink = elsewhere.path() + "/plug/back/signed.so";
    const std::string signedByItsPath = folder.path() + "/plug/signed.so";
    const struct {
        const char* path;
        const char* refusal;  // nullptr: allowed
    } cases[] = {
        {"plug/linked.so", nullptr},
        {"./plug/signed.so", nullptr},
        {signedByItsPath.c_str(), nullptr},
        {signedThroughALink.c_str(), nullptr},  // it resolves to the recorded file
        {"plug/left.so", "lies outside the installed tree and no signed update installed it"},
        {"plug/out.so", "lies outside the installed tree and no signed update installed it"},
        {"plug/missing.so", "names no file"},
        {"libbehaviour.so", "names no file"},
    };
    // The refusals fall into two groups: a file that exists but has no right to load, and a name
    // that leads to no file. The bare libbehaviour.so is of the second kind, since none of the
    // three folders holds a file of that name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestSupport::CaptureStdout log;
        EXPECT_EQ(SignedOffer::pluginAllowed(c.path), c.refusal == nullptr);
        const std::string text = log.finish();
        // An allowed plug-in is passed in silence; only a refusal prints.
        if (!c.refusal) EXPECT_EQ(text, "");
        else EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
    }
    // The tree's own file named by its full path, without any link in the program folder.
    const std::string absolute = installed.file("lib/behaviour.so");
    EXPECT_TRUE(SignedOffer::pluginAllowed(absolute.c_str()));
    // The environment belongs to the whole process and would reach later tests. The checks since
    // it was set are all EXPECTs, so a failed one does not skip this line.
    unsetenv("ZORVO_INSTALLED_TREE");
}

}  // namespace
