/*
 * Checks the conversions between GBK, UTF-16 units and UTF-8 on valid, broken and oversized input,
 * with the results of the Platform converters as reference where whole texts are compared. The
 * return values differ between functions: some count bytes written, some source bytes used, and
 * gbkToUnicode counts units with the terminator, while negative values report a refusal. Output
 * buffers are often prefilled with 'Z' so that a missing terminator shows up in the comparison.
 */
#include "client/game/text_converters.h"

#include "platform/text/gbk_text.h"
#include "tests/support/capture_stdout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Two bytes in GBK but three in UTF-8; the size arithmetic in the tests below rests on this
// difference.
const std::string kGbkZhong = "\xD6\xD0";      // 中
const std::string kUtf8Zhong = "\xE4\xB8\xAD";
const std::string kGbkMuChang = "\xC4\xC1\xB3\xA1";  // 牧场

// Here n counts copies, not bytes: repeat(kGbkZhong, n) is 2n bytes long, and n = 0 gives an empty
// string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(GbkToUtf8, AgreesWithIconvAndRefusesBrokenOrLongTexts) {
    for (const std::string& gbk : {std::string(), std::string("abc"), kGbkZhong + "x" + kGbkMuChang,
                                   repeat(kGbkZhong, kGbkToUtf8MaxCharacters)}) {
        // Three bytes of room per GBK byte is ample, since a double-byte character needs at most
        // three in UTF-8. The extra byte is for the terminator, which is all that the empty text
        // needs.
        std::vector<char> out(gbk.size() * 3 + 1, 'Z');
        std::string expected;
        ASSERT_TRUE(Platform::gbkToUtf8Text(gbk, expected));
        ASSERT_EQ(gbkToUtf8(gbk.c_str(), out.data()), static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(out.data()), expected);
    }
    char out[1024];
    EXPECT_EQ(gbkToUtf8("abc\xD6", out), -1);         // lead byte with nothing after it
    EXPECT_EQ(gbkToUtf8("\xD6\x20", out), -1);        // not a trail byte
    EXPECT_EQ(gbkToUtf8(nullptr, out), -1);
    EXPECT_EQ(gbkToUtf8("a", nullptr), -1);
    // One character past the work buffer: refused, never written past it.
    const std::string tooLong = repeat("a", kGbkToUtf8MaxCharacters + 1);
    // Large enough for the whole text, so the refusal has to come from the character limit and not
    // from the caller's buffer.
    std::vector<char> big(tooLong.size() * 3 + 1);
    EXPECT_EQ(gbkToUtf8(tooLong.c_str(), big.data()), -1);
}

TEST(GbkToUnicode, CountsTheTerminatorAndReportsBrokenCharacters) {
    char16_t units[8];
    // Units for 'a', U+4E2D and the terminator make 3.
    EXPECT_EQ(gbkToUnicode(("a" + kGbkZhong).c_str(), units, 8), 3);
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(units[1], u'\u4E2D');
    EXPECT_EQ(units[2], 0);
    EXPECT_EQ(gbkToUnicode("\x80\x41", units, 8), -3);
    // Eight letters and a terminator need nine units. Lack of room gives -1, whereas the broken
    // character above gives -3.
    EXPECT_EQ(gbkToUnicode("abcdefgh", units, 8), -1);  // no room for the terminator
}

