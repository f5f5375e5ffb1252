// fuzz/contacts_fuzz_file.h
// The contacts importers read files: each fuzz input is written to one file
// of this process and imported from there; the records are taken and freed.
#pragma once

#include "client/contacts/contacts_importer.h"
#include "client/contacts/workbook_readers.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace ContactsFuzz {

inline void quietLogs() {
    if (!std::freopen("/dev/null", "w", stdout)) return;
}

inline std::string filePath(const char* extension) {
    return "/tmp/korrin_contacts_fuzz_" + std::to_string(getpid()) + extension;
}

inline bool writeFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// Reads every cell the spreadsheet importer could ask for: its columns, row
// by row, up to the first empty row after the first.
inline void readAll(WorkbookCellReader& sheet) {
    std::string text;
    for (int row = 1; row < 100000; ++row) {
        bool any = false;
        for (char column : {'A', 'B', 'H', 'Q', 'Z'}) any |= sheet.readCell(column, row, text);
        if (!any && row > 1) break;
    }
}

// Imports `bytes` through a new importer of `code`; the records are checked
// for the one promise the caller relies on and freed.
inline void importBytes(unsigned code, const char* extension, const std::string& bytes) {
    const std::string path = filePath(extension);
    if (!writeFile(path, bytes.data(), bytes.size())) return;
    CContactsImporter* importer = nullptr;
    if (!CreateContactsImporter(&importer, code)) return;
    importer->sourcePath.assign(path.begin(), path.end());
    const bool ok = importer->import();
    std::vector<ADDR_BOOK_ENTRY*> records = importer->takeEntries();
    if (ok && records.empty()) __builtin_trap();
    for (ADDR_BOOK_ENTRY* record : records) delete record;
    ReleaseContactsImporter(&importer);
    std::remove(path.c_str());
}

}  // namespace ContactsFuzz
