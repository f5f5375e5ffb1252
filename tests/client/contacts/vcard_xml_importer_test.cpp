#include "client/contacts/contacts_importer.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

using TestSupport::contactsXml;
using TestSupport::gbk;
using TestSupport::TempDir;
using TestSupport::vcard;
using TestSupport::XmlContact;
using TestSupport::XmlEncoding;

namespace {

struct TextCase {
    const char* what;
    std::string text;
    bool ok;
    std::vector<Contact> records;
};

TEST(VCardContactsImporter, OneFileGivesOneRecordOfItsLastValues) {
    const TextCase cases[] = {
        {"one card", vcard("Zhang San", "z@x.cn", "138"), true, {{"Zhang San", "z@x.cn", "138"}}},
        {"three cards keep the last values",
         vcard("A", "a@x", "1") + vcard("B", "b@x", "2") + vcard("C", "", "3", "\n"), true, {{"C", "b@x", "3"}}},
        {"type parameters before the colon", "TEL;TYPE=CELL;X=a:b:139\nEMAIL;PREF=1:m@x:y\n", true,
         {{"", "m@x:y", "b:139"}}},
        {"TEL without a colon changes nothing", "TEL:1\nTEL;CELL\n", true, {{"", "", "1"}}},
        {"a property name ending in FN", "X-NICKFN:nick\nN:Zhang;San\n", true, {{"nick", "", ""}}},
        {"FN wins over EMAIL and TEL on one line", "FN:TEL EMAIL\n", true, {{"TEL EMAIL", "", ""}}},
        {"lower-case names do not count", "fn:a\nemail:b\ntel:c\n", true, {{"", "", ""}}},
        {"unterminated last line is read", "FN:a\r\nTEL:5", true, {{"a", "", "5"}}},
        {"empty file still gives a record", "", true, {{"", "", ""}}},
        {"bytes as they stand", "FN:\xD5\xC5=E5\r\n", true, {{"\xD5\xC5=E5", "", ""}}},
        {"a long line is read in 1022-byte pieces", std::string(1022, 'x') + "FN:cut\n", true, {{"cut", "", ""}}},
    };
    TempDir dir;
    for (const TextCase& c : cases) {
        const ImportOutcome outcome = importFile<CVCardContactsImporter>(dir.write("c.vcf", c.text));
        EXPECT_EQ(outcome.ok, c.ok) << c.what;
        EXPECT_EQ(outcome.records, c.records) << c.what;
        EXPECT_EQ(outcome.logLines(), 0) << c.what << "\n" << outcome.log;
    }
}

TEST(VCardContactsImporter, AFolderGivesARecordPerVcfFileInNameOrder) {
    TempDir dir;
    dir.write("book/b.VCF", vcard("B", "", "2"));
    dir.write("book/a.vcf", vcard("A", "", "1"));
    dir.write("book/c.Vcf", vcard("C", "", "3"));
    dir.write("book/d.vcf.bak", vcard("D", "", "4"));
    dir.write("book/vcf", vcard("E", "", "5"));
    dir.write("book/sub.vcf/x.vcf", vcard("F", "", "6"));
    const ImportOutcome outcome = importFile<CVCardContactsImporter>(dir.file("book"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.records, (std::vector<Contact>{{"A", "", "1"}, {"B", "", "2"}, {"C", "", "3"}}));
    EXPECT_EQ(outcome.logLines(), 0) << outcome.log;
}

TEST(VCardContactsImporter, RefusesAMissingPathAndAFolderWithoutCards) {
    TempDir dir;
    dir.write("empty/readme.txt", "x");
    for (const std::string& path : {dir.file("missing.vcf"), dir.file("empty")}) {
        const ImportOutcome outcome = importFile<CVCardContactsImporter>(path);
        EXPECT_FALSE(outcome.ok) << path;
        EXPECT_EQ(outcome.logLines(), 1) << outcome.log;
    }
}

TEST(VCardContactsImporter, SkipsAnUnreadableFileOfAFolder) {
    TempDir dir;
    dir.write("book/a.vcf", vcard("A", "", "1"));
    ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("book/b.vcf").c_str()), 0);
    const ImportOutcome outcome = importFile<CVCardContactsImporter>(dir.file("book"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.records, (std::vector<Contact>{{"A", "", "1"}}));
    EXPECT_EQ(outcome.logLines(), 1);
}

TEST(VCardContactsImporter, EveryPrefixGivesFalseOrARecordOfThePrefix) {
    TempDir dir;
    const std::string text = vcard("Zhang", "z@x", "138");
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const ImportOutcome outcome = importFile<CVCardContactsImporter>(dir.write("p.vcf", text.substr(0, n)));
        ASSERT_TRUE(outcome.ok) << n;
        ASSERT_EQ(outcome.records.size(), 1u);
        // Each text is a prefix of the full one.
        EXPECT_EQ(std::string("Zhang").compare(0, outcome.records[0].name.size(), outcome.records[0].name), 0) << n;
        EXPECT_EQ(std::string("138").compare(0, outcome.records[0].phone.size(), outcome.records[0].phone), 0) << n;
    }
}

