#include "client/contacts/contacts_importer.h"
#include "engine/core/log.h"

namespace {

const char* const kTag = "CExcelContactsImporter";

}  // namespace

CExcelContactsImporter::CExcelContactsImporter() : mFactory(openWorkbookFile) {}

CExcelContactsImporter::CExcelContactsImporter(ReaderFactory factory) : mFactory(std::move(factory)) {}

bool CExcelContactsImporter::import() {
    std::string fileName;
    if (!sourceFileName(kTag, fileName)) return false;
    std::unique_ptr<WorkbookCellReader> sheet = mFactory ? mFactory(fileName) : nullptr;
    if (!sheet) return false;
    std::string columnB, columnA, phone, email;
    // Row 1 is the header; the first row without name, phone and e-mail ends
    // the list, so an empty row cuts off the rows after it.
    for (int row = 2; row > 0; ++row) {
        sheet->readCell('B', row, columnB);
        sheet->readCell('A', row, columnA);
        sheet->readCell('H', row, phone);
        sheet->readCell('Q', row, email);
        std::string name = columnB + columnA;
        if (name.empty() && phone.empty() && email.empty()) break;
        std::unique_ptr<ADDR_BOOK_ENTRY> record(new ADDR_BOOK_ENTRY);
        record->name = std::move(name);
        record->phone = phone;
        record->email = email;
        append(std::move(record));
    }
    return finish(kTag, "row 2 holds no name, phone or e-mail");
}
