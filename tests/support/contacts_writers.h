// tests/support/contacts_writers.h
// Contacts files for the importer tests, fuzz corpora and benchmarks: CSV
// lines, vCards, XML address-book exports in several encodings, ".xlsx"
// workbooks (a zip of a few XML parts, written with libzip) and ".xls"
// workbooks (BIFF8 records inside a compound file).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Each field followed by a comma, so n fields give n commas (n fields).
std::string csvLine(const std::vector<std::string>& fields);
// A line of 18 fields that reads as one contact: field 0 the given name,
// 1 the surname, 7 the phone, 16 the e-mail.
std::string csvContactLine(const std::string& given, const std::string& surname, const std::string& phone,
                           const std::string& email);
// 18 header fields.
std::string csvHeaderLine();

// One vCard with FN, EMAIL and TEL lines ending in `lineEnd`; an empty value
// leaves its line out.
std::string vcard(const std::string& name, const std::string& email, const std::string& phone,
                  const char* lineEnd = "\r\n");

// The four tag names of the address-book export, in UTF-8.
extern const char* const kXmlSurname;
extern const char* const kXmlGivenName;
extern const char* const kXmlEmail;
extern const char* const kXmlMobile;

enum class XmlEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Gb2312 };
// A contact: child elements (tag, UTF-8 text) in order.
using XmlContact = std::vector<std::pair<std::string, std::string>>;
// An export: <?xml ...?> declaring the encoding, then <Contacts> holding one
// <Contact> per entry, the whole document converted to `encoding`. No line
// end after the root, so every shorter prefix is cut inside it.
std::string contactsXml(const std::vector<XmlContact>& contacts, XmlEncoding encoding = XmlEncoding::Utf8);
// Text in UTF-8 converted to GBK (tests compare records with it).
std::string gbk(const std::string& utf8);

// One cell of a workbook's first sheet.
struct WorkbookCell {
    std::string name;   // "B2"
    std::string text;   // for a text cell (UTF-8)
    double number = 0;  // for a number cell
    bool isNumber = false;
    bool inlineText = false;  // .xlsx: an inline string rather than shared
};
WorkbookCell textCell(const std::string& name, const std::string& text);
WorkbookCell numberCell(const std::string& name, double number);
// The bytes of an ".xlsx" workbook; empty when libzip fails.
std::string xlsxWorkbook(const std::vector<WorkbookCell>& cells);
// The bytes of an ".xls" workbook (one sheet, shared strings; the stream
// padded to 4096 bytes, so it lies in regular sectors).
std::string xlsWorkbook(const std::vector<WorkbookCell>& cells);

// The pieces of ".xls" workbooks, for tests of the reader's edge cases.
// One BIFF8 record: type, 16-bit length, body.
std::string biffRecord(uint16_t type, const std::string& body);
// A workbook stream: the globals (BOF, a BOUNDSHEET naming one worksheet,
// `sharedStrings` (an SST record and its CONTINUE records, or nothing), EOF),
// then the worksheet (BOF, `cellRecords`, EOF).
std::string xlsWorkbookStream(const std::string& sharedStrings, const std::string& cellRecords);
// Where a compound file keeps its stream. Sectors: sector 0 holds the FAT,
// 1 the directory (root, the stream, then empty entries), the stream follows
// from sector 2, padded to at least 4096 bytes. MiniStream (streams under
// 4096 bytes): sector 0 the FAT, 1 the directory, 2 the mini FAT, the mini
// stream (the root's chain) from sector 3; the stream from mini sector 0.
enum class XlsStorage { Sectors, MiniStream };
// A compound file holding `stream` under `streamName`, in sectors of 512
// bytes (shift 9, version 3) or 4096 (shift 12, version 4, the header
// padded to a whole sector). The layout above counts in these sectors.
std::string compoundFile(std::string stream, XlsStorage storage = XlsStorage::Sectors,
                         const std::string& streamName = "Workbook", int sectorShift = 9);

}  // namespace TestSupport
