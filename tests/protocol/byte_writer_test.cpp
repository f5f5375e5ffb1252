/*
 * Checks the counterpart of the byte reader: values are appended in a chosen byte order, either to
 * storage that grows or to a caller's buffer with a fixed capacity. Round trips through the reader
 * show that the two agree, and comparisons with literal bytes fix the layout itself. In a bounded
 * buffer, the first write that does not fit fails the writer for good.
 */
#include "protocol/byte_reader.h"
#include "protocol/byte_writer.h"

#include <gtest/gtest.h>

using Korrin::ByteReader;
using Korrin::ByteWriter;

TEST(ByteWriter, EveryWidthAndOrderReadsBackThroughTheReader) {
    ByteWriter w;
    w.u8(0xAB);
    w.i16le(-2);
    w.u16be(0x1234);
    w.i32le(-123456);
    w.u32be(0xDEADBEEF);
    w.u64le(0x0102030405060708ull);
    w.i64be(-5);
    w.f32le(1.5f);
    w.f32be(-0.25f);
    ASSERT_FALSE(w.failed());
    ASSERT_EQ(w.size(), 1u + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 4);

    // The bytes carry no types or widths, so the reads must repeat the writes in the same order.
    ByteReader r(w.data(), w.size());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.i16le(), -2);
    EXPECT_EQ(r.u16be(), 0x1234);
    EXPECT_EQ(r.i32le(), -123456);
    EXPECT_EQ(r.u32be(), 0xDEADBEEFu);
    EXPECT_EQ(r.u64le(), 0x0102030405060708ull);
    EXPECT_EQ(r.i64be(), -5);
    EXPECT_EQ(r.f32le(), 1.5f);
    EXPECT_EQ(r.f32be(), -0.25f);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_FALSE(r.failed());
}

// A round trip would still pass if writer and reader swapped the same way, so the bytes are
// compared directly.
TEST(ByteWriter, ByteOrderIsExact) {
    ByteWriter w;
    w.u32le(0x11223344);
    w.u32be(0x11223344);
    EXPECT_EQ(w.bytes(), std::string("\x44\x33\x22\x11\x11\x22\x33\x44", 8));
}

// The width includes the closing NUL: "abcdef" in 6 keeps five letters. A width of 0 writes
// nothing, not even the NUL, and still succeeds.
TEST(ByteWriter, FixedStringsAreCutAndAlwaysTerminated) {
    struct Case { std::string text; std::size_t width; std::string expected; };
    const Case cases[] = {
        {"abc", 6, std::string("abc\0\0\0", 6)},
        {"abcdef", 6, std::string("abcde\0", 6)},
        {"abcdefgh", 4, std::string("abc\0", 4)},
        {"", 3, std::string("\0\0\0", 3)},
        {"abc", 0, std::string()},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        EXPECT_TRUE(w.fixedString(c.text, c.width));
        EXPECT_EQ(w.bytes(), c.expected) << c.text << " in " << c.width;
    }
}

TEST(ByteWriter, BoundedWriterRefusesWhatDoesNotFitAndStaysFailed) {
    // The writer is given five of the six bytes; the sixth shows whether it writes past its end.
    uint8_t buffer[6] = {9, 9, 9, 9, 9, 9};
    ByteWriter w(buffer, 5);
    EXPECT_TRUE(w.u32be(0x01020304));
    EXPECT_FALSE(w.u16le(7));  // needs 2, has 1: nothing written
    EXPECT_TRUE(w.failed());
    EXPECT_FALSE(w.u8(1));     // sticky, although one byte would fit
    EXPECT_EQ(w.size(), 4u);
    const uint8_t expected[6] = {1, 2, 3, 4, 9, 9};
    EXPECT_EQ(0, std::memcmp(buffer, expected, 6));

    // Cutting the text is no failure, but it fills the buffer, so one more zero byte is refused.
    ByteWriter exact(buffer, 3);
    EXPECT_TRUE(exact.fixedString("xyz", 3));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), std::string("xy\0", 3));
    EXPECT_FALSE(exact.zeros(1));

    ByteWriter none(nullptr, 10);
    EXPECT_FALSE(none.u8(0));
}
