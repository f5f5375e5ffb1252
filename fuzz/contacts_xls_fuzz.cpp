// ".xls" workbook reader (compound file and BIFF8 records) over arbitrary
// bytes: every cell the spreadsheet importer could ask for is read from the
// bytes in memory, and the spreadsheet importer runs over them as a file.
#include "client/contacts/workbook_readers.h"
#include "fuzz/contacts_fuzz_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ContactsFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (std::unique_ptr<WorkbookCellReader> sheet = openXlsWorkbookBytes(bytes)) ContactsFuzz::readAll(*sheet);
    ContactsFuzz::importBytes(1, ".xls", bytes);
    return 0;
}
