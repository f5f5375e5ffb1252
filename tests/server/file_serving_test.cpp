// An update file's GET as HTTP says: which range of which file is served,
// what is refused, and a file that shortens while it is sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "server/http/file_serving.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

using DevServer::openServedFile;
using DevServer::readServedFile;
using DevServer::ServedFile;

// Calls the two file-serving functions directly, with no server running. A test asks through
// get(), which has openServedFile settle the status, headers, range, log line and descriptor in
// one go; the bytes are then pulled with readServedFile, from an absolute position up to an
// exclusive end. A served descriptor is left to the test, which closes it after reading, while a
// refusal is expected to carry -1. The fixture gives each test its own temporary folder with one
// patterned file and one empty one.
constexpr char kPrefix[] = "/update/";

// Bytes that tell every offset apart within a few hundred.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    // 7 shares no factor with 26, so each run of 26 bytes holds every letter once, and i / 26
    // shifts the next run by one: byte 0 is 'a', byte 1 'h', byte 26 'b'. The whole pattern comes
    // round after 676 bytes.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

// Takes the first header of that exact name, case included. An absent header reads as "", which is
// how the table below says that no Content-Range is expected.
std::string headerOf(const ServedFile& served, const std::string& name) {
    for (const auto& h : served.headers)
        if (h.first == name) return h.second;
    return std::string();
}

// Every byte of the served range through readServedFile, a few at a time;
// "" with `why` when a read fails.
std::string readAll(const ServedFile& served, std::string* why) {
    std::string out;
    // Smaller than most of the ranges read, so that a 900-byte range takes at least three calls
    // and the position has to be carried between them.
    char buf[333];
    // One past the last byte: offset 100 and length 900 give 1000.
    const uint64_t end = served.offset + served.length;
    for (uint64_t pos = served.offset; pos < end;) {
        const ssize_t got = readServedFile(served.fd, pos, end, buf, sizeof buf, why);
        // A failed read drops what came before it. A read of 0 short of the end returns the part
        // so far, which stops the loop and lets the caller's comparison show the missing bytes.
        if (got <= 0) return got < 0 ? std::string() : out;
        out.append(buf, static_cast<std::size_t>(got));
        pos += static_cast<uint64_t>(got);
    }
    return out;
}

class FileServing : public ::testing::Test {
protected:
    // A failed mkdir is fatal here, so the test body does not run on a folder that is not there.
    void SetUp() override {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        writeIn("f.dat", bytes);
        writeIn("empty.dat", "");
    }
    void writeIn(const std::string& name, const std::string& data) { dir.write("offer/" + name, data); }
    // An empty range stands for a request that names none. The caller closes the descriptor of
    // what is served.
    ServedFile get(const std::string& name, const std::string& range = std::string()) {
        return openServedFile(folder, kPrefix, name, range);
    }

    TestSupport::TempDir dir;
    // Built from dir, so it has to stay declared after it: members are initialized in the order of
    // their declaration.
    const std::string folder = dir.file("offer");
    const std::string bytes = patterned(1000);
};

