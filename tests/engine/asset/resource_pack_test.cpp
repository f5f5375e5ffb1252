/*
 * Exercises the reading of asset packs, which hold a 12-byte header, a directory of 264-byte
 * entries and then the entries' data. Cases build a pack, or a deliberately damaged one, as a byte
 * string, write it into a temporary directory and hand its path to the engine's functions. The
 * checks climb in layers: record layout, header validation, lookup by name, the choice between
 * pack and plain file, and last the calls that return an open stream. Log text counts as part of
 * the result, so the tests of the upper layers capture stdout and compare it.
 */
#include "engine/asset/resource_pack.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace Korrin;
using FileWriters::buildPack;
using TestSupport::CaptureStdout;
using FileWriters::le32;
using FileWriters::PackFile;
using FileWriters::packEntry;
using FileWriters::packMagic;
using TestSupport::TempDir;

namespace {

// Differs from the empty string on purpose: lookUp returns an empty string when the entry exists
// but its data has been cut off.
const std::string kNone = "<not found>";

// Looks `name` up in the pack file and returns up to 4 bytes found at the
// entry's offset (kNone when the lookup fails).
std::string lookUp(const std::string& packPath, const char* name) {
    std::FILE* file = openAssetFile(packPath.c_str());
    if (!file) return "<no file>";
    std::string found = kNone;
    // A successful findPackEntry leaves the stream at the entry's data, so the read below needs no
    // seek of its own.
    if (findPackEntry(file, name)) {
        char bytes[4] = {};
        // The count from fread sets the length, so data cut after two bytes comes back as two
        // characters, without the buffer's zero padding.
        found.assign(bytes, std::fread(bytes, 1, sizeof bytes, file));
    }
    std::fclose(file);
    return found;
}

}  // namespace

// Pins the records' layout in memory to the bytes of a pack: a 256-byte name followed by two
// 4-byte numbers, 264 bytes without padding. Adding, resizing or reordering a field breaks the
// comparison with packEntry.
TEST(PackRecords, ConstructorsLeaveTheDocumentedBytes) {
    const G_SimpleTar_header header;
    // The explicit length of 5 brings the terminating NUL into the comparison; a string made from
    // the bare literal would end before it.
    EXPECT_EQ(std::string(header.magic, 5), std::string("vxt1\0", 5));
    EXPECT_EQ(header.count, 0);

    const G_SimpleTar_file_block empty;
    EXPECT_EQ(std::string(empty.name, 256), std::string(256, '\0'));
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.offset, 0);

    const G_SimpleTar_file_block block("cow.png", 77, 300);
    EXPECT_STREQ(block.name, "cow.png");
    // "cow.png" fills 7 of the 256 bytes, and the other 249 must be zero for the record to equal a
    // directory entry byte for byte.
    EXPECT_EQ(std::string(block.name + 7, 249), std::string(249, '\0'));
    EXPECT_EQ(block.size, 77);
    EXPECT_EQ(block.offset, 300);

    // Byte for byte the directory entry a pack holds.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block), sizeof block), packEntry("cow.png", 77, 300));

    // A name longer than the field is cut to 255 characters, which leaves the last byte for the
    // NUL and keeps strlen inside the field.
    const std::string longName(300, 'n');
    const G_SimpleTar_file_block cut(longName.c_str(), 1, 2);
    EXPECT_EQ(std::strlen(cut.name), 255u);
}

// The magic is compared up to its first NUL, so "vxt1" followed by NUL and "abc" passes while
// "vxt1X" fails. A file shorter than the header is laid over a default header that already holds
// the right magic: "vx" still gives "vxt1" and passes, "vy" gives "vyt1" and fails.
TEST(PackValidation, MagicComparedAsTerminatedString) {
    TempDir dir;
    struct Case { const char* label; std::string bytes; PackStatus status; };
    const Case cases[] = {
        {"standard", packMagic() + le32(0), PackStatus::Valid},
        {"bytes after the NUL ignored", std::string("vxt1\0abc", 8) + le32(0), PackStatus::Valid},
        {"printable fifth byte", std::string("vxt1X\0\0\0", 8) + le32(0), PackStatus::Invalid},
        {"other magic", std::string("vxt2\0\0\0\0", 8) + le32(0), PackStatus::Invalid},
        {"empty file keeps the default header", "", PackStatus::Valid},
        {"short file overlays the default header", "vx", PackStatus::Valid},
        {"short file with a wrong byte", "vy", PackStatus::Invalid},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("p.vxt", c.bytes);
        EXPECT_EQ(validatePack(path.c_str()), c.status) << c.label;
    }
    // A pack that can't be opened is Unusable rather than Invalid; choosePackOrFile logs a
    // different line for each.
    EXPECT_EQ(validatePack(dir.file("missing.vxt").c_str()), PackStatus::Unusable);
    EXPECT_EQ(validatePack(nullptr), PackStatus::Unusable);
}

