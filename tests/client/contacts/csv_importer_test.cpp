/*
 * Checks the importer factory and the CSV importer. The factory tests follow the slot through
 * which an importer is made, replaced and released, and show who owns the records once they are
 * taken. The CSV tests write small files into a temporary folder, run an importer over each
 * through the shared fixture and compare the result, the records and the number of log lines. Two
 * rules run through them: a line counts from 18 fields up, and an import without records fails
 * with one log line.
 */
#include "client/contacts/contacts_importer.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using TestSupport::csvContactLine;
using TestSupport::csvHeaderLine;
using TestSupport::csvLine;
using TestSupport::TempDir;

namespace {

// Makes distinct values, such as b0 to b17 for a count of 18, so that a field read from the wrong
// place shows.
std::vector<std::string> fields(int count, const std::string& prefix) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

TEST(ContactsImporterFactory, MakesTheImporterOfEachCodeAndClearsTheSlotForOthers) {
    CContactsImporter* slot = nullptr;
    // From the second call on, the slot still holds the previous importer, which the factory has
    // to replace. The cast tells the classes apart, as the factory returns the base type.
    EXPECT_NE(dynamic_cast<COutlookContactsImporter*>(CreateContactsImporter(&slot, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CExcelContactsImporter*>(CreateContactsImporter(&slot, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CXMLContactsImporter*>(CreateContactsImporter(&slot, 2)), nullptr);
    EXPECT_NE(dynamic_cast<CCSVContactsImporter*>(CreateContactsImporter(&slot, 3)), nullptr);
    EXPECT_NE(dynamic_cast<CVCardContactsImporter*>(CreateContactsImporter(&slot, 4)), nullptr);
    EXPECT_NE(dynamic_cast<CDialbookContactsImporter*>(CreateContactsImporter(&slot, 5)), nullptr);
    EXPECT_EQ(slot->sourcePath, std::u16string());
    // The earlier importer is deleted (the sanitizer would see a leak).
    for (unsigned int code : {6u, static_cast<unsigned int>(-1)}) {
        // Refills the slot on each pass, so that the unknown code has an importer to clear away.
        // The -1 that stands for a file name without a known extension arrives here as the largest
        // unsigned value.
        CreateContactsImporter(&slot, 3);
        TestSupport::CaptureStdout capture;
        EXPECT_EQ(CreateContactsImporter(&slot, code), nullptr) << code;
        EXPECT_EQ(slot, nullptr);
        capture.finish();
    }
    CreateContactsImporter(&slot, 4);
    ReleaseContactsImporter(&slot);
    EXPECT_EQ(slot, nullptr);
    ReleaseContactsImporter(&slot);  // an empty slot is left alone
    EXPECT_EQ(slot, nullptr);
}

TEST(ContactsImporterFactory, TakenRecordsOutliveTheImporter) {
    TempDir dir;
    const std::string path =
        dir.write("a.csv", csvHeaderLine() + "\n" + csvContactLine("San", "Zhang", "138", "z@x") + "\n");
    CContactsImporter* slot = nullptr;
    CreateContactsImporter(&slot, 3)->sourcePath = widePath(path);
    ASSERT_TRUE(slot->import());
    std::vector<ADDR_BOOK_ENTRY*> taken = slot->takeEntries();
    // Taking moves the records out, so a second call finds none, and the taker has to delete them.
    EXPECT_TRUE(slot->takeEntries().empty());
    // The importer goes before the records are read: if it still owned them, the checks below
    // would touch freed memory.
    ReleaseContactsImporter(&slot);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]->name, "ZhangSan");
    delete taken[0];
}

struct CsvCase {
    const char* what;
    std::string text;
    bool ok;
    std::vector<Contact> records;
};

TEST(CsvContactsImporter, ReadsTheFieldsOfEveryLongEnoughDataLine) {
    const std::string header = csvHeaderLine();
    const std::string zhang = csvContactLine("San", "Zhang", "13800138000", "zhang@example.com");
    const std::string li = csvContactLine("Si", "Li", "", "li@example.com");
    std::vector<std::string> seventeen = fields(17, "f");
    // The reader splits this into pieces of 999 and 501 bytes, and neither has a comma.
    std::string longLine(1500, 'x');
    // The first 999 bytes of a long line are one line, the rest another.
    std::string longContact = csvContactLine("A", "B", "C", "D");
    // The right side is built before the append, so it still uses the bare contact. The result is
    // that contact filled up with y to byte 999 and then the contact once more, which gives two
    // equal records. The contact has to be shorter than 999 bytes, or the subtraction wraps.
    longContact += std::string(999 - longContact.size(), 'y') + longContact;
    // The name is the surname field followed by the given name field. In the quotes case the comma
    // splits the given name into two fields and shifts the rest by one, so the second half of it
    // is read as the surname and comes first. The header is judged by its number of fields and not
    // by their names: 20 made-up names pass and 17 fail.
    const CsvCase cases[] = {
        {"LF lines", header + "\n" + zhang + "\n" + li + "\n", true,
         {{"ZhangSan", "zhang@example.com", "13800138000"}, {"LiSi", "li@example.com", ""}}},
        {"CRLF lines", header + "\r\n" + zhang + "\r\n", true, {{"ZhangSan", "zhang@example.com", "13800138000"}}},
        {"last line without a line end is taken", header + "\n" + zhang + "\n" + li, true,
         {{"ZhangSan", "zhang@example.com", "13800138000"}, {"LiSi", "li@example.com", ""}}},
        {"only data line without a line end", header + "\n" + zhang, true,
         {{"ZhangSan", "zhang@example.com", "13800138000"}}},
        {"short data lines are skipped", header + "\n" + csvLine(seventeen) + "\n" + li + "\n", true,
         {{"LiSi", "li@example.com", ""}}},
        {"the text after the last comma is no field", header + "\n" + csvLine(seventeen) + "tail\n", false, {}},
        {"empty fields still make a record", header + "\n" + csvLine(std::vector<std::string>(18)) + "\n", true,
         {{"", "", ""}}},
        {"quotes have no meaning", header + "\n" + csvContactLine("\"a,b\"", "x", "1", "m") + "\n", true,
         {{"b\"\"a", "", ""}}},
        {"header of 17 fields", csvLine(seventeen) + "\n" + zhang + "\n", false, {}},
        {"header of 17 fields and a tail", csvLine(seventeen) + "x\n" + zhang + "\n", false, {}},
        {"header of 20 fields", csvLine(fields(20, "q")) + "\n" + zhang + "\n", true,
         {{"ZhangSan", "zhang@example.com", "13800138000"}}},
        {"header only", header + "\n", false, {}},
        {"empty file", "", false, {}},
        {"a long line is cut at 999 bytes", header + "\n" + longContact + "\n", true,
         {{"BA", "D", "C"}, {"BA", "D", "C"}}},
        {"a 1500-byte line without commas is two short lines", header + "\n" + longLine + "\n" + zhang, true,
         {{"ZhangSan", "zhang@example.com", "13800138000"}}},
        {"GBK bytes stay as they are", header + "\n" + csvContactLine("\xC8\xFD", "\xD5\xC5", "1", "m") + "\n", true,
         {{"\xD5\xC5\xC8\xFD", "m", "1"}}},
    };
    TempDir dir;
    for (const CsvCase& c : cases) {
        const ImportOutcome outcome = importFile<CCSVContactsImporter>(dir.write("c.csv", c.text));
        EXPECT_EQ(outcome.ok, c.ok) << c.what;
        EXPECT_EQ(outcome.records, c.records) << c.what;
        // A good file logs nothing even when short lines in it were skipped.
        EXPECT_EQ(outcome.logLines(), c.ok ? 0 : 1) << c.what << "\n" << outcome.log;
    }
}

TEST(CsvContactsImporter, KeepsTheRowsOfAtLeast18FieldsAfterImport) {
    TempDir dir;
    const std::string text = csvHeaderLine() + "\n" + csvLine(fields(20, "a")) + "\nshort,\n" + csvLine(fields(18, "b"));
    CCSVContactsImporter importer;
    ASSERT_TRUE(runImport(importer, dir.write("r.csv", text)).ok);
    ASSERT_EQ(importer.getRows().size(), 2u);
    // Kept rows are not cut down to 18 fields. Index 17 in the next check is the last field a row
    // must have.
    EXPECT_EQ(importer.getRows()[0].size(), 20u);
    EXPECT_EQ(importer.getRows()[1][17], "b17");
}

TEST(CsvContactsImporter, RefusesAMissingFileOrAFolder) {
    TempDir dir;
    for (const std::string& path : {dir.file("missing.csv"), dir.path()}) {
        const ImportOutcome outcome = importFile<CCSVContactsImporter>(path);
        EXPECT_FALSE(outcome.ok) << path;
        EXPECT_EQ(outcome.logLines(), 1) << outcome.log;
    }
}

TEST(CsvContactsImporter, EveryPrefixGivesFalseOrAPrefixOfTheRecords) {
    TempDir dir;
    const std::string text = csvHeaderLine() + "\r\n" + csvContactLine("San", "Zhang", "138", "z@x") + "\r\n" +
                             csvContactLine("Si", "Li", "139", "l@x") + "\r\n";
    const std::vector<Contact> all = importFile<CCSVContactsImporter>(dir.write("p.csv", text)).records;
    ASSERT_EQ(all.size(), 2u);
    // A cut line gives no record until its 18 fields are complete, so a record that does appear
    // already has its final values.
    for (std::size_t n = 0; n < text.size(); ++n) {
        const ImportOutcome outcome = importFile<CCSVContactsImporter>(dir.write("p.csv", text.substr(0, n)));
        // Stops the test before all[i] below could run past the end.
        ASSERT_LE(outcome.records.size(), all.size()) << n;
        // Success and at least one record go together: a cut in the header or early in the first
        // data line must fail.
        EXPECT_EQ(outcome.ok, !outcome.records.empty()) << n;
        for (std::size_t i = 0; i < outcome.records.size(); ++i) EXPECT_EQ(outcome.records[i], all[i]) << n;
    }
}

}  // namespace