TEST_F(FileServing, ServesTheOneRangeAskedOrTheWholeFile) {
    // A range that covers the whole file gets a plain 200, as does one that is malformed or of a
    // form not taken (a suffix, several ranges). A well-formed one starting at or past the end
    // gets 416. Both ends of a range count, so 100-199 is 100 bytes, and an end past the file's is
    // brought back to its last byte.
    const struct {
        const char* name;
        const char* file;
        const char* range;
        int status;
        const char* contentRange;  // "" for none
        // Compared for served files; a 416 row leaves the loop before these are looked at.
        uint64_t offset, length;
        // nullptr where the log line is not compared.
        const char* logged;
    } cases[] = {
        {"no range", "f.dat", "", 200, "", 0, 1000, "GET /update/f.dat from byte 0: 1000 bytes"},
        {"the updater's own unit", "f.dat", "byte=100-", 206, "bytes 100-999/1000", 100, 900,
         "GET /update/f.dat from byte 100: 900 bytes"},
        {"the updater from the start", "f.dat", "byte=0-", 200, "", 0, 1000, nullptr},
        {"from a byte", "f.dat", "bytes=100-", 206, "bytes 100-999/1000", 100, 900, nullptr},
        {"the unit in capitals, spaces around", "f.dat", " BYTES=100- ", 206, "bytes 100-999/1000", 100, 900, nullptr},
        {"the last byte", "f.dat", "bytes=999-", 206, "bytes 999-999/1000", 999, 1, nullptr},
        {"a closed range", "f.dat", "bytes=100-199", 206, "bytes 100-199/1000", 100, 100,
         "GET /update/f.dat from byte 100: 100 bytes"},
        {"a closed range from the start", "f.dat", "bytes=0-9", 206, "bytes 0-9/1000", 0, 10, nullptr},
        {"one byte", "f.dat", "bytes=5-5", 206, "bytes 5-5/1000", 5, 1, nullptr},
        {"an end past the file's", "f.dat", "bytes=100-5000", 206, "bytes 100-999/1000", 100, 900, nullptr},
        {"an end past 2^64", "f.dat", "bytes=100-18446744073709551616", 206, "bytes 100-999/1000", 100, 900, nullptr},
        {"the whole file by its range", "f.dat", "bytes=0-999", 200, "", 0, 1000, nullptr},
        {"from the end", "f.dat", "bytes=1000-", 416, "bytes */1000", 0, 0,
         "GET /update/f.dat: range bytes=1000- past the end of its 1000 bytes"},
        {"past the end", "f.dat", "byte=5000-", 416, "bytes */1000", 0, 0, nullptr},
        {"from 2^64 - 1", "f.dat", "bytes=18446744073709551615-", 416, "bytes */1000", 0, 0, nullptr},
        {"from past 2^64", "f.dat", "bytes=18446744073709551616-", 416, "bytes */1000", 0, 0, nullptr},
        {"a closed range past the end", "f.dat", "bytes=2000-3000", 416, "bytes */1000", 0, 0, nullptr},
        {"a suffix", "f.dat", "bytes=-100", 200, "", 0, 1000, nullptr},
        {"several ranges", "f.dat", "bytes=0-10,20-30", 200, "", 0, 1000, nullptr},
        {"an end before the start", "f.dat", "bytes=200-100", 200, "", 0, 1000, nullptr},
        {"another unit", "f.dat", "items=100-", 200, "", 0, 1000, nullptr},
        {"no number", "f.dat", "bytes=abc-", 200, "", 0, 1000, nullptr},
        {"no dash", "f.dat", "bytes=100", 200, "", 0, 1000, nullptr},
        {"text after the end", "f.dat", "bytes=100-200x", 200, "", 0, 1000, nullptr},
        {"garbage", "f.dat", "garbage", 200, "", 0, 1000, nullptr},
        {"an empty file", "empty.dat", "", 200, "", 0, 0, "GET /update/empty.dat from byte 0: 0 bytes"},
        {"an empty file from the start", "empty.dat", "byte=0-", 200, "", 0, 0, nullptr},
        {"an empty file past its end", "empty.dat", "bytes=1-", 416, "bytes */0", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServedFile served = get(c.file, c.range);
        EXPECT_EQ(served.status, c.status);
        EXPECT_EQ(headerOf(served, "Content-Range"), c.contentRange);
        if (c.logged) EXPECT_EQ(served.logLine, c.logged);
        if (c.status == 416) {
            EXPECT_EQ(served.fd, -1);
            EXPECT_EQ(headerOf(served, "Connection"), "close");
            continue;
        }
        // Fatal, since the reads below need an open descriptor.
        ASSERT_GE(served.fd, 0);
        // The size of the whole file, also when a part of it is served: 1000 for the range of 900
        // bytes.
        EXPECT_EQ(served.total, std::string(c.file) == "f.dat" ? 1000u : 0u);
        EXPECT_EQ(served.offset, c.offset);
        EXPECT_EQ(served.length, c.length);
        EXPECT_EQ(headerOf(served, "Content-Type"), "application/octet-stream");
        std::string why;
        EXPECT_EQ(readAll(served, &why), std::string(c.file) == "f.dat" ? bytes.substr(c.offset, c.length) : "")
            << why;
        close(served.fd);
    }
}

// Nothing but a plain file directly in the folder: no way out of it, no
// link followed, and a FIFO neither opened for waiting nor served.
TEST_F(FileServing, RefusesEverythingButAPlainFileOfTheFolder) {
    // Lies beside the folder, not in it, as a real target for both the link and the "../" name: a
    // lookup that got out would find a file.
    dir.write("outside.dat", "the host's own secret");
    ASSERT_EQ(symlink(dir.file("outside.dat").c_str(), (folder + "/link.dat").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0700), 0);
    writeIn(".hidden", "hidden");
    const struct {
        // A std::string because one name holds a NUL: its 8 bytes, cut at the NUL as a C string,
        // would be "f.dat", a file that exists.
        std::string name;
        const char* said;
    } cases[] = {
        {"link.dat", "not served: a symbolic link"},
        {"fifo", "not served: not a plain file"},
        {"sub", "not served: not a plain file"},
        {"missing.dat", "not found"},
        {"..", "not found"},
        {"../outside.dat", "not found"},
        {"sub/../f.dat", "not found"},
        {"/etc/passwd", "not found"},
        {".hidden", "not found"},
        {"", "not found"},
        {std::string("f.dat\0.x", 8), "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked on a thread of its own, so that an open that waits on the
        // FIFO's writer fails the test instead of hanging it.
        auto asked = std::async(std::launch::async, [&] { return get(c.name, "bytes=0-"); });
        if (asked.wait_for(TestSupport::kHoldBack) != std::future_status::ready) {
            ADD_FAILURE() << "the GET waits";
            // Opening the write end lets a reader blocked in its own open go on, so that
            // asked.get() below returns. O_NONBLOCK keeps this open from waiting in turn when no
            // reader is there.
            close(open((folder + "/fifo").c_str(), O_WRONLY | O_NONBLOCK));
        }
        const ServedFile served = asked.get();
        EXPECT_EQ(served.status, 404);
        EXPECT_EQ(served.fd, -1);
        EXPECT_EQ(headerOf(served, "Connection"), "close");
        EXPECT_EQ(served.logLine, "GET /update/" + c.name + ": " + c.said);
        // Reached with a descriptor only when the expectation above has failed; closing it keeps
        // the remaining cases from piling up open files.
        if (served.fd >= 0) close(served.fd);
    }
}

// A name of any length reaches the log cut (the log's writer escapes what
// it holds).
TEST_F(FileServing, LogsARequestedNameCut) {
    const ServedFile served = get(std::string(4000, 'n'));
    EXPECT_EQ(served.status, 404);
    // The first 64 bytes of the name are kept, followed by its full length.
    EXPECT_EQ(served.logLine, "GET /update/" + std::string(64, 'n') + "…(4000 bytes): not found");
}

// A file cut shorter while its reply is sent ends the reply with why,
// whether the cut falls before the next read or inside it.
TEST_F(FileServing, AFileThatShortensWhileSentEndsTheReply) {
    writeIn("big.dat", patterned(64 * 1024));
    // The length is fixed here at 65536 bytes; the reads below keep asking up to that end after
    // the file has been cut.
    ServedFile served = get("big.dat");
    ASSERT_EQ(served.status, 200);
    char buf[4096];
    std::string why;
    ASSERT_EQ(readServedFile(served.fd, 0, served.length, buf, sizeof buf, &why), 4096);
    // 6000 falls inside the second read, which would span bytes 4096 to 8191.
    ASSERT_EQ(truncate((folder + "/big.dat").c_str(), 6000), 0);
    // A short read of 1904 bytes counts as success and leaves why empty; the shortening is
    // reported by the next read, which finds nothing at 6000 although the end asked is 65536.
    EXPECT_EQ(readServedFile(served.fd, 4096, served.length, buf, sizeof buf, &why), 6000 - 4096)
        << "what is still there";
    EXPECT_EQ(why, "");
    EXPECT_LT(readServedFile(served.fd, 6000, served.length, buf, sizeof buf, &why), 0);
    EXPECT_EQ(why, "the file shortened while sent");
    // Emptied so that the check after the last read cannot see the previous failure's text.
    why.clear();
    // A position equal to the end is a finished reply and gives 0, even though the file now stops
    // well before it.
    EXPECT_EQ(readServedFile(served.fd, served.length, served.length, buf, sizeof buf, &why), 0) << "the end asked";
    EXPECT_EQ(why, "");
    close(served.fd);
}

}  // namespace
