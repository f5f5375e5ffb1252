/*
 * Creates and deletes importers by source code, carries the record ownership they share, and reads
 * comma-separated files. Records are raw pointers owned by the importer's list until takeEntries
 * swaps them out; the destructor deletes whatever is left. A CSV import loads the whole file,
 * settles its encoding, cuts it into rows and only then builds records from fixed column
 * positions.
 */
#include "client/contacts/contacts_importer.h"

#include "client/contacts/contacts_file.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

#include <algorithm>
#include <new>

CContactsImporter::~CContactsImporter() {
    for (ADDR_BOOK_ENTRY* record : entries) delete record;
}

std::vector<ADDR_BOOK_ENTRY*> CContactsImporter::takeEntries() {
    std::vector<ADDR_BOOK_ENTRY*> taken;
    taken.swap(entries);
    return taken;
}

bool CContactsImporter::finish(const char* tag, const char* why) const {
    // The test is on records held, not on those added by this run: a second import without a
    // takeEntries between them also passes on the first one's records.
    if (!entries.empty()) return true;
    Korrin::logPrint(tag, "%s", why);
    return false;
}

bool CContactsImporter::sourceFileName(const char* tag, std::string& fileName) const {
    if (sourcePath.empty()) {
        Korrin::logPrint(tag, "no source path");
        return false;
    }
    if (!Platform::utf16ToUtf8(sourcePath, fileName)) {
        Korrin::logPrint(tag, "source path is not valid UTF-16");
        return false;
    }
    return true;
}

CContactsImporter* CreateContactsImporter(CContactsImporter** slot, unsigned int code) {
    if (!slot) {
        Korrin::logPrint("CreateContactsImporter", "no slot");
        return nullptr;
    }
    // The old importer goes first, so on entry the slot must hold null or a live importer, never
    // an uninitialised pointer. If the allocation below fails, the slot ends up null and null is
    // returned.
    ReleaseContactsImporter(slot);
    CContactsImporter* importer = nullptr;
    switch (code) {
    case 0: importer = new (std::nothrow) COutlookContactsImporter(); break;
    case 1: importer = new (std::nothrow) CExcelContactsImporter(); break;
    case 2: importer = new (std::nothrow) CXMLContactsImporter(); break;
    case 3: importer = new (std::nothrow) CCSVContactsImporter(); break;
    case 4: importer = new (std::nothrow) CVCardContactsImporter(); break;
    case 5: importer = new (std::nothrow) CDialbookContactsImporter(); break;
    default: Korrin::logPrint("CreateContactsImporter", "no importer for source %u", code); break;
    }
    *slot = importer;
    return importer;
}

void ReleaseContactsImporter(CContactsImporter** slot) {
    if (!slot || !*slot) return;
    delete *slot;
    *slot = nullptr;
}

// --- comma-separated files ---

namespace {

// Lines are read as through a buffer of 1000 characters with its terminator.
constexpr std::size_t kCsvLinePiece = 999;
// A header or data line needs this many fields (commas).
constexpr std::size_t kCsvMinFields = 18;

// Every comma closes one field: the text after the last comma is not one.
void splitLine(const char* line, std::size_t length, std::vector<std::string>& fields) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (line[i] == ',') {
            // "a,b," gives "a" and "b", while "a,b" gives only "a"; a line therefore has as many
            // fields as commas.
            fields.emplace_back(line + start, i - start);
            start = i + 1;
        }
    }
}

}  // namespace

bool CCSVContactsImporter::readRows(const std::string& bytes) {
    rows.clear();
    // About one row per line (long lines are read in pieces): the row list
    // is sized once instead of growing by doubling.
    rows.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    bool header = true;
    bool headerOk = false;
    std::vector<std::string> row;
    // Each piece is treated as a line of its own: 1500 bytes arrive as 999 and 501, and both are
    // counted for fields separately.
    ContactsFile::forEachLinePiece(bytes, kCsvLinePiece, [&](const char* line, std::size_t length) {
        // The walk cannot be stopped from inside the callback, so after a short header the
        // remaining pieces are merely passed over.
        if (!header && !headerOk) return;
        // Exactly the line's fields: a kept row holds no spare strings.
        row.clear();
        row.reserve(static_cast<std::size_t>(std::count(line, line + length, ',')));
        splitLine(line, length, row);
        if (header) {
            header = false;
            headerOk = row.size() >= kCsvMinFields;
            return;
        }
        // The move leaves `row` in an unspecified state, which is why it is cleared at the top of
        // the next call before being filled.
        if (headerOk && row.size() >= kCsvMinFields) rows.push_back(std::move(row));
    });
    // An empty file ends here too: no piece is delivered, so `headerOk` is still false.
    if (!headerOk) {
        Korrin::logPrint("CCSVContactsImporter", "header has fewer than %zu fields", kCsvMinFields);
        return false;
    }
    return true;
}

bool CCSVContactsImporter::import() {
    static const char* const kTag = "CCSVContactsImporter";
    std::string fileName;
    std::string bytes;
    if (!sourceFileName(kTag, fileName) || !ContactsFile::readWhole(kTag, fileName, bytes)) return false;
    // Must come before readRows, since it also strips the byte-order mark that would otherwise sit
    // in the first header field.
    const bool utf8 = ContactsFile::detectUtf8(bytes);
    if (!readRows(bytes)) return false;
    for (const std::vector<std::string>& row : rows) {
        std::unique_ptr<ADDR_BOOK_ENTRY> record(new ADDR_BOOK_ENTRY);
        // Indexes up to 16 are in range because readRows keeps only rows of 18 or more fields. The
        // two name columns are joined without a separator: "B" in column 0 and "A" in column 1
        // give "AB".
        record->name = row[1] + row[0];
        record->phone = row[7];
        record->email = row[16];
        if (utf8) ContactsFile::recordToGbk(*record);
        append(std::move(record));
    }
    return finish(kTag, "no data line of 18 fields");
}