TEST(UnicodeToUtf8, WritesOneToThreeBytesAUnit) {
    char out[16];
    // One, two and three bytes add up to 6; the terminator is written but not counted, unlike in
    // gbkToUnicode.
    EXPECT_EQ(unicodeToUtf8(out, u"A\u00E9\u4E2D"), 6);
    EXPECT_STREQ(out, "A\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(unicodeToUtf8(out, u""), 0);
    EXPECT_STREQ(out, "");
}

// A positive result is the number of bytes used, -1 means an invalid sequence and -2 a valid start
// with too few bytes available.
TEST(Utf8Mbtowc, DecodesOneCharacterOrRefuses) {
    struct Case {
        const char* bytes;
        int available;
        int result;
        char16_t unit;
    };
    // The overlong rows sit on the borders: E0 A0 80 gives 0x20 << 6 = 0x800, the first value that
    // needs three bytes, while E0 9F BF gives 0x7FF, which fits in two.
    const Case cases[] = {
        {"A", 1, 1, u'A'},
        {"\xC3\xA9", 2, 2, u'\u00E9'},
        {"\xE4\xB8\xAD", 3, 3, u'\u4E2D'},
        {"\xE0\xA0\x80", 3, 3, u'\u0800'},
        {"\x80", 1, -1, 0},             // continuation byte first
        {"\xC1\xBF", 2, -1, 0},         // overlong two-byte form
        {"\xC0\x80", 2, -1, 0},
        {"\xC3", 1, -2, 0},             // cut short
        {"\xE4\xB8", 2, -2, 0},
        {"\xC3\x41", 2, -1, 0},         // second byte not a continuation
        {"\xE4\x41\xAD", 3, -1, 0},
        {"\xE0\x80\x80", 3, -1, 0},     // overlong three-byte form
        {"\xE0\x9F\xBF", 3, -1, 0},
    };
    for (const Case& c : cases) {
        char16_t unit = 0;
        const int got = utf8_mbtowc(&unit, reinterpret_cast<const unsigned char*>(c.bytes), c.available);
        EXPECT_EQ(got, c.result) << testing::PrintToString(c.bytes);
        // The unit is compared only after a success; for a refusal nothing is required of it.
        if (c.result > 0) EXPECT_EQ(unit, c.unit);
    }
    // Started after the table loop, so the exact comparison sees the output of the four-byte case
    // alone.
    TestSupport::CaptureStdout capture;
    char16_t unit = 0;
    EXPECT_EQ(utf8_mbtowc(&unit, reinterpret_cast<const unsigned char*>("\xF0\x9F\x98\x80"), 3), -1);
    EXPECT_EQ(capture.finish(), "utf8_mbtowc: cann't transfer the utf8 char to unicode!\n\n\n");
}

TEST(Uft8ToGbk, CutsAtHalfTheCapacityAndAlwaysTerminates) {
    std::vector<char> out(256, 'Z');
    const std::string ascii(200, 'q');
    // Half of 256 allows 128 characters, and the result counts the source bytes used, so the
    // caller knows where to go on.
    EXPECT_EQ(uft8ToGbk(256, ascii.c_str(), out.data()), 128);
    EXPECT_EQ(std::string(out.data()), std::string(128, 'q'));

    // 128 double-byte characters would need 257 bytes with the terminator:
    // the last one stays unconverted, inside a buffer of exactly 256 bytes.
    std::vector<char> exact(256, 'Z');
    const std::string wide = repeat(kUtf8Zhong, 128);
    // 127 characters take 127 * 3 = 381 source bytes and 127 * 2 + 1 = 255 output bytes; one more
    // would need 257.
    EXPECT_EQ(uft8ToGbk(256, wide.c_str(), exact.data()), 127 * 3);
    EXPECT_EQ(std::string(exact.data()), repeat(kGbkZhong, 127));

    EXPECT_EQ(uft8ToGbk(256, "", out.data()), 0);
    EXPECT_STREQ(out.data(), "");
    // A capacity of 1 has room for the terminator alone.
    EXPECT_EQ(uft8ToGbk(1, "abc", out.data()), 0);
    EXPECT_STREQ(out.data(), "");
}

TEST(Uft8ToGbk, RefusesBadUtf8AndMissingCharactersWithATerminatedOutput) {
    TestSupport::CaptureStdout capture;
    struct Case {
        std::string utf8;
        // Bad UTF-8 empties the output even when "ab" came before it, while a character GBK lacks
        // leaves the part already converted.
        std::string left;  // what the output holds after the refusal
    };
    const std::vector<Case> cases = {
        {"ab\xF0\x9F\x98\x80", ""},         // four-byte sequence (logged)
        {"ab\xE4\xB8", ""},                 // ends inside a three-byte sequence
        {"\xC0\x80", ""},
        {"\xE0\x80\x80", ""},
        {"ab\xE0\xB8\x81", "ab"},           // Thai: GBK lacks it
    };
    for (const Case& c : cases) {
        std::vector<char> out(64, 'Z');
        EXPECT_EQ(uft8ToGbk(64, c.utf8.c_str(), out.data()), -1) << testing::PrintToString(c.utf8);
        EXPECT_EQ(std::string(out.data()), c.left);
    }
    char out[8];
    EXPECT_EQ(uft8ToGbk(8, nullptr, out), -1);
    EXPECT_EQ(uft8ToGbk(8, "a", nullptr), -1);
    EXPECT_NE(capture.finish().find("utf8_mbtowc: cann't transfer"), std::string::npos);
}

TEST(Uft8ToGbk, PieceByPieceConversionRebuildsTheWholeText) {
    std::string utf8;
    for (int i = 0; i < 300; ++i) utf8 += (i % 3 == 0) ? std::string("x") : kUtf8Zhong;
    std::string expected;
    ASSERT_TRUE(Platform::utf8ToGbkText(utf8, expected));

    std::string rebuilt;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char piece[256];
        const int used = uft8ToGbk(256, utf8.c_str() + pos, piece);
        // Stops the test on 0, which would loop forever, and on -1, which the cast below would
        // turn into a huge step.
        ASSERT_GT(used, 0);
        rebuilt += piece;
        pos += static_cast<std::size_t>(used);
    }
    EXPECT_EQ(rebuilt, expected);
}

// The budget is in bytes and a character is not split to fill it: with 5 bytes, two double-byte
// characters take 4 and the third stays out. The counter reports characters, so it gives 2 there.
TEST(GbkByteCount, FitsWholeCharactersIntoTheBudget) {
    struct Case {
        std::string bytes;
        int budget;
        int fit;
        int characters;
    };
    const std::vector<Case> cases = {
        {std::string(63, 'a') + kGbkZhong, 64, 63, 63},
        {"abc", 2, 2, 2},
        {kGbkMuChang + "ab", 8, 6, 4},
        {kGbkMuChang + kGbkMuChang + "a", 8, 8, 4},  // a full budget takes no further byte
        {kGbkMuChang + kGbkZhong, 5, 4, 2},
        {"ab\xD6", 8, 2, 2},                         // lead byte at the end: left out
        {"\xD6\x20" "b", 8, 3, 3},                   // lead without a trail: one byte
        {"\x80\xFF", 8, 2, 2},
        {"", 8, 0, 0},
    };
    for (const Case& c : cases) {
        int counter = 0;
        EXPECT_EQ(gbkByteCount(counter, c.bytes.data(), static_cast<int>(c.bytes.size()), c.budget), c.fit)
            << testing::PrintToString(c.bytes);
        EXPECT_EQ(counter, c.characters) << testing::PrintToString(c.bytes);
    }
    int counter = 10;  // added to, not reset
    EXPECT_EQ(gbkByteCount(counter, "abc", 3, 64), 3);
    EXPECT_EQ(counter, 13);
}
