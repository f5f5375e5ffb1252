// Contacts files in UTF-8 or GBK: telling one from the other, and the CSV
// and vCard importers over files that other programs wrote (Python's csv
// module, LibreOffice Calc, python3-vobject; see data/README.md).
#include "client/contacts/contacts_file.h"
#include "client/contacts/contacts_importer.h"
#include "tests/client/contacts/import_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// detectUtf8 says yes to a leading mark, which it cuts off, or to bytes that are valid UTF-8
// throughout and hold at least one character of three or more bytes. ASCII and two-byte characters
// alone are no proof: D0 98 is a UTF-8 letter and also a well-formed GBK pair. Several refused
// cases begin with the valid E5 BC A0, so only the broken tail can turn their answer to false.
TEST(ContactsFileEncoding, TellsUtf8FromGbkAndSetsTheMarkAside) {
    const struct {
        const char* what;
        // A std::string and not a char pointer, as one case holds a NUL byte and has to give its
        // length of 4. The mark before "a,b" is a literal of its own because the hex escape would
        // otherwise take in the a as another digit.
        std::string bytes;
        bool utf8;
        std::string after;
    } cases[] = {
        {"empty", "", false, ""},
        {"ASCII", "FN:Li Si\r\n", false, "FN:Li Si\r\n"},
        {"the mark alone", "\xEF\xBB\xBF", true, ""},
        {"the mark before ASCII", "\xEF\xBB\xBF" "a,b\n", true, "a,b\n"},
        {"the mark decides over bytes that are not UTF-8", "\xEF\xBB\xBF\xD5\xC5", true, "\xD5\xC5"},
        {"half a mark", "\xEF\xBB", false, "\xEF\xBB"},
        {"a three-byte character", "FN:\xE5\xBC\xA0\n", true, "FN:\xE5\xBC\xA0\n"},
        {"a four-byte character", "FN:\xF0\x9F\x98\x80\n", true, "FN:\xF0\x9F\x98\x80\n"},
        {"a mark past the start is a character", "a\xEF\xBB\xBF", true, "a\xEF\xBB\xBF"},
        {"a NUL byte beside a three-byte character", std::string("\0\xE5\xBC\xA0", 4), true,
         std::string("\0\xE5\xBC\xA0", 4)},
        {"two-byte characters only", "\xD0\x98\xD0\xB2", false, "\xD0\x98\xD0\xB2"},
        {"GBK", "\xD5\xC5\xC8\xFD", false, "\xD5\xC5\xC8\xFD"},
        {"UTF-8 then GBK", "\xE5\xBC\xA0\xD5\xC5\xC8\xFD", false, "\xE5\xBC\xA0\xD5\xC5\xC8\xFD"},
        {"a character cut by the end", "\xE5\xBC\xA0\xE5\xBC", false, "\xE5\xBC\xA0\xE5\xBC"},
        {"a stray continuation byte", "\xE5\xBC\xA0\xA0", false, "\xE5\xBC\xA0\xA0"},
        {"an overlong form", "\xE5\xBC\xA0\xE0\x80\xAF", false, "\xE5\xBC\xA0\xE0\x80\xAF"},
        {"a surrogate", "\xED\xA0\x80", false, "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, "\xF4\x90\x80\x80"},
    };
    for (const auto& c : cases) {
        // detectUtf8 may cut the mark off its argument, so it gets a copy and the table stays
        // const.
        std::string bytes = c.bytes;
        EXPECT_EQ(ContactsFile::detectUtf8(bytes), c.utf8) << c.what;
        EXPECT_EQ(bytes, c.after) << c.what;
    }
}

// The expected names in GBK, written out byte by byte.
const std::string kZhangSan = "\xD5\xC5\xC8\xFD";                    // 张三
const std::string kOuyangNana = "\xC5\xB7\xD1\xF4\xC4\xC8\xC4\xC8";  // 欧阳娜娜
// The emoji turns into one question mark, not one for each of its UTF-8 bytes.
const std::string kWangXiao = "\xCD\xF5\xD0\xA1?";                   // 王小 and an emoji GBK lacks
const std::string kJin = "\xBD\xF0??";                               // 金 and two Hangul syllables

// These vectors copy the name strings when they are initialised, so they have to stay below them
// in this file.
const std::vector<Contact> kChinese = {
    {kZhangSan, "zhangsan@example.cn", "13800000001"},
    {kOuyangNana, "ouyang.nana@example.cn", "13800000002"},
};
// Expected from the UTF-8 files only, as GBK cannot hold these names in full.
const std::vector<Contact> kNotInGbk = {
    {kWangXiao, "wang@example.cn", "13800000003"},
    {kJin, "kim.hanna@example.kr", "13800000004"},
};
// WangWu has no phone number and is still expected as a record.
const std::vector<Contact> kAscii = {
    {"LiSi", "lisi@example.com", "010-5550002"},
    {"WangWu", "wangwu@example.com", ""},
};

// Keeps the order of the parts, which matters because the records are compared as a whole vector.
std::vector<Contact> join(std::initializer_list<std::vector<Contact>> parts) {
    std::vector<Contact> all;
    for (const std::vector<Contact>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The length test keeps size() - 4 from wrapping round on a short name, where compare would throw.
// The match is case-sensitive, and a name with any other ending goes to the CSV importer.
ImportOutcome importData(const std::string& file) {
    const std::string path = std::string(ZORVO_CONTACTS_DATA) + "/" + file;
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".vcf") == 0) return importFile<CVCardContactsImporter>(path);
    return importFile<CCSVContactsImporter>(path);
}

TEST(ContactsFileEncoding, FilesOfOtherProgramsGiveGbkNames) {
    const struct {
        const char* file;
        bool ok;
        std::vector<Contact> records;
    } cases[] = {
        {"python_utf8.csv", true, join({kChinese, kNotInGbk, kAscii})},
        {"python_utf8_bom.csv", true, join({kChinese, kNotInGbk, kAscii})},
        {"libreoffice_utf8.csv", true, join({kChinese, kNotInGbk, kAscii})},
        {"python_gbk.csv", true, join({kChinese, kAscii})},
        {"libreoffice_gbk.csv", true, join({kChinese, kAscii})},
        {"python_ascii.csv", true, kAscii},
        // Without a mark, two-byte characters alone do not make a file UTF-8:
        // its bytes stay as they are.
        {"python_utf8_two_byte.csv", true,
         {{"\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "ivan@example.ru",
           "79001234567"}}},
        // Three columns are too few fields, whatever the encoding.
        {"python_utf8_three_columns.csv", false, {}},
        {"vobject_utf8.vcf", true, join({kChinese, kNotInGbk, kAscii})},
        {"vobject_utf8_bom.vcf", true, join({kChinese, kNotInGbk, kAscii})},
        {"vobject_gbk.vcf", true, join({kChinese, kAscii})},
        {"vobject_ascii.vcf", true, kAscii},
    };
    for (const auto& c : cases) {
        const ImportOutcome outcome = importData(c.file);
        EXPECT_EQ(outcome.ok, c.ok) << c.file;
        EXPECT_EQ(outcome.records, c.records) << c.file;
        // A refused file is expected to leave one log line and no records, an accepted one no log
        // line at all.
        EXPECT_EQ(outcome.logLines(), c.ok ? 0 : 1) << c.file << "\n" << outcome.log;
    }
}

}  // namespace
