// The file import: the importer chosen by the extension, and records handed
// over only by a successful import.
#include "client/contacts/contacts_file_import.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using TestSupport::TempDir;

namespace {

// The source numbers are the codes the importer factory takes: 1 for Excel, 2 for XML, 3 for CSV
// and 4 for vCard, with -1 for no match. Only a dot in the last part of the path counts, so
// /a/b.csv/book gives -1, while book.csvx gives 3 because its fourth letter is not looked at.
TEST(ContactsFileImport, ChoosesTheImporterByTheFirstThreeLettersOfTheExtension) {
    const struct {
        const char16_t* path;
        int source;
    } cases[] = {
        {u"/a/book.xml", 2},   {u"/a/book.XLS", 1},   {u"/a/book.xlsx", 1},   {u"/a/book.Vcf", 4},
        {u"/a/b.c/book.csv", 3}, {u"/a/book.csvx", 3}, {u"/a/book.txt", -1},  {u"/a/book", -1},
        {u"/a/b.csv/book", -1}, {u"/a/book.cs", -1},   {u"/a/book.", -1},     {u"/a/book.\u00E7sv", -1},
        {u"book.vcf", 4},
    };
    for (const auto& c : cases) {
        const std::u16string path(c.path);
        EXPECT_EQ(contactsSourceForFile(path), c.source) << std::string(path.begin(), path.end());
    }
}

TEST(ContactsFileImport, HandsOverTheRecordsOnlyWhenTheImportSucceeds) {
    TempDir dir;
    const std::string good =
        dir.write("book.CSV", TestSupport::csvHeaderLine() + "\n" +
                                  TestSupport::csvContactLine("San", "Zhang", "138", "z@x") + "\n");
    std::vector<ADDR_BOOK_ENTRY*> entries;
    ASSERT_TRUE(importContactsFile(widePath(good), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->name, "ZhangSan");
    EXPECT_EQ(entries[0]->phone, "138");

    // A header alone, a folder of cards, an unknown extension, a missing file:
    // each is one log line and leaves the list as it was.
    std::filesystem::create_directory(dir.file("folder.vcf"));
    dir.write("folder.vcf/a.vcf", TestSupport::vcard("A", "", "1"));
    const std::string failing[] = {dir.write("empty.csv", TestSupport::csvHeaderLine() + "\n"),
                                   dir.file("folder.vcf"), dir.write("notes.txt", "x"), dir.file("gone.xml")};
    // The same vector goes through the failing imports, so a size that stays 1 shows that they
    // neither clear the list nor add to it.
    for (const std::string& path : failing) {
        TestSupport::CaptureStdout capture;
        EXPECT_FALSE(importContactsFile(widePath(path), entries)) << path;
        const std::string log = capture.finish();
        EXPECT_EQ(entries.size(), 1u) << path;
        // A one-byte log would make size() - 2 wrap round to npos, so the next check alone could
        // pass without an empty line in the log.
        EXPECT_NE(log.find("\n\n"), std::string::npos) << path;
        // The first empty line must also be the end of the log, which rules out a second message.
        EXPECT_EQ(log.find("\n\n"), log.size() - 2) << path << ": " << log;
    }
    // Records handed over belong to the caller.
    for (ADDR_BOOK_ENTRY* entry : entries) delete entry;
}

}  // namespace
