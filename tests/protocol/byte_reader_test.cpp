/*
 * Checks a cursor that reads integers, floats, strings and raw bytes from a bounded block of
 * memory in either byte order. A read that fits returns its value and moves the cursor by its
 * width; one that does not returns zero or an empty string and leaves the cursor where it was.
 * That failure is sticky, so a caller can make a run of reads and ask failed() once at the end.
 * Because of this, the tests start a new reader after each expected failure.
 */
#include "protocol/byte_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using Korrin::ByteReader;

TEST(ByteReader, ReadsBothByteOrders) {
    // The last eight bytes are 0x3f800000, the bits of 1.0f, once in little-endian and once in
    // big-endian order.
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
    // 0xfffffffe must come back as a signed value, not as 4294967294.
    ByteReader neg("\xff\xff\xff\xfe", 4);
    EXPECT_EQ(neg.i32be(), -2);
}

TEST(ByteReader, ShortReadYieldsZeroAndStaysFailed) {
    const uint8_t bytes[] = {0xAA, 0xBB, 0xCC};
    ByteReader in(bytes, sizeof bytes);
    EXPECT_EQ(in.u32le(), 0u);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.u8(), 0u);  // sticky, even though one byte would fit
    // After a failure nothing counts as remaining, although the three bytes were never consumed.
    EXPECT_EQ(in.remaining(), 0u);

    // Filled with nonzero values first, so that the zero below proves a refused copy clears the
    // whole destination.
    uint8_t out[4] = {1, 2, 3, 4};
    ByteReader again(bytes, sizeof bytes);
    EXPECT_FALSE(again.bytes(out, 4));
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
}

TEST(ByteReader, SeekSkipAndStringsStayInBounds) {
    const char text[] = "abc\0defgh";
    // Nine bytes leave out the literal's own closing NUL. The five-byte field takes "abc", the NUL
    // and "d", so the next string starts at "e".
    ByteReader in(text, 9);
    EXPECT_EQ(in.fixedString(5), "abc");
    EXPECT_EQ(in.string(2), "ef");
    // The end itself is a valid position; only one past it is refused.
    EXPECT_TRUE(in.seek(9));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.seek(10));
    EXPECT_TRUE(in.failed());

    ByteReader big(text, 9);
    EXPECT_FALSE(big.skip(static_cast<size_t>(-1)));  // no wrap-around
    ByteReader str(text, 9);
    // A field wider than the data fails as a whole instead of returning the nine bytes there are.
    EXPECT_EQ(str.fixedString(10), "");
    EXPECT_TRUE(str.failed());
    // A null pointer makes an empty reader whatever size is claimed, so the read fails before
    // touching memory.
    ByteReader none(nullptr, 100);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.u8(), 0u);
}

namespace {

// One read of every width and order over the same eight bytes, with the value
// the format's byte order gives them.
struct ReadCase {
    const char* name;
    std::size_t width;
    // Signed results are sign-extended to 64 bits, so one unsigned type can hold every expected
    // value: i8 over 0x81 is -127, kept as 0xFFFFFFFFFFFFFF81.
    uint64_t (*read)(ByteReader&);
    uint64_t expected;
};

// No two bytes are equal, so a swapped order shows. The high bit is set in the first and last
// byte, which makes the big-endian signed reads and i64le negative.
const uint8_t kEight[] = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};

const ReadCase kReads[] = {
    {"u8", 1, [](ByteReader& in) -> uint64_t { return in.u8(); }, 0x81},
    {"i8", 1, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(int64_t{in.i8()}); },
     static_cast<uint64_t>(int64_t{-127})},
    {"u16le", 2, [](ByteReader& in) -> uint64_t { return in.u16le(); }, 0x0281},
    {"u16be", 2, [](ByteReader& in) -> uint64_t { return in.u16be(); }, 0x8102},
    {"i16le", 2, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(int64_t{in.i16le()}); }, 0x0281},
    {"i16be", 2, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(int64_t{in.i16be()}); },
     static_cast<uint64_t>(int64_t{-32510})},
    {"u32le", 4, [](ByteReader& in) -> uint64_t { return in.u32le(); }, 0x04030281},
    {"u32be", 4, [](ByteReader& in) -> uint64_t { return in.u32be(); }, 0x81020304},
    {"i32le", 4, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(int64_t{in.i32le()}); }, 0x04030281},
    {"i32be", 4, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(int64_t{in.i32be()}); },
     static_cast<uint64_t>(int64_t{-2130574588})},
    {"u64le", 8, [](ByteReader& in) -> uint64_t { return in.u64le(); }, 0xF807060504030281ull},
    {"u64be", 8, [](ByteReader& in) -> uint64_t { return in.u64be(); }, 0x81020304050607F8ull},
    {"i64le", 8, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(in.i64le()); },
     0xF807060504030281ull},
    {"i64be", 8, [](ByteReader& in) -> uint64_t { return static_cast<uint64_t>(in.i64be()); },
     0x81020304050607F8ull},
};

}  // namespace

TEST(ByteReader, EveryWidthAndOrderReadsItsValueAndAdvancesByItsWidth) {
    for (const ReadCase& c : kReads) {
        ByteReader in(kEight, sizeof kEight);
        EXPECT_EQ(c.read(in), c.expected) << c.name;
        EXPECT_FALSE(in.failed()) << c.name;
        EXPECT_EQ(in.position(), c.width) << c.name;
        EXPECT_EQ(in.remaining(), sizeof kEight - c.width) << c.name;
    }
}

