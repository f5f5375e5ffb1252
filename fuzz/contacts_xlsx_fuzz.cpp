// ".xlsx" workbook reader over arbitrary bytes: as the whole zip in memory,
// and as the sheet and shared-strings parts (split at the first NUL) of a
// zip built around them, so the part parsers are reached from an empty
// corpus. Every cell the spreadsheet importer could ask for is read.
#include "client/contacts/workbook_readers.h"
#include "fuzz/contacts_fuzz_file.h"

#include <zip.h>

#include <cstdint>

namespace {

// The bytes must stay alive until the zip is closed (libzip reads them then).
bool addPart(zip_t* zip, const char* name, const std::string& bytes) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source) return false;
    if (zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) >= 0) return true;
    zip_source_free(source);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ContactsFuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (std::unique_ptr<WorkbookCellReader> sheet = openXlsxWorkbookBytes(bytes)) ContactsFuzz::readAll(*sheet);

    const std::size_t split = bytes.find('\0');
    const std::string sheetPart = bytes.substr(0, split);
    const std::string sharedPart = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    const std::string path = ContactsFuzz::filePath(".xlsx");
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return 0;
    static const std::string workbook =
        "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>";
    static const std::string relationships =
        "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const bool ok = addPart(zip, "xl/workbook.xml", workbook) &&
                    addPart(zip, "xl/_rels/workbook.xml.rels", relationships) &&
                    addPart(zip, "xl/worksheets/sheet1.xml", sheetPart) &&
                    addPart(zip, "xl/sharedStrings.xml", sharedPart);
    if (!ok || zip_close(zip) != 0) {
        zip_discard(zip);
        return 0;
    }
    if (std::unique_ptr<WorkbookCellReader> sheet = openXlsxWorkbook(path)) ContactsFuzz::readAll(*sheet);
    std::remove(path.c_str());
    return 0;
}
