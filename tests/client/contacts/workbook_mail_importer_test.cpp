/*
 * Checks the two contact importers, the one that reads workbooks and the one that walks a mail
 * client's contacts folder. The row rules run against a fake sheet kept in a map, so no file
 * format is involved. One set of sample cells then goes through real .xlsx and .xls bytes in a
 * temporary directory, next to files that are cut or are no workbook. The mail tests script a
 * folder as a queue of items and check where the walk stops and which records it keeps. Full
 * importer runs are compared by result flag, records and number of log lines.
 */
#include "client/contacts/contacts_importer.h"
#include "client/contacts/workbook_readers.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using TestSupport::gbk;
using TestSupport::numberCell;
using TestSupport::TempDir;
using TestSupport::textCell;
using TestSupport::WorkbookCell;

namespace {

// Cells by name ("B2"); every other cell reads as empty.
class FakeSheet : public WorkbookCellReader {
public:
    explicit FakeSheet(std::map<std::string, std::string> cells) : mCells(std::move(cells)) {}
    bool readCell(char column, int row, std::string& text) override {
        // A char plus a std::string concatenates, so column 'B' and row 2 give the key "B2".
        const auto found = mCells.find(column + std::to_string(row));
        // The text is overwritten on a miss too, so a value left from an earlier cell cannot pass
        // for this one.
        text = found == mCells.end() ? std::string() : found->second;
        // A cell stored with empty text is reported just like one that is absent.
        return !text.empty();
    }

private:
    std::map<std::string, std::string> mCells;
};

ImportOutcome importSheet(const std::map<std::string, std::string>& cells) {
    // The importer gets its sheet through this callback. It ignores the path, so "book.xlsx" need
    // not exist, and it holds its own copy of the cells.
    CExcelContactsImporter importer([cells](const std::string&) {
        return std::unique_ptr<WorkbookCellReader>(new FakeSheet(cells));
    });
    return runImport(importer, "book.xlsx");
}

// The name is column B followed by column A with nothing between: "Zhang" and "San" give
// "ZhangSan". H is the phone and Q the e-mail, while a Contact lists name, e-mail, phone. One
// filled cell among the four keeps a row; C3 alone does not, so B4 is never reached. Finding no
// record at all is a failure.
TEST(ExcelContactsImporter, ReadsColumnsBAHAndQFromRow2UntilAnEmptyRow) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> cells;
        bool ok;
        std::vector<Contact> records;
    } const cases[] = {
        {"two rows",
         {{"A1", "given"}, {"B2", "Zhang"}, {"A2", "San"}, {"H2", "138"}, {"Q2", "z@x"}, {"B3", "Li"}, {"Q3", "l@x"}},
         true,
         {{"ZhangSan", "z@x", "138"}, {"Li", "l@x", ""}}},
        {"only a name", {{"A2", "Wang"}}, true, {{"Wang", "", ""}}},
        {"only a phone", {{"H2", "139"}}, true, {{"", "", "139"}}},
        {"other columns do not keep a row", {{"B2", "x"}, {"C3", "y"}, {"B4", "lost"}}, true, {{"x", "", ""}}},
        {"an empty row cuts off the rows after it", {{"B2", "a"}, {"B4", "b"}}, true, {{"a", "", ""}}},
        {"row 2 empty", {{"B1", "header"}, {"B3", "c"}}, false, {}},
    };
    for (const auto& c : cases) {
        const ImportOutcome outcome = importSheet(c.cells);
        EXPECT_EQ(outcome.ok, c.ok) << c.what;
        EXPECT_EQ(outcome.records, c.records) << c.what;
        // A good run must log nothing; the one failing case, with row 2 empty, must log a single
        // line.
        EXPECT_EQ(outcome.logLines(), c.ok ? 0 : 1) << c.what;
    }
}

TEST(ExcelContactsImporter, AWorkbookThatCannotBeOpenedFails) {
    TempDir dir;
    // The second text starts with the signature of a zip entry, so looking at the first four bytes
    // alone would not be enough to refuse it.
    for (const std::string& bytes : {std::string("plain text, not a workbook"), std::string("PK\x03\x04junk")}) {
        const ImportOutcome outcome = importFile<CExcelContactsImporter>(dir.write("bad.xlsx", bytes));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.logLines(), 1) << outcome.log;
    }
    EXPECT_FALSE(importFile<CExcelContactsImporter>(dir.file("missing.xls")).ok);
}

// The same sheet through both workbook formats.
const std::vector<WorkbookCell>& sampleCells() {
    // Filled once by the lambda on the first call; later calls get a reference to the same vector.
    static const std::vector<WorkbookCell> cells = [] {
        // U+D55C in B3 has no GBK form and must come out as '?'. H2, H3 and Q3 are numeric cells
        // that have to turn into text. Row 4 holds only column C, which the importer does not
        // read, so it ends the import and B5 must not show up.
        std::vector<WorkbookCell> c = {
            textCell("A1", "Given"),          textCell("B1", "Surname"),
            textCell("B2", "\xE5\xBC\xA0"),   textCell("A2", "\xE4\xB8\x89"),
            numberCell("H2", 13800138000.0),  textCell("Q2", "zhang@example.com"),
            textCell("B3", "Li\xED\x95\x9C"), numberCell("H3", 1.5),
            numberCell("Q3", 12),             textCell("C4", "not read"),
            textCell("B5", "after the gap"),
        };
        // Only this cell has the flag set, so the book mixes both kinds of text cell. It is also
        // added last, which leaves A3 after B5 in the list.
        WorkbookCell inlineName = textCell("A3", "Si");
        inlineName.inlineText = true;
        c.push_back(inlineName);
        return c;
    }();
    return cells;
}

