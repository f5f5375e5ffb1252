// Contacts import from files as the player would choose them: a CSV of
// 100,000 contact lines, an XML export of 10,000 contacts (UTF-8) and a
// folder of 1,000 vCards. Reports contacts per second (items/s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/contacts/contacts_importer.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

namespace {

using TestSupport::TempDir;

// Widens each byte to one UTF-16 unit, which is a true conversion only for ASCII paths.
std::u16string widePath(const std::string& path) { return std::u16string(path.begin(), path.end()); }

template <typename Importer>
void importFrom(benchmark::State& state, const std::string& path, std::size_t expected) {
    // A new importer each time, so no entries carry over from the iteration before.
    for (auto _ : state) {
        Importer importer;
        importer.sourcePath = widePath(path);
        // SkipWithError() does not leave the loop body: the entries are still taken, counted and
        // deleted, and the loop ends at its next check.
        if (!importer.import()) state.SkipWithError("import failed");
        std::vector<ADDR_BOOK_ENTRY*> records = importer.takeEntries();
        if (records.size() != expected) state.SkipWithError("wrong record count");
        // The entries come as raw pointers that this code has to delete; doing it here puts their
        // release inside the measured time.
        for (ADDR_BOOK_ENTRY* record : records) delete record;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * expected));
}

void BM_CsvImport100k(benchmark::State& state) {
    TempDir dir;
    std::string text = TestSupport::csvHeaderLine() + "\r\n";
    for (int i = 0; i < 100000; ++i) {
        // Adding i to 10000000 keeps every number at 11 digits and different from the rest, from
        // 13810000000 to 13810099999.
        text += TestSupport::csvContactLine("San" + std::to_string(i), "\xD5\xC5", "138" + std::to_string(10000000 + i),
                                            "user" + std::to_string(i) + "@example.com") +
                "\r\n";
    }
    // The file is written while the arguments are evaluated, before the timed loop begins, so only
    // the import is measured.
    importFrom<CCSVContactsImporter>(state, dir.write("contacts.csv", text), 100000);
}
BENCHMARK(BM_CsvImport100k)->Unit(benchmark::kMillisecond);

void BM_XmlImport10k(benchmark::State& state) {
    TempDir dir;
    // The whole list is built and turned into one document before timing starts.
    std::vector<TestSupport::XmlContact> contacts;
    for (int i = 0; i < 10000; ++i) {
        contacts.push_back({{TestSupport::kXmlSurname, "\xE5\xBC\xA0"},
                            {TestSupport::kXmlGivenName, "San" + std::to_string(i)},
                            {TestSupport::kXmlEmail, "user" + std::to_string(i) + "@example.com"},
                            {TestSupport::kXmlMobile, "138" + std::to_string(10000000 + i)}});
    }
    importFrom<CXMLContactsImporter>(state, dir.write("contacts.xml", TestSupport::contactsXml(contacts)), 10000);
}
BENCHMARK(BM_XmlImport10k)->Unit(benchmark::kMillisecond);

void BM_VCardFolder1k(benchmark::State& state) {
    TempDir dir;
    // The folder has to exist before the cards are written into it.
    std::filesystem::create_directory(dir.file("cards"));
    for (int i = 0; i < 1000; ++i) {
        // Starting at 10000 gives all names five digits, 10000.vcf to 10999.vcf, so sorting by
        // name keeps the number order.
        dir.write("cards/" + std::to_string(10000 + i) + ".vcf",
                  TestSupport::vcard("Zhang San " + std::to_string(i), "user" + std::to_string(i) + "@example.com",
                                     "138" + std::to_string(10000000 + i)));
    }
    // The source path is the folder itself, and one contact is expected from each card.
    importFrom<CVCardContactsImporter>(state, dir.file("cards"), 1000);
}
BENCHMARK(BM_VCardFolder1k)->Unit(benchmark::kMillisecond);

}  // namespace