TEST(PackLookup, FindsEntriesByExactNameFirstOneWinning) {
    TempDir dir;
    // The two "dup" entries carry different data, so the bytes found tell which of them the lookup
    // took. Each entry's data is 4 bytes, the amount lookUp reads.
    const std::string path = dir.write(
        "p.vxt", buildPack({{"a.tga", "AAAA"}, {"dup", "1111"}, {"dup", "2222"}, {"Cow.png", "CCCC"}}));
    struct Case { const char* name; const char* found; };
    const Case cases[] = {
        {"a.tga", "AAAA"}, {"dup", "1111"}, {"Cow.png", "CCCC"},
        {"cow.png", kNone.c_str()},  // case matters
        {"a.tg", kNone.c_str()},     // no prefix matches
        {"a.tga.", kNone.c_str()},
        {"", kNone.c_str()},
    };
    for (const Case& c : cases) EXPECT_EQ(lookUp(path, c.name), c.found) << c.name;
}

TEST(PackLookup, EntryReportsSizeAndOffset) {
    TempDir dir;
    // Data at offset 300, past some filler: positions count from the pack's start.
    std::string bytes = packMagic() + le32(1) + packEntry("m.md2", 4, 300);
    // Header and single entry take 12 + 264 = 276 bytes, so this adds 24 bytes of filler. An
    // offset counted from the end of the directory would miss "DATA".
    bytes.resize(300, 'x');
    bytes += "DATA";
    const std::string path = dir.write("p.vxt", bytes);
    std::FILE* file = openAssetFile(path.c_str());
    ASSERT_NE(file, nullptr);
    G_SimpleTar_file_block entry;
    ASSERT_TRUE(findPackEntry(file, "m.md2", &entry));
    // Callers read straight after a lookup, so the stream position is part of the contract, as
    // well as the reported offset.
    EXPECT_EQ(std::ftell(file), 300);
    EXPECT_EQ(entry.size, 4);
    EXPECT_EQ(entry.offset, 300);
    std::fclose(file);
}

TEST(PackLookup, OddDirectoriesFindNothing) {
    TempDir dir;
    struct Case { const char* label; std::string bytes; };
    // The offset, 276, is where "DATA" starts in the zero and negative count cases. A lookup that
    // ignored the count would therefore find a complete entry and return its data instead of
    // failing.
    const std::string entry = packEntry("x", 4, 12 + 264);
    const Case cases[] = {
        {"empty file", ""},
        {"zero count", packMagic() + le32(0) + entry + "DATA"},
        {"negative count", packMagic() + le32(-5) + entry + "DATA"},
        {"directory shorter than the count", packMagic() + le32(3) + packEntry("y", 1, 0)},
        {"entry cut short", packMagic() + le32(1) + entry.substr(0, 200)},
        {"negative offset", packMagic() + le32(1) + packEntry("x", 4, -1)},
        // A 256-byte name field without a NUL must not read on into the size.
        {"unterminated name", packMagic() + le32(1) + packEntry(std::string(256, 'x'), 4, 0)},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("p.vxt", c.bytes);
        EXPECT_EQ(lookUp(path, "x"), kNone) << c.label;
        // 255 characters is the longest name a field can hold with its NUL. The unterminated field
        // starts with exactly those characters, so a comparison that cut the field to 255 would
        // wrongly match here.
        EXPECT_EQ(lookUp(path, std::string(255, 'x').c_str()), kNone) << c.label;
    }
}