// A bare BIFF stream cut short made the spreadsheet library leak every buffer
// it had set up (hundreds of MiB a file); the reader refuses it first.
TEST(ExcelContactsImporter, TheXlsReaderTakesOnlyCompoundFiles) {
    TempDir dir;
    // Two BIFF records found by fuzzing, then nothing.
    std::string biff(70, '\0');
    biff[0] = '\x09';
    biff[22] = '\x02';
    // The explicit length 14 is needed because the literal contains zero bytes; without it the
    // string would end after two bytes. The replacement has the same length as the range, so the
    // stream stays at 70 bytes.
    biff.replace(44, 14, std::string("\x09\x00\x00\x0a\x00\x0a\x00\x2b\x14\x0a\x00\x14\x0a\x00", 14));
    // The third input is a real compound file that keeps its header but loses its end, so a right
    // signature alone must not be enough.
    for (const std::string& bytes : {biff, std::string(), TestSupport::xlsWorkbook(sampleCells()).substr(0, 1500)}) {
        EXPECT_EQ(openXlsWorkbook(dir.write("cut.xls", bytes)), nullptr) << bytes.size();
    }
    // The uncut book has to open, which shows that the third refusal above comes from the cut.
    EXPECT_NE(openXlsWorkbook(dir.write("book.xls", TestSupport::xlsWorkbook(sampleCells()))), nullptr);
}

// Both formats must give identical records. Row 3 is "Li?" from B3 joined to "Si" from A3, with
// the numbers 12 and 1.5 as e-mail and phone.
TEST(ExcelContactsImporter, ReadsXlsxAndXlsWorkbooks) {
    const std::vector<Contact> expected = {
        {gbk("\xE5\xBC\xA0\xE4\xB8\x89"), "zhang@example.com", "13800138000"},
        {"Li?Si", "12", "1.5"},
    };
    TempDir dir;
    const std::string files[] = {
        dir.write("book.xlsx", TestSupport::xlsxWorkbook(sampleCells())),
        dir.write("book.xls", TestSupport::xlsWorkbook(sampleCells())),
    };
    for (const std::string& file : files) {
        const ImportOutcome outcome = importFile<CExcelContactsImporter>(file);
        EXPECT_TRUE(outcome.ok) << file << "\n" << outcome.log;
        EXPECT_EQ(outcome.records, expected) << file;
    }
}

// Cells are taken as they stand: spreadsheets write leading, trailing and
// repeated spaces (with xml:space="preserve") and the import keeps them.
TEST(ExcelContactsImporter, CellTextKeepsItsWhiteSpace) {
    // The name is joined as " Lee" plus "Anne  Marie ", so trimming either cell or adding a
    // separator would change the expected text.
    WorkbookCell inlineGiven = textCell("A2", "Anne  Marie ");
    inlineGiven.inlineText = true;
    const std::vector<WorkbookCell> cells = {
        textCell("B2", " Lee"), inlineGiven, textCell("H2", "138 0013  8000"), textCell("Q2", " a@b.cn"),
    };
    TempDir dir;
    for (const std::string& file : {dir.write("book.xlsx", TestSupport::xlsxWorkbook(cells)),
                                    dir.write("book.xls", TestSupport::xlsWorkbook(cells))}) {
        const ImportOutcome outcome = importFile<CExcelContactsImporter>(file);
        EXPECT_TRUE(outcome.ok) << file << "\n" << outcome.log;
        EXPECT_EQ(outcome.records, (std::vector<Contact>{{" LeeAnne  Marie ", " a@b.cn", "138 0013  8000"}})) << file;
    }
}

// Numbers show up to 15 significant digits: 1.0 / 3 gives fifteen threes and 0.1 stays "0.1". An
// eleven-digit phone number must keep plain digits, while 1e20 takes the exponent form.
TEST(ExcelContactsImporter, NumbersReadAsTheSpreadsheetWritesThem) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {13800138000.0, "13800138000"}, {1.5, "1.5"}, {-2, "-2"}, {0.1, "0.1"}, {1e20, "1E+20"}, {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(workbookNumberText(c.value), c.text) << c.value;
}

TEST(ExcelContactsImporter, EveryTruncatedXlsxIsRefused) {
    const std::string bytes = TestSupport::xlsxWorkbook(sampleCells());
    // The whole file must open first, or the null results below would prove nothing.
    ASSERT_NE(openXlsxWorkbookBytes(bytes), nullptr);
    // Every cut loses the zip's central directory at the end.
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        // The capture keeps the refusals' output away from the test log; its text is not checked
        // here.
        TestSupport::CaptureStdout capture;
        EXPECT_EQ(openXlsxWorkbookBytes(bytes.substr(0, n)), nullptr) << n;
        capture.finish();
    }
}

