/*
 * Checks the vCard and XML importers with files written into a temporary folder and with two
 * sample address books. Both halves use tables of texts with the expected result and records, run
 * through the shared fixture. The two formats treat damage differently: a vCard file that can be
 * read gives at least one record even when it is cut short or empty, while an XML file must be
 * complete and well formed to succeed. Expected texts are in GBK, which is what the records hold
 * after an XML import; vCard bytes are kept as they stand unless the card says otherwise.
 */
#include "client/contacts/contacts_importer.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

using TestSupport::contactsXml;
using TestSupport::gbk;
using TestSupport::TempDir;
using TestSupport::vcard;
using TestSupport::XmlContact;
using TestSupport::XmlEncoding;

namespace {

// The records are compared even when ok is false, because a failed import may leave some in the
// importer.
struct TextCase {
    const char* what;
    std::string text;
    bool ok;
    std::vector<Contact> records;
};

// A file without card boundaries is read as a single card, which is why bare property lines and
// even an empty file give one record. Once a file has cards, lines outside them are dropped.
TEST(VCardContactsImporter, EachCardGivesOneRecordOfItsLastValues) {
    // A value starts after the first colon that follows the property name, so
    // TEL;TYPE=CELL;X=a:b:139 gives b:139. The name is searched for within the line, so
    // X-NICKFN:nick sets the name to nick. FN is tried before EMAIL and TEL, and a line is used
    // for one of them only. A later value of the same kind replaces the earlier one, but a TEL
    // line without a colon leaves it alone.
    const TextCase cases[] = {
        {"one card", vcard("Zhang San", "z@x.cn", "138"), true, {{"Zhang San", "z@x.cn", "138"}}},
        {"three cards keep their own values",
         vcard("A", "a@x", "1") + vcard("B", "b@x", "2") + vcard("C", "", "3", "\n"), true,
         {{"A", "a@x", "1"}, {"B", "b@x", "2"}, {"C", "", "3"}}},
        {"the last value of a kind within a card",
         "BEGIN:VCARD\nTEL;HOME:1\nTEL;CELL:2\nEMAIL:a@x\nEMAIL:b@x\nEND:VCARD\n", true, {{"", "b@x", "2"}}},
        {"boundaries in any case, blanks after them",
         "begin:vcard\nFN:a\nEnd:VCard \t\nBEGIN:vCard\r\nFN:b\r\nEND:vCard\r\n", true, {{"a", "", ""}, {"b", "", ""}}},
        {"lines outside the cards count for none",
         "FN:before\nBEGIN:VCARD\nFN:a\nEND:VCARD\nTEL:between\nBEGIN:VCARD\nTEL:2\nEND:VCARD\nEMAIL:after\n", true,
         {{"a", "", ""}, {"", "", "2"}}},
        {"a nested agent card adds nothing to its holder",
         "BEGIN:VCARD\nFN:a\nAGENT:\nBEGIN:VCARD\nFN:agent\nTEL:9\nEND:VCARD\nTEL:1\nEND:VCARD\n", true,
         {{"a", "", "1"}}},
        {"a card cut off before its end", vcard("A", "a@x", "1") + "BEGIN:VCARD\nFN:b\nTEL:2", true,
         {{"A", "a@x", "1"}, {"b", "", "2"}}},
        {"an empty card is an empty record", "BEGIN:VCARD\nEND:VCARD\n", true, {{"", "", ""}}},
        {"a boundary needs the whole line", "X-BEGIN:VCARD\nFN:a\nBEGIN:VCARDS\nTEL:1\n", true, {{"a", "", "1"}}},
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
        // Every case here succeeds, so none may log anything, not even the cut or empty ones.
        EXPECT_EQ(outcome.logLines(), 0) << c.what << "\n" << outcome.log;
    }
}

TEST(VCardContactsImporter, AFolderGivesARecordPerVcfFileInNameOrder) {
    TempDir dir;
    // Written out of order, so the expected list shows sorting by name and not the order of
    // creation. The extension matches in any case.
    dir.write("book/b.VCF", vcard("B", "", "2"));
    dir.write("book/a.vcf", vcard("A", "", "1"));
    dir.write("book/c.Vcf", vcard("C", "", "3"));
    // Two cards in one file give two records, so the count follows the cards and not the files.
    dir.write("book/e.vcf", vcard("E1", "", "7") + vcard("E2", "", "8"));
    // The last extension decides, so d.vcf.bak is left out, and so is a file named just vcf. The
    // folder sub.vcf has a matching name but is not entered.
    dir.write("book/d.vcf.bak", vcard("D", "", "4"));
    dir.write("book/vcf", vcard("E", "", "5"));
    dir.write("book/sub.vcf/x.vcf", vcard("F", "", "6"));
    const ImportOutcome outcome = importFile<CVCardContactsImporter>(dir.file("book"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.records,
              (std::vector<Contact>{{"A", "", "1"}, {"B", "", "2"}, {"C", "", "3"}, {"E1", "", "7"}, {"E2", "", "8"}}));
    EXPECT_EQ(outcome.logLines(), 0) << outcome.log;
}

// Address books as other programs write them: the sample book of a Debian
// contacts manager (vCard 2.1 and 3.0, "BEGIN:vCard", several TEL and
// EMAIL lines, cards without FN) and one written by a Debian vCard library
// (CRLF, UTF-8, folded lines; its names come out in GBK). No two people may
// merge into one record.
TEST(VCardContactsImporter, AddressBooksOfOtherProgramsGiveOneRecordPerPerson) {
    // The build has to define this macro as the path of the folder that holds both sample books.
    const std::string data = ZORVO_CONTACTS_DATA;
    const ImportOutcome rolo = importFile<CVCardContactsImporter>(data + "/rolo_contacts.vcf");
    EXPECT_TRUE(rolo.ok);
    EXPECT_EQ(rolo.logLines(), 0) << rolo.log;
    // Must stop the test on a mismatch, because the rows below index up to 26.
    ASSERT_EQ(rolo.records.size(), 27u);
    const struct {
        std::size_t index;
        Contact record;
    } rows[] = {
        {0, {"Mr. John Q. Public\\, Esq.", "jqpublic@xyz.dom1.com", "+1-213-555-1234"}},
        {1, {"Frank Dawson", "fdawson@earthlink.net", "+1-919-676-9564"}},
        {2, {"Tim Howes", "howes@netscape.com", "+1-415-528-4164"}},
        {8, {"", "jtk@enterprise.earth.net", "+123-4567-39492"}},
        {10, {"", "ff@uu.nn", "+1-213-555-5678"}},
        {26, {"Ronald McDonald", "ron@mcdonald.com", "+1-422-555-8768"}},
    };
    for (const auto& row : rows) EXPECT_EQ(rolo.records[row.index], row.record) << row.index;
    std::set<std::string> emails, phones;
    for (const Contact& c : rolo.records) {
        // insert() reports false for a value already in the set, so a repeated address or number
        // shows up as a record that took over another one's data. Empty addresses are skipped, as
        // they may repeat.
        if (!c.email.empty()) EXPECT_TRUE(emails.insert(c.email).second) << c.email;
        EXPECT_TRUE(phones.insert(c.phone).second) << c.phone;
    }
    // With 27 records and no repeated address, 26 means that exactly one record has no e-mail.
    EXPECT_EQ(emails.size(), 26u);

    const ImportOutcome written = importFile<CVCardContactsImporter>(data + "/vobject_written.vcf");
    EXPECT_TRUE(written.ok);
    // A person without an e-mail or a phone keeps an empty field and does not take over the value
    // of the card before.
    EXPECT_EQ(written.records, (std::vector<Contact>{{"\xD5\xC5\xC8\xFD", "zhangsan@example.cn", "13800000001"},
                                                    {"Li Si", "", "010-5550002"},
                                                    {"Wang Wu", "wangwu@example.com", ""}}));
}

TEST(VCardContactsImporter, RefusesAMissingPathAndAFolderWithoutCards) {
    TempDir dir;
    dir.write("empty/readme.txt", "x");
    // The second folder exists but has no .vcf file in it, which counts as a failure just like a
    // missing path.
    for (const std::string& path : {dir.file("missing.vcf"), dir.file("empty")}) {
        const ImportOutcome outcome = importFile<CVCardContactsImporter>(path);
        EXPECT_FALSE(outcome.ok) << path;
        EXPECT_EQ(outcome.logLines(), 1) << outcome.log;
    }
}

TEST(VCardContactsImporter, SkipsAnUnreadableFileOfAFolder) {
    TempDir dir;
    dir.write("book/a.vcf", vcard("A", "", "1"));
    // The link's target does not exist, so the name is listed in the folder but the file cannot be
    // opened. This also holds for a user such as root, whom missing read permission would not
    // stop.
    ASSERT_EQ(symlink(dir.file("gone").c_str(), dir.file("book/b.vcf").c_str()), 0);
    const ImportOutcome outcome = importFile<CVCardContactsImporter>(dir.file("book"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.records, (std::vector<Contact>{{"A", "", "1"}}));
    // Here success and a log line go together: the skipped file is reported, yet the other one
    // still makes the import succeed.
    EXPECT_EQ(outcome.logLines(), 1);
}

TEST(VCardContactsImporter, EveryPrefixGivesFalseOrARecordOfThePrefix) {
    TempDir dir;
    const std::string text = vcard("Zhang", "z@x", "138");
    // The full text is included, and so is the empty one at 0, which still gives one record with
    // empty fields.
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
// The short names stand for the tags that the XML writer also uses, so the hand-written cases and
// the generated files cannot drift apart.
const char* const kGiven = TestSupport::kXmlGivenName;
const char* const kEmail = TestSupport::kXmlEmail;
const char* const kMobile = TestSupport::kXmlMobile;

// Sources are given as UTF-8 bytes, and gbk() turns them into the form expected in a record.
const std::string kZhang = "\xE5\xBC\xA0";   // 张
const std::string kSan = "\xE4\xB8\x89";     // 三
const std::string kHangul = "\xED\x95\x9C";  // not in GBK

TEST(XmlContactsImporter, ReadsContactsInEveryEncodingItDeclares) {
    const std::vector<XmlContact> contacts = {
        {{kSurname, kZhang}, {kGiven, kSan}, {kEmail, "z@x.cn"}, {kMobile, "138"}},
        {{kSurname, "Li"}},
    };
    // Surname and given name are joined without a space. The second contact has a surname only and
    // still makes a record. The same list must come out of all five encodings, so the encoding of
    // the file leaves no trace in the records.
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
    // Puts the text in as it is, without escaping, so that a case can pass an entity such as &amp;
    // or bytes that are not valid UTF-8.
    auto child = [](const char* tag, const std::string& text) {
        return std::string("<") + tag + ">" + text + "</" + tag + ">";
    };
    // A surname sets the name and a given name is added to it, so G before S leaves only S, while
    // S, G, H gives SGH. A Contact may hold elements and white space; other text or a comment in
    // it fails the whole import. One question mark stands for a character GBK lacks, but also for
    // each bad byte: FD FD becomes two, and C3 28 becomes one followed by the bracket. The NUL
    // case passes its length of 27, as the text would otherwise end at the NUL.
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
             // Builds 300 opening tags of three bytes each, which replace all 900 spaces.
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
        // Also checked for refused files: the contact finished before a bad one is still there to
        // be taken, while malformed text leaves none.
        EXPECT_EQ(outcome.records, c.records) << c.what;
        EXPECT_EQ(outcome.logLines(), c.ok ? 0 : 1) << c.what << "\n" << outcome.log;
    }
}

TEST(XmlContactsImporter, EveryTruncatedPrefixIsRefused) {
    const std::vector<XmlContact> contacts = {{{kSurname, kZhang}, {kMobile, "138"}}, {{kEmail, "l@x"}}};
    TempDir dir;
    for (XmlEncoding encoding : {XmlEncoding::Utf8, XmlEncoding::Utf16Le}) {
        // The test relies on the written text ending with the root's closing tag. With a line end
        // after it, the prefix without that line end would be a complete document and would
        // import.
        const std::string text = contactsXml(contacts, encoding);
        // Shows first that the whole text imports; otherwise the refusals below would prove
        // nothing.
        ASSERT_TRUE(importFile<CXMLContactsImporter>(dir.write("p.xml", text)).ok);
        // For UTF-16 each odd n also cuts a two-byte unit in half.
        for (std::size_t n = 0; n < text.size(); ++n) {
            const ImportOutcome outcome = importFile<CXMLContactsImporter>(dir.write("p.xml", text.substr(0, n)));
            EXPECT_FALSE(outcome.ok) << n;
            // Even a prefix that already holds a whole Contact gives no record, because the
            // missing end of the document is noticed before records are made.
            EXPECT_TRUE(outcome.records.empty()) << n;
            EXPECT_EQ(outcome.logLines(), 1) << n << outcome.log;
        }
    }
}

}  // namespace