TEST(PackLookup, HugeCountInShortFileStopsAtFirstShortRead) {
    TempDir dir;
    // The count promises 2147483647 entries but the file holds one, so the lookup has to end at
    // the end of the data and not by counting.
    const std::string bytes = packMagic() + le32(0x7FFFFFFF) + packEntry("a", 1, 0);
    EXPECT_EQ(lookUp(dir.write("p.vxt", bytes), "b"), kNone);

    // The same directory through a stream whose first read past those bytes
    // fails (an error, unlike an end of file, does not stick) and whose
    // later reads would go on with an entry "b": a lookup that stops at the
    // first short read never sees it. (Timing the lookup instead would
    // fail on a loaded machine, not only on a lookup that reads on.)
    struct Stream {
        // The head is the real pack of 276 bytes, header and entry "a"; the tail is the entry "b"
        // that must stay unseen.
        std::string head, tail;
        std::size_t at = 0;
        // Counts the reads attempted exactly at the end of the head, of which the first fails. A
        // second attempt would raise it to 2 and go on into the tail.
        int failedReads = 0;
    } stream{bytes, packEntry("b", 4, 0)};
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* out, size_t size) -> ssize_t {
        auto* s = static_cast<Stream*>(cookie);
        if (s->at == s->head.size() && s->failedReads++ == 0) return -1;
        const std::string all = s->head + s->tail;
        // No read runs from the head into the tail.
        const std::size_t end = s->at < s->head.size() ? s->head.size() : all.size();
        // The inner min keeps the subtraction from wrapping below zero. At the end of the tail the
        // result is 0, which stdio takes as end of file.
        const std::size_t n = std::min(size, end - std::min(s->at, end));
        std::memcpy(out, all.data() + s->at, n);
        s->at += n;
        return static_cast<ssize_t>(n);
    };
    io.seek = [](void* cookie, off64_t* offset, int whence) -> int {
        auto* s = static_cast<Stream*>(cookie);
        // Turns a relative seek into an absolute one, so one range check serves both; SEEK_END is
        // refused. The new position also has to be left in *offset, because fopencookie reads it
        // back from there.
        if (whence == SEEK_CUR) *offset += static_cast<off64_t>(s->at);
        else if (whence != SEEK_SET) return -1;
        if (*offset < 0 || *offset > static_cast<off64_t>(s->head.size())) return -1;
        s->at = static_cast<std::size_t>(*offset);
        return 0;
    };
    // The cookie is the address of the local stream object, which must outlive the FILE; the file
    // is closed before the object goes out of scope.
    std::FILE* file = fopencookie(&stream, "rb", io);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(findPackEntry(file, "b"));
    // Exactly one read was tried past the head, so the lookup gave up there instead of trying the
    // next entry.
    EXPECT_EQ(stream.failedReads, 1);
    std::fclose(file);
}

TEST(PackLookup, NullOrOverlongNameNeverScans) {
    TempDir dir;
    // The pack gets a 256-byte name first and its 255-byte prefix second. The longer name can't be
    // looked up, and the shorter one must reach its own entry, "5555", without matching the first.
    const std::string name(256, 'n');
    const std::string path = dir.write("p.vxt", buildPack({{name, "NNNN"}, {name.substr(0, 255), "5555"}}));
    EXPECT_EQ(lookUp(path, nullptr), kNone);
    EXPECT_EQ(lookUp(path, name.c_str()), kNone);
    EXPECT_EQ(lookUp(path, name.substr(0, 255).c_str()), "5555");
}

TEST(PackLookup, EveryTruncatedPrefixIsHandled) {
    TempDir dir;
    const std::string good = buildPack({{"first", "11111"}, {"second", "22222"}});
    // Header plus two entries, 540 bytes. The data follows in entry order: "11111" at 540 and
    // "22222" at 545.
    const size_t directoryEnd = 12 + 2 * 264;
    for (size_t length = 0; length < good.size(); ++length) {
        const std::string path = dir.write("p.vxt", good.substr(0, length));
        const std::string found = lookUp(path, "second");
        // The lookup needs the whole directory; the entry's data may be cut.
        if (length < directoryEnd) {
            EXPECT_EQ(found, kNone) << length;
        } else {
            const size_t dataAt = directoryEnd + 5;
            // A pack cut to 547 bytes leaves 2 of the second entry's bytes, so "22" is expected.
            // From 540 to 545 bytes nothing is left, yet the entry is still found and the result
            // is empty, not kNone.
            const size_t available = length > dataAt ? std::min<size_t>(4, length - dataAt) : 0;
            EXPECT_EQ(found, good.substr(dataAt, available)) << length;
        }
    }
}