// --- mail client ---

class FakeMailFolder : public MailContactsReader {
public:
    bool opens = true;
    // Items are taken from the front and removed, so one fake can be walked only once; an empty
    // queue reads as End.
    std::deque<std::pair<Item, MailContact>> items;
    bool openContactsFolder() override { return opens; }
    Item nextItem(MailContact& contact) override {
        if (items.empty()) return Item::End;
        // This has to be a copy, since pop_front destroys the element.
        const auto next = items.front();
        items.pop_front();
        contact = next.second;
        return next.first;
    }
};

// A null pointer means that the contact lacks the property, while u"" means that it is there but
// empty. The importer treats the two differently.
MailContact mailContact(const char16_t* name, const char16_t* email, const char16_t* mobile) {
    MailContact c;
    c.hasFullName = name != nullptr;
    c.hasEmail = email != nullptr;
    c.hasMobile = mobile != nullptr;
    if (name) c.fullName = name;
    if (email) c.email = email;
    if (mobile) c.mobile = mobile;
    return c;
}

// The import succeeds if it took at least one contact before End or NotContact. An Error makes it
// fail but leaves the records taken so far. A contact needs an e-mail or a mobile property to
// count, even an empty one, so a lone name is skipped while an empty e-mail gives a record of
// three empty texts.
TEST(OutlookContactsImporter, WalksTheFolderUntilItsEndOrAnItemThatIsNoContact) {
    using Item = MailContactsReader::Item;
    const MailContact zhang = mailContact(u"\u5F20\u4E09", u"z@x", u"138");
    struct Case {
        const char* what;
        bool opens;
        std::vector<std::pair<Item, MailContact>> items;
        bool ok;
        std::vector<Contact> records;
    } const cases[] = {
        {"contacts", true,
         {{Item::Contact, zhang}, {Item::Contact, mailContact(u"Li\uD55C", nullptr, u"")}}, true,
         {{gbk("\xE5\xBC\xA0\xE4\xB8\x89"), "z@x", "138"}, {"Li?", "", ""}}},
        {"a name without e-mail or mobile is skipped", true,
         {{Item::Contact, mailContact(u"Only", nullptr, nullptr)}, {Item::Contact, zhang}}, true,
         {{gbk("\xE5\xBC\xA0\xE4\xB8\x89"), "z@x", "138"}}},
        {"an empty e-mail text still counts", true, {{Item::Contact, mailContact(nullptr, u"", nullptr)}}, true,
         {{"", "", ""}}},
        {"a list first ends the walk", true, {{Item::NotContact, {}}, {Item::Contact, zhang}}, false, {}},
        {"a list later ends the walk", true,
         {{Item::Contact, zhang}, {Item::NotContact, {}}, {Item::Contact, mailContact(u"B", u"b@x", nullptr)}}, true,
         {{gbk("\xE5\xBC\xA0\xE4\xB8\x89"), "z@x", "138"}}},
        {"an error fails even after records", true, {{Item::Contact, zhang}, {Item::Error, {}}}, false,
         {{gbk("\xE5\xBC\xA0\xE4\xB8\x89"), "z@x", "138"}}},
        {"no folder", false, {{Item::Contact, zhang}}, false, {}},
        {"an empty folder", true, {}, false, {}},
    };
    for (const Case& c : cases) {
        // The raw pointer serves only to set up the fake; the unique_ptr given to the importer
        // below owns it from then on.
        auto* folder = new FakeMailFolder;
        folder->opens = c.opens;
        folder->items.assign(c.items.begin(), c.items.end());
        COutlookContactsImporter importer{std::unique_ptr<MailContactsReader>(folder)};
        const ImportOutcome outcome = runImport(importer, "");
        EXPECT_EQ(outcome.ok, c.ok) << c.what;
        EXPECT_EQ(outcome.records, c.records) << c.what;
        // The fake's refusal to open logs nothing of its own.
        EXPECT_EQ(outcome.logLines(), c.ok || !c.opens ? 0 : 1) << c.what << outcome.log;
    }
}

// Uses the reader that the factory supplies instead of the fake, and expects the import to fail
// where the tests run.
TEST(OutlookContactsImporter, ThePlatformReaderFailsWithOneLogLine) {
    CContactsImporter* slot = nullptr;
    CreateContactsImporter(&slot, 0);
    TestSupport::CaptureStdout capture;
    EXPECT_FALSE(slot->import());
    const std::string log = capture.finish();
    // rfind with position 0 can match only at the start, so this tests the prefix. The search from
    // position 1 below then rules out a second tagged line.
    EXPECT_EQ(log.rfind("COutlookContactsImporter: ", 0), 0u) << log;
    EXPECT_EQ(log.find("COutlookContactsImporter", 1), std::string::npos) << log;
    ReleaseContactsImporter(&slot);
}

}  // namespace
