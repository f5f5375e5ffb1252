#include "platform/text/gbk_text.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Platform::Unmappable;

namespace {
// "中文" in GBK and in UTF-8.
const std::string kGbkZhongWen = "\xD6\xD0\xCE\xC4";
const std::string kUtf8ZhongWen = "\xE4\xB8\xAD\xE6\x96\x87";
}  // namespace

TEST(GbkText, PairsAndUnitsFollowCodePage936) {
    char16_t unit = 0;
    ASSERT_TRUE(Platform::gbkPairToUnit(0xD6, 0xD0, unit));
    EXPECT_EQ(unit, u'\u4E2D');
    EXPECT_FALSE(Platform::gbkPairToUnit(0xD6, 0x20, unit));  // not a trail byte
    EXPECT_FALSE(Platform::gbkPairToUnit(0x80, 0x41, unit));  // two characters, not one

    unsigned char out[2] = {0, 0};
    ASSERT_EQ(Platform::unitToGbk(u'\u6587', out), 2);
    EXPECT_EQ(out[0], 0xCE);
    EXPECT_EQ(out[1], 0xC4);
    ASSERT_EQ(Platform::unitToGbk(u'A', out), 1);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(Platform::unitToGbk(static_cast<char16_t>(0xD800), out), 0);  // lone surrogate
    EXPECT_EQ(Platform::unitToGbk(u'\u0E01', out), 0);  // Thai: not in GBK
}

TEST(GbkText, WholeTextsRoundTripBetweenTheThreeEncodings) {
    std::u16string units;
    ASSERT_TRUE(Platform::gbkToUtf16("a" + kGbkZhongWen, units));
    EXPECT_EQ(units, u"a\u4E2D\u6587");
    std::string back;
    ASSERT_TRUE(Platform::utf16ToGbk(units, back));
    EXPECT_EQ(back, "a" + kGbkZhongWen);

    std::string utf8;
    ASSERT_TRUE(Platform::gbkToUtf8Text(kGbkZhongWen, utf8));
    EXPECT_EQ(utf8, kUtf8ZhongWen);
    ASSERT_TRUE(Platform::utf8ToGbkText(kUtf8ZhongWen, back));
    EXPECT_EQ(back, kGbkZhongWen);
    ASSERT_TRUE(Platform::utf8ToUtf16(kUtf8ZhongWen, units));
    ASSERT_TRUE(Platform::utf16ToUtf8(units, utf8));
    EXPECT_EQ(utf8, kUtf8ZhongWen);

    ASSERT_TRUE(Platform::gbkToUtf16("", units));
    EXPECT_TRUE(units.empty());
}

TEST(GbkText, BadOrMissingCharactersAreRefusedOrBecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string questionGbk;
    };
    const std::vector<Case> cases = {
        {"a\xE0\xB8\x81" "b", "a?b"},       // Thai, absent from GBK
        {"x\xC0\x80y", "x??y"},              // overlong: each bad byte is one '?'
        {"\xE4\xB8", "?"},                   // cut at the end (one '?' for the cut sequence)
        {kUtf8ZhongWen + "\xFF", kGbkZhongWen + "?"},
        {"Lee\xF0\x9F\x98\x80!", "Lee?!"},                  // outside the 16-bit range: one character, one '?'
        {"\xF0\x9F\x98\x80\xF0\x9F\x8C\xB1", "??"},     // two such characters side by side
    };
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_FALSE(Platform::utf8ToGbkText(c.utf8, out)) << c.utf8;
        EXPECT_TRUE(out.empty());
        ASSERT_TRUE(Platform::utf8ToGbkText(c.utf8, out, Unmappable::kQuestionMark));
        EXPECT_EQ(out, c.questionGbk) << c.utf8;
    }
    std::u16string units;
    EXPECT_FALSE(Platform::gbkToUtf16("a\xD6", units));  // lead byte at the end
    ASSERT_TRUE(Platform::gbkToUtf16("a\xD6", units, Unmappable::kQuestionMark));
    EXPECT_EQ(units, u"a?");
    // Straight from UTF-16: a pair is one character, a lone surrogate one bad unit.
    const struct {
        std::u16string units;
        std::string gbk;
    } fromUnits[] = {
        {u"a\U0001F600b", "a?b"},
        {std::u16string(u"a") + char16_t(0xD83D) + u"b", "a?b"},
        {std::u16string(u"a") + char16_t(0xDE00) + char16_t(0xD83D), "a??"},
    };
    for (const auto& c : fromUnits) {
        std::string out;
        ASSERT_TRUE(Platform::utf16ToGbk(c.units, out, Unmappable::kQuestionMark));
        EXPECT_EQ(out, c.gbk);
    }
}

// The game's texts are GBK wherever they stand: a text whose bytes happen
// to make UTF-8 as well ("\xD0\xA1", Cyrillic "С" as UTF-8) is still read
// as GBK.
TEST(GbkText, GbkAsUtf8ReadsEveryTextAsGbk) {
    const struct {
        const char* what;
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"ASCII", "entity 12 at 3,4", "entity 12 at 3,4"},
        {"goods name", "bought \xC4\xCC\xC5\xA3 x3", "bought \xE5\xA5\xB6\xE7\x89\x9B x3"},
        {"small, whole UTF-8 by chance", "\xD0\xA1", "\xE5\xB0\x8F"},
        {"between digits and ASCII", "3\xD0\xA1x", "3\xE5\xB0\x8Fx"},
        {"trail in the ASCII range", "\x81\x40!", "\xE4\xB8\x82!"},
        {"cut at the end", "a" + kGbkZhongWen + "\xD6", "a" + kUtf8ZhongWen + "?"},
        {"no character", "x\xFF y", "x? y"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::gbkAsUtf8(c.gbk), c.utf8) << c.what;
}

// The program's own UTF-8 texts, shown as GBK: what GBK lacks becomes "?".
TEST(GbkText, Utf8AsGbkShowsWhatGbkLacksAsAQuestionMark) {
    EXPECT_EQ(Platform::utf8AsGbk("world " + kUtf8ZhongWen), "world " + kGbkZhongWen);
    EXPECT_EQ(Platform::utf8AsGbk("a\xF0\x9F\x90\x84" "b"), "a?b");  // an emoji: no GBK character
    EXPECT_EQ(Platform::utf8AsGbk(""), "");
}

TEST(GbkText, ThreadsConvertIndependently) {
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &good] {
            for (int i = 0; i < 200; ++i) {
                std::string out;
                if (Platform::utf8ToGbkText(kUtf8ZhongWen, out) && out == kGbkZhongWen) ++good[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int g : good) EXPECT_EQ(g, 200);
}
