// client/ui/contacts/workbook_readers.h
// The cell readers behind the spreadsheet importer: ".xlsx" workbooks read
// from their zip parts with TinyXML, ".xls" workbooks through libfreexl. Each
// reads the first sheet; texts come out in GBK ("?" for what GBK lacks) and
// numbers as text. One thread at a time per reader.
#pragma once

#include "client/ui/contacts/contacts_importer.h"

#include <memory>
#include <string>

// A zip workbook, from a file or from bytes in memory. Null (one log line)
// when it is not a readable workbook.
std::unique_ptr<WorkbookCellReader> openXlsxWorkbook(const std::string& fileName);
std::unique_ptr<WorkbookCellReader> openXlsxWorkbookBytes(const std::string& bytes);
// A BIFF workbook file. Null (one log line) when libfreexl refuses it.
std::unique_ptr<WorkbookCellReader> openXlsWorkbook(const std::string& fileName);

// A number as the spreadsheet's own number-to-text change writes it: up to 15
// significant digits, no trailing zeros, "E+nn" for very large or small.
std::string workbookNumberText(double value);