// A usable pack is the sole source: "absent" still yields Package, since the choice doesn't look
// for the entry. A missing or invalid pack falls back to the direct file, while a null name or an
// overlong pack path ends in Fail.
TEST(PackChoice, PackOrDirectFileWithExactLogLines) {
    TempDir dir;
    const std::string valid = dir.write("ok.vxt", buildPack({{"a", "x"}}));
    const std::string invalid = dir.write("bad.vxt", std::string("vxt1X\0\0\0", 8) + le32(0));
    const std::string missing = dir.file("none.vxt");
    // 511 and 512 bytes with the leading slash, one on each side of the path limit. The shorter
    // path is tried and merely fails to open; the longer one is refused with no fallback.
    const std::string path511 = "/" + std::string(510, 'p');
    const std::string path512 = "/" + std::string(511, 'p');
    const std::string nullLine = "T: directly read trying failed, file null\n\n";
    const std::string invalidLine = "T: package file invalid, try directly read\n\n";
    struct Case {
        const char* label;
        const char* pack;
        const char* file;
        // Decides whether the line about an unreadable pack includes its path; the two "missing
        // pack" cases differ in nothing else.
        bool namePack;
        AssetSource source;
        std::string log;
    };
    const Case cases[] = {
        {"valid pack", valid.c_str(), "a", true, AssetSource::Package, ""},
        {"valid pack is the only source", valid.c_str(), "absent", true, AssetSource::Package, ""},
        {"valid pack, null name", valid.c_str(), nullptr, true, AssetSource::Fail, nullLine},
        {"missing pack named", missing.c_str(), "a", true, AssetSource::Direct,
         "T: package file: " + missing + " read failed, try directly read\n\n"},
        {"missing pack unnamed", missing.c_str(), "a", false, AssetSource::Direct,
         "T: package file read failed, try directly read\n\n"},
        {"invalid pack", invalid.c_str(), "a", true, AssetSource::Direct, invalidLine},
        {"invalid pack, null name", invalid.c_str(), nullptr, true, AssetSource::Fail, invalidLine + nullLine},
        {"no pack", nullptr, "a", true, AssetSource::Direct, ""},
        {"nothing", nullptr, nullptr, true, AssetSource::Fail, nullLine},
        {"511-byte pack path is tried", path511.c_str(), "a", false, AssetSource::Direct,
         "T: package file read failed, try directly read\n\n"},
        {"512-byte pack path refused", path512.c_str(), "a", false, AssetSource::Fail,
         "T: package file path of 512 bytes too long, refused\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        EXPECT_EQ(choosePackOrFile("T", c.pack, c.file, c.namePack), c.source) << c.label;
        EXPECT_EQ(out.finish(), c.log) << c.label;
    }
}

// Entry names may have up to 255 bytes, both kinds of path up to 511. A length of 256 is thus
// refused once, as an entry name, and 512 is refused by all three checks.
TEST(PackChoice, NameAndPathLimits) {
    struct Case { size_t length; bool entryOk; bool pathOk; bool packOk; };
    const Case cases[] = {
        {0, true, true, true}, {255, true, true, true}, {256, false, true, true},
        {511, false, true, true}, {512, false, false, false}, {4000, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string s(c.length, 'q');
        CaptureStdout out;
        EXPECT_EQ(entryNameAcceptable("T", s.c_str()), c.entryOk) << c.length;
        EXPECT_EQ(directPathAcceptable("T", s.c_str()), c.pathOk) << c.length;
        EXPECT_EQ(packPathAcceptable("T", s.c_str()), c.packOk) << c.length;
        const std::string log = out.finish();
        // One log line per refusal, none otherwise.
        const int refusals = !c.entryOk + !c.pathOk + !c.packOk;
        size_t lines = 0;
        // Each message ends in a blank line, so counting "\n\n" counts messages. Stepping on by 2
        // keeps one terminator from being counted twice.
        for (size_t at = log.find("\n\n"); at != std::string::npos; at = log.find("\n\n", at + 2)) ++lines;
        EXPECT_EQ(lines, static_cast<size_t>(refusals)) << log;
    }
    CaptureStdout out;
    EXPECT_FALSE(entryNameAcceptable("T", nullptr));
    EXPECT_FALSE(directPathAcceptable("T", nullptr));
    EXPECT_FALSE(packPathAcceptable("T", nullptr));
    EXPECT_EQ(out.finish(), "T: directly read trying failed, file null\n\n"
                            "T: directly read trying failed, file null\n\n"
                            "T: package file path null, refused\n\n");
}

// Refused arguments are logged by openPackageEntry itself, but a missing pack or entry is reported
// through the failure code alone, which leaves the wording to the caller.
TEST(PackOpen, EntryOpensAtItsDataOrSaysWhyNot) {
    TempDir dir;
    const std::string pack = dir.write("p.vxt", buildPack({{"a", "AAAA"}, {"b", "BBBB"}}));
    const std::string missing = dir.file("missing.vxt");
    const std::string longName(256, 'n');
    const std::string longPath = "/" + std::string(511, 'p');
    struct Case {
        const char* label;
        const char* pack;
        const char* name;
        AssetOpenFailure failure;
        std::string data;  // the bytes at the position the file was left at
        std::string log;   // only refusals are logged here
    };
    const Case cases[] = {
        {"found", pack.c_str(), "b", AssetOpenFailure::None, "BBBB", ""},
        {"entry missing", pack.c_str(), "c", AssetOpenFailure::EntryMissing, "", ""},
        {"pack missing", missing.c_str(), "a", AssetOpenFailure::NotOpened, "", ""},
        {"null name", pack.c_str(), nullptr, AssetOpenFailure::Refused, "",
         "T: directly read trying failed, file null\n\n"},
        {"name too long", pack.c_str(), longName.c_str(), AssetOpenFailure::Refused, "",
         "T: file name of 256 bytes too long for a package, refused\n\n"},
        {"null pack", nullptr, "a", AssetOpenFailure::Refused, "", "T: package file path null, refused\n\n"},
        {"pack path too long", longPath.c_str(), "a", AssetOpenFailure::Refused, "",
         "T: package file path of 512 bytes too long, refused\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        // Starts as None so that the failing cases pass only if the call really writes its reason.
        AssetOpenFailure failure = AssetOpenFailure::None;
        std::FILE* file = openPackageEntry("T", c.pack, c.name, &failure);
        EXPECT_EQ(out.finish(), c.log) << c.label;
        EXPECT_EQ(failure, c.failure) << c.label;
        EXPECT_EQ(file != nullptr, c.failure == AssetOpenFailure::None) << c.label;
        if (!file) continue;
        char bytes[4] = {};
        EXPECT_EQ(std::string(bytes, std::fread(bytes, 1, sizeof bytes, file)), c.data) << c.label;
        std::fclose(file);
    }
}

// The loading variant adds the messages that openPackageEntry leaves out. The kind goes into the
// "not found" line alone; a pack that can't be opened gives the same text whatever was asked for.
TEST(PackOpen, LoadsOfEveryKindReportWithTheSameLines) {
    TempDir dir;
    const std::string pack = dir.write("p.vxt", buildPack({{"a", "AAAA"}}));
    const std::string missing = dir.file("missing.vxt");
    struct Case {
        const char* kind;
        const char* pack;
        const char* name;
        std::string log;
    };
    const Case cases[] = {
        {"mesh", pack.c_str(), "cow.md2", "Md2_Decoder: mesh file cow.md2 not found in package\n\n"},
        {"texture", pack.c_str(), "cow.png", "Md2_Decoder: texture file cow.png not found in package\n\n"},
        {"mesh", missing.c_str(), "a", "Md2_Decoder: package file open failed\n\n"},
        {"mesh", pack.c_str(), "a", ""},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        std::FILE* file = openPackageEntryToLoad("Md2_Decoder", c.kind, c.pack, c.name);
        EXPECT_EQ(out.finish(), c.log) << c.kind << " " << c.name;
        // An empty log stands for success in this table, so it also tells whether a file is
        // expected.
        EXPECT_EQ(file != nullptr, c.log.empty());
        if (file) std::fclose(file);
    }
}

TEST(PackOpen, DirectFilesOpenAtTheirStartOrSayWhyNot) {
    TempDir dir;
    const std::string file = dir.write("f.bin", "FILE");
    // Names the same file with a backslash before its last part. It has to open too, even where
    // the system treats a backslash as an ordinary character in file names.
    const std::string backslashed = dir.path() + "\\f.bin";
    const std::string absent = dir.file("none");
    const std::string longPath = "/" + std::string(511, 'p');
    struct Case {
        const char* label;
        const char* path;
        AssetOpenFailure failure;
        std::string log;
    };
    const Case cases[] = {
        {"present", file.c_str(), AssetOpenFailure::None, ""},
        {"a backslash path", backslashed.c_str(), AssetOpenFailure::None, ""},
        {"absent", absent.c_str(), AssetOpenFailure::NotOpened, ""},
        {"null", nullptr, AssetOpenFailure::Refused, "T: directly read trying failed, file null\n\n"},
        {"too long", longPath.c_str(), AssetOpenFailure::Refused, "T: file path of 512 bytes too long, refused\n\n"},
    };
    for (const Case& c : cases) {
        CaptureStdout out;
        AssetOpenFailure failure = AssetOpenFailure::None;
        std::FILE* opened = openDirectAsset("T", c.path, &failure);
        EXPECT_EQ(out.finish(), c.log) << c.label;
        EXPECT_EQ(failure, c.failure) << c.label;
        if (!opened) continue;
        char bytes[4] = {};
        EXPECT_EQ(std::string(bytes, std::fread(bytes, 1, sizeof bytes, opened)), "FILE") << c.label;
        std::fclose(opened);
    }
}
