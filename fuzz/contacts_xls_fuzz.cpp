// ".xls" workbook reader (compound file and BIFF8 records) over arbitrary
// bytes: every cell the spreadsheet importer could ask for is read, and the
// spreadsheet importer runs over the same file.
#include "client/ui/contacts/workbook_readers.h"
#include "fuzz/contacts_fuzz_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ContactsFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ContactsFuzz::filePath(".xls");
    if (!ContactsFuzz::writeFile(path, data, size)) return 0;
    if (std::unique_ptr<WorkbookCellReader> sheet = openXlsWorkbook(path)) {
        std::string text;
        for (int row = 1; row < 100000; ++row) {
            bool any = false;
            for (char column : {'A', 'B', 'H', 'Q', 'Z'}) any |= sheet->readCell(column, row, text);
            if (!any && row > 1) break;
        }
    }
    ContactsFuzz::importBytes(1, ".xls", std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