// --- XML ---

const char* const kSurname = TestSupport::kXmlSurname;
const char* const kGiven = TestSupport::kXmlGivenName;
const char* const kEmail = TestSupport::kXmlEmail;
const char* const kMobile = TestSupport::kXmlMobile;

const std::string kZhang = "\xE5\xBC\xA0";   // 张
const std::string kSan = "\xE4\xB8\x89";     // 三
const std::string kHangul = "\xED\x95\x9C";  // not in GBK

TEST(XmlContactsImporter, ReadsContactsInEveryEncodingItDeclares) {
    const std::vector<XmlContact> contacts = {
        {{kSurname, kZhang}, {kGiven, kSan}, {kEmail, "z@x.cn"}, {kMobile, "138"}},
        {{kSurname, "Li"}},
    };
    const std::vector<Contact> expected = {{gbk(kZhang + kSan), "z@x.cn", "138"}, {"Li", "", ""}};
    for (XmlEncoding encoding :
         {XmlEncoding::Utf8, XmlEncoding::Utf8Bom, XmlEncoding::Utf16Le, XmlEncoding::Utf16Be, XmlEncoding::Gb2312}) {
        TempDir dir;
        const ImportOutcome outcome =
            importFile<CXMLContactsImporter>(dir.write("c.xml", contactsXml(contacts, encoding)));
        EXPECT_TRUE(outcome.ok) << static_cast<int>(encoding) << outcome.log;
        EXPECT_EQ(outcome.records, expected) << static_cast<int>(encoding);
    }
}

