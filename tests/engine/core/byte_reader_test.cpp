/*
 * Checks how ByteReader decodes numbers and strings from a bounded buffer, and how it behaves once
 * a read does not fit. Reads advance a shared position, so each expected value depends on the
 * reads before it. A failed reader stays failed, so separate failing cases start with a fresh one.
 */
#include "engine/core/byte_reader.h"

#include <gtest/gtest.h>

using Korrin::ByteReader;

TEST(ByteReader, ReadsBothByteOrders) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x80, 0x3f, 0x3f, 0x80, 0x00, 0x00};
    ByteReader in(bytes, sizeof bytes);
    EXPECT_EQ(in.u16be(), 0x0102);
    EXPECT_EQ(in.u16le(), 0x0403);
    EXPECT_EQ(in.f32le(), 1.0f);
    EXPECT_EQ(in.f32be(), 1.0f);
    EXPECT_FALSE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);

    ByteReader wide(bytes, 8);
    EXPECT_EQ(wide.u64be(), 0x010203040000803full);
    ByteReader neg("\xff\xff\xff\xfe", 4);
    EXPECT_EQ(neg.i32be(), -2);
}

TEST(ByteReader, ShortReadYieldsZeroAndStaysFailed) {
    const uint8_t bytes[] = {0xAA, 0xBB, 0xCC};
    ByteReader in(bytes, sizeof bytes);
    EXPECT_EQ(in.u32le(), 0u);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.u8(), 0u);  // sticky, even though one byte would fit
    EXPECT_EQ(in.remaining(), 0u);

    uint8_t out[4] = {1, 2, 3, 4};
    ByteReader again(bytes, sizeof bytes);
    EXPECT_FALSE(again.bytes(out, 4));
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
}

TEST(ByteReader, SeekSkipAndStringsStayInBounds) {
    const char text[] = "abc\0defgh";
    ByteReader in(text, 9);
    // The field takes five bytes, a b c NUL d, though the result stops at the NUL. The next read
    // therefore starts at e.
    EXPECT_EQ(in.fixedString(5), "abc");
    EXPECT_EQ(in.string(2), "ef");
    // Seeking to the size itself is allowed; one past it fails.
    EXPECT_TRUE(in.seek(9));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.seek(10));
    EXPECT_TRUE(in.failed());

    ByteReader big(text, 9);
    EXPECT_FALSE(big.skip(static_cast<size_t>(-1)));  // no wrap-around
    ByteReader str(text, 9);
    EXPECT_EQ(str.fixedString(10), "");
    EXPECT_TRUE(str.failed());
    ByteReader none(nullptr, 100);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.u8(), 0u);
}
