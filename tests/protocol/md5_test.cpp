/*
 * Drives the MD5 class through its public calls: bytes or a stream go in through update, finalize
 * closes the digest, and the result comes out as hex text or raw bytes. The digest() helper runs
 * that sequence in one pass. The reference strings check digest() itself, and the later tests then
 * use it as the yardstick for split input and for files. Call order matters: asking for a digest
 * before finalize, or updating after it, only logs a line and leaves the state as it was.
 */
#include "protocol/md5.h"

#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string hexOf(MD5& md5) {
    // hex_digest hands over an array the caller must release with delete[], hence the array form
    // of unique_ptr; the return copies the text out before the array goes.
    std::unique_ptr<char[]> hex(md5.hex_digest());
    return hex.get();
}

std::string digest(const std::string& message) {
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(message.data()), static_cast<unsigned>(message.size()));
    md5.finalize();
    return hexOf(md5);
}

}  // namespace

TEST(Md5, MatchesTheReferenceSuite) {
    struct Case {
        const char* message;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(digest(c.message), c.hex) << c.message;

    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>("abc"), 3);
    md5.finalize();
    std::unique_ptr<unsigned char[]> raw(md5.raw_digest());
    // First and last byte of 9001...7f72, so the raw form runs in the same order as the hex.
    EXPECT_EQ(raw[0], 0x90);
    EXPECT_EQ(raw[15], 0x72);
}

TEST(Md5, SplittingTheInputDoesNotChangeTheDigest) {
    std::string message;
    // 7 is odd, so the 200 bytes all differ even after wrapping (i = 37 gives 259, kept as 3); a
    // byte lost or moved at a cut changes the digest.
    for (int i = 0; i < 200; ++i) message += static_cast<char>(i * 7);
    // Cuts around MD5's 64-byte block: one short, exact, one over, and two blocks plus two bytes.
    for (std::size_t first : {std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(65), std::size_t(130)}) {
        for (std::size_t total : {std::size_t(64), std::size_t(200)}) {
            // With a total of 64 the first cut of 64 still runs, which makes the second update
            // zero bytes long.
            if (first > total) continue;
            MD5 md5;
            md5.update(reinterpret_cast<const unsigned char*>(message.data()), static_cast<unsigned>(first));
            md5.update(reinterpret_cast<const unsigned char*>(message.data()) + first,
                       static_cast<unsigned>(total - first));
            md5.finalize();
            EXPECT_EQ(hexOf(md5), digest(message.substr(0, total))) << first << "+" << total - first;
        }
    }
}

TEST(Md5, ReadsAStreamToItsEndAndLeavesItOpen) {
    std::string message(2500, '\0');
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>('a' + i % 26);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(message.data(), 1, message.size(), file);
    // A stream that was just written must be repositioned before it is read.
    std::rewind(file);

    MD5 md5;
    md5.update(file);
    EXPECT_EQ(std::ftell(file), 2500);
    md5.finalize();
    EXPECT_EQ(hexOf(md5), digest(message));

    std::fseek(file, 1000, SEEK_SET);
    MD5 fromFile(file);  // from the current position on
    // No finalize here: this constructor has already closed the digest.
    EXPECT_EQ(hexOf(fromFile), digest(message.substr(1000)));
    std::fclose(file);
}

TEST(Md5, MisuseIsLoggedAndChangesNothing) {
    TestSupport::CaptureStdout capture;
    MD5 md5;
    char* early = md5.hex_digest();
    EXPECT_STREQ(early, "");
    delete[] early;
    unsigned char* earlyRaw = md5.raw_digest();
    // memcmp over all 16 bytes, since a string comparison would stop at the first zero.
    EXPECT_EQ(std::memcmp(earlyRaw, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    delete[] earlyRaw;

    md5.update(reinterpret_cast<const unsigned char*>("abc"), 3);
    md5.finalize();
    md5.update(reinterpret_cast<const unsigned char*>("more"), 4);
    md5.finalize();
    // Still the digest of "abc" alone, so the late "more" added nothing.
    EXPECT_EQ(hexOf(md5), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(capture.finish(),
              "MD5: Can't get digest if you haven't finalized the digest!\n\n"
              "MD5: Can't get digest if you haven't finalized the digest!\n\n"
              "MD5: Can't update a finalized digest!\n\n"
              "MD5: Already finalized this digest!\n\n");
}