TEST(XmlContactsImporter, BuildsEachRecordFromTheFourTagsInDocumentOrder) {
    const std::string head = "<?xml version=\"1.0\"?>";
    auto child = [](const char* tag, const std::string& text) {
        return std::string("<") + tag + ">" + text + "</" + tag + ">";
    };
    const TextCase cases[] = {
        {"given name before surname", head + "<a><Contact>" + child(kGiven, "G") + child(kSurname, "S") + "</Contact></a>",
         true, {{"S", "", ""}}},
        {"surname then given names", head + "<a><Contact>" + child(kSurname, "S") + child(kGiven, "G") +
                                         child(kGiven, "H") + "</Contact></a>",
         true, {{"SGH", "", ""}}},
        {"only other children give no record",
         head + "<a><Contact><Other>x</Other></Contact><Contact>" + child(kMobile, "1") + "</Contact></a>", true,
         {{"", "", "1"}}},
        {"contacts at any depth, in document order",
         head + "<r><Contact>" + child(kMobile, "1") + "<x><Contact>" + child(kMobile, "2") +
             "</Contact></x></Contact><Contact>" + child(kMobile, "3") + "</Contact></r>",
         true, {{"", "", "1"}, {"", "", "2"}, {"", "", "3"}}},
        {"whitespace between children is no child",
         head + "<a><Contact>\r\n\t " + child(kEmail, "e") + " \n</Contact></a>", true, {{"", "e", ""}}},
        {"text of nested elements and CDATA",
         head + "<a><Contact><" + kSurname + ">A<b>B</b><![CDATA[<C>]]></" + kSurname + "></Contact></a>", true,
         {{"AB<C>", "", ""}}},
        {"characters GBK lacks become ?",
         head + "<a><Contact>" + child(kSurname, kZhang + kHangul + "&amp;") + "</Contact></a>", true,
         {{gbk(kZhang) + "?&", "", ""}}},
        {"bytes that are not UTF-8 become ?", head + "<a><Contact>" + child(kMobile, "\xC3\x28") + "</Contact></a>",
         true, {{"", "", "?("}}},
        {"lead bytes of too-long characters become ?", head + "<a><Contact>" + child(kMobile, "1\xFD\xFD") + "</Contact></a>",
         true, {{"", "", "1??"}}},
        {"a lead byte cut by the end of the text", head + "<a><Contact>" + child(kMobile, "1") + "</Contact></a>\xF0\x9F",
         true, {{"", "", "1"}}},
        {"text keeps its white space",
         head + "<a><Contact>" + child(kSurname, " Lee") + child(kGiven, "Anne  Marie ") + child(kMobile, "138 0013  8000") +
             "</Contact></a>",
         true, {{" LeeAnne  Marie ", "", "138 0013  8000"}}},
        {"a lead byte cut inside an attribute value", head + "<a><Contact b=\"\xcb", false, {}},
        {"a comment inside a Contact", head + "<a><Contact><!-- c -->" + child(kMobile, "1") + "</Contact></a>", false,
         {}},
        {"text inside a Contact", head + "<a><Contact>x" + child(kMobile, "1") + "</Contact></a>", false, {}},
        {"records made before a bad Contact stay in the importer",
         head + "<a><Contact>" + child(kMobile, "1") + "</Contact><Contact>t</Contact></a>", false, {{"", "", "1"}}},
        {"no Contact element", head + "<a><contact>" + child(kMobile, "1") + "</contact></a>", false, {}},
        {"malformed", head + "<a><Contact>" + child(kMobile, "1") + "</a>", false, {}},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><a/>", false, {}},
        {"a NUL character", head + std::string("<a><Contact>\0</Contact></a>", 27), false, {}},
        {"empty file", "", false, {}},
        {"nested past the limit", head + std::string(300 * 3, ' ').replace(0, 900, [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s += "<d>";
             return s;
         }()),
         false, {}},
    };
    TempDir dir;
    for (const TextCase& c : cases) {
        const ImportOutcome outcome = importFile<CXMLContactsImporter>(dir.write("c.xml", c.text));
        EXPECT_EQ(outcome.ok, c.ok) << c.what << "\n" << outcome.log;
        EXPECT_EQ(outcome.records, c.records) << c.what;
        EXPECT_EQ(outcome.logLines(), c.ok ? 0 : 1) << c.what << "\n" << outcome.log;
    }
}

TEST(XmlContactsImporter, EveryTruncatedPrefixIsRefused) {
    const std::vector<XmlContact> contacts = {{{kSurname, kZhang}, {kMobile, "138"}}, {{kEmail, "l@x"}}};
    TempDir dir;
    for (XmlEncoding encoding : {XmlEncoding::Utf8, XmlEncoding::Utf16Le}) {
        const std::string text = contactsXml(contacts, encoding);
        ASSERT_TRUE(importFile<CXMLContactsImporter>(dir.write("p.xml", text)).ok);
        for (std::size_t n = 0; n < text.size(); ++n) {
            const ImportOutcome outcome = importFile<CXMLContactsImporter>(dir.write("p.xml", text.substr(0, n)));
            EXPECT_FALSE(outcome.ok) << n;
            EXPECT_TRUE(outcome.records.empty()) << n;
            EXPECT_EQ(outcome.logLines(), 1) << n << outcome.log;
        }
    }
}

}  // namespace