TEST(ByteReader, EveryWidthRefusesEveryShorterInputWithoutMoving) {
    // Each read, over every prefix too short for it: 0, failed, cursor kept,
    // and every later read fails as well, even one that would fit.
    for (const ReadCase& c : kReads) {
        // For a four-byte read this tries 0, 1, 2 and 3 bytes.
        for (std::size_t size = 0; size < c.width; ++size) {
            ByteReader in(kEight, size);
            EXPECT_EQ(c.read(in), 0u) << c.name << " over " << size;
            EXPECT_TRUE(in.failed()) << c.name << " over " << size;
            EXPECT_EQ(in.position(), 0u) << c.name << " over " << size;
            EXPECT_EQ(in.remaining(), 0u);
            EXPECT_EQ(in.u8(), 0u);
            // Even moves that need no data are refused once the reader has failed; on a good
            // reader skip(0) succeeds.
            EXPECT_FALSE(in.skip(0));
            EXPECT_FALSE(in.seek(0));
            EXPECT_EQ(in.string(0), "");
        }
    }
}

// Values are compared by their bytes, since -0.0f == 0.0f would hide a lost sign bit.
TEST(ByteReader, FloatsInBothOrdersKeepTheirBits) {
    struct Case { uint8_t le[4]; float value; };
    const Case cases[] = {
        {{0x00, 0x00, 0x80, 0x3F}, 1.0f},
        {{0x00, 0x00, 0x20, 0xC1}, -10.0f},
        {{0x00, 0x00, 0x00, 0x80}, -0.0f},
        {{0x01, 0x00, 0x00, 0x00}, 1.4e-45f},  // the smallest denormal
    };
    for (const Case& c : cases) {
        const uint8_t be[4] = {c.le[3], c.le[2], c.le[1], c.le[0]};
        ByteReader little(c.le, 4);
        ByteReader big(be, 4);
        const float a = little.f32le();
        const float b = big.f32be();
        EXPECT_EQ(std::memcmp(&a, &c.value, 4), 0) << c.value;
        EXPECT_EQ(std::memcmp(&b, &c.value, 4), 0) << c.value;
    }
    // A NaN is unequal even to itself, so its bits are copied into an integer to be compared.
    const uint8_t nan[4] = {0x01, 0x00, 0xC0, 0x7F};
    ByteReader in(nan, 4);
    const float f = in.f32le();
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, 0x7FC00001u);  // a NaN payload passes through unchanged
    ByteReader shortFloat(nan, 3);
    EXPECT_EQ(shortFloat.f32be(), 0.0f);
    EXPECT_TRUE(shortFloat.failed());
}

// The cursor goes 0, 2, 5, 6, back to 1, then 3. From there skip(4) would need to reach 7 of 6
// bytes, so it fails and the position stays 3.
TEST(ByteReader, BytesSkipAndSeekMoveWithinTheData) {
    const uint8_t data[] = {1, 2, 3, 4, 5, 6};
    ByteReader in(data, sizeof data);
    uint8_t two[2] = {};
    EXPECT_TRUE(in.bytes(two, 2));
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
    // current() points at the next unread byte without consuming it: the u8() after skip(3) still
    // finds the 6.
    EXPECT_EQ(*in.current(), 3);
    EXPECT_TRUE(in.skip(3));
    EXPECT_EQ(in.u8(), 6);
    EXPECT_TRUE(in.seek(1));
    EXPECT_EQ(in.u16be(), 0x0203);
    EXPECT_TRUE(in.bytes(nullptr, 0));  // nothing asked, nothing written
    EXPECT_TRUE(in.skip(0));
    EXPECT_FALSE(in.skip(4));           // one byte too many
    EXPECT_TRUE(in.failed());
    EXPECT_FALSE(in.seek(0));           // sticky: not even a seek back
    EXPECT_EQ(in.position(), 3u);
}

TEST(ByteReader, FixedStringsStopAtTheirFirstNulAndAlwaysTakeTheirWidth) {
    const char field[] = "cow\0junk" "pig!";  // an 8-byte field, then 4 bytes
    ByteReader in(field, 12);
    EXPECT_EQ(in.fixedString(8), "cow");
    // The cursor passes the bytes after the NUL too; otherwise the next field would start inside
    // "junk".
    EXPECT_EQ(in.position(), 8u);
    EXPECT_EQ(in.fixedString(4), "pig!");  // a full field has no NUL: all of it
    EXPECT_EQ(in.fixedString(0), "");
    EXPECT_FALSE(in.failed());
    // The result looks just like that of fixedString(0) above; only failed() tells an empty field
    // from a missing one.
    EXPECT_EQ(in.fixedString(1), "");
    EXPECT_TRUE(in.failed());

    ByteReader exact("ab", 2);
    EXPECT_EQ(exact.string(2), "ab");
    EXPECT_EQ(exact.string(1), "");
    EXPECT_TRUE(exact.failed());
}

TEST(ByteReader, AHugeCountNeverWrapsAroundTheEnd) {
    const uint8_t data[16] = {};
    // The counts run from one byte past the 16 there are up to the largest size_t.
    for (std::size_t count : {std::size_t{17}, SIZE_MAX, SIZE_MAX - 7, SIZE_MAX / 2}) {
        ByteReader in(data, sizeof data);
        // Moves off zero first, so that adding the count can overflow: 4 + SIZE_MAX wraps to 3,
        // which a check of the sum against 16 would let through.
        EXPECT_TRUE(in.skip(4));
        EXPECT_FALSE(in.skip(count)) << count;
        ByteReader strings(data, sizeof data);
        EXPECT_EQ(strings.string(count), "") << count;
        EXPECT_TRUE(strings.failed());
        ByteReader seeks(data, sizeof data);
        EXPECT_FALSE(seeks.seek(count)) << count;
    }
}
