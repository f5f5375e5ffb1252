// client/contacts/workbook_readers.h
// The cell readers behind the spreadsheet importer: ".xlsx" workbooks read
// from their zip parts with TinyXML, ".xls" workbooks (BIFF8 in a compound
// file) by our own reader. Each reads the first sheet; texts come out in GBK
// ("?" for what GBK lacks) and numbers as text. One thread at a time per
// reader.
#pragma once

#include "client/contacts/contacts_importer.h"

#include <cstdint>
#include <memory>
#include <string>

// A zip workbook, from a file or from bytes in memory. Null (one log line)
// when it is not a readable workbook.
std::unique_ptr<WorkbookCellReader> openXlsxWorkbook(const std::string& fileName);
std::unique_ptr<WorkbookCellReader> openXlsxWorkbookBytes(const std::string& bytes);
// A BIFF8 workbook, from a file or from bytes in memory. Null (one log line)
// when it is not one, is malformed or is larger than 64 MiB.
std::unique_ptr<WorkbookCellReader> openXlsWorkbook(const std::string& fileName);
std::unique_ptr<WorkbookCellReader> openXlsWorkbookBytes(const std::string& bytes);

// The cells both readers keep: columns A..Z, rows 1..kWorkbookMaxRow.
constexpr long kWorkbookMaxRow = 1048576;
constexpr int kWorkbookColumns = 26;
// A cell's place in row order, then column order (`column` 0 for A).
inline uint64_t workbookCellKey(long row, int column) {
    return static_cast<uint64_t>(row) * kWorkbookColumns + static_cast<uint64_t>(column);
}

// The first bytes of a compound file, the container of ".xls" workbooks.
inline constexpr unsigned char kCompoundHead[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// A number as the spreadsheet's own number-to-text change writes it: up to 15
// significant digits, no trailing zeros, "E+nn" for very large or small.
std::string workbookNumberText(double value);
