/*
 * Builds contact lists in memory as the bytes of CSV, vCard, XML, XLSX and XLS files. Text arrives
 * as UTF-8 and is converted only where a format needs another encoding. Both workbook writers take
 * the same cell list: xlsxWorkbook zips XML parts through a temporary file, while xlsWorkbook
 * makes binary records that xlsWorkbookStream frames as globals and one sheet, and compoundFile
 * then wraps in sectors. Cells refer to shared texts by position, so texts and cell references
 * must be produced in the same order.
 */
#include "tests/support/contacts_writers.h"

#include "protocol/byte_writer.h"
#include "platform/text/gbk_text.h"

#include <zip.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace TestSupport {

// An XML name cannot start with a digit, so the leading 1 is written as the escape _x0031_: this
// name begins with an escaped "132_".
const char* const kXmlSurname = "_x0031_32_\xE5\xA7\x93";
const char* const kXmlGivenName = "_x0031_30_\xE5\x90\x8D";
const char* const kXmlEmail = "_x0031_44_\xE9\x82\xAE\xE4\xBB\xB6";
const char* const kXmlMobile = "_x0031_50_\xE6\x89\x8B\xE6\x9C\xBA";

// Puts a comma after the last field too and adds no line end: {"a", "b"} gives "a,b,". Fields are
// not quoted, so a comma or line break inside one would shift the columns.
std::string csvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += field + ",";
    return line;
}

// Fills columns 0, 1, 7 and 16 of 18 and leaves the others empty, which keeps the positions in
// step with csvHeaderLine.
std::string csvContactLine(const std::string& given, const std::string& surname, const std::string& phone,
                           const std::string& email) {
    std::vector<std::string> fields(18);
    fields[0] = given;
    fields[1] = surname;
    fields[7] = phone;
    fields[16] = email;
    return csvLine(fields);
}

std::string csvHeaderLine() {
    std::vector<std::string> fields;
    for (int i = 0; i < 18; ++i) fields.push_back("H" + std::to_string(i));
    return csvLine(fields);
}

// An empty value leaves its whole property out instead of writing it blank. Values go in
// unescaped, and lineEnd closes each line, END:VCARD included.
std::string vcard(const std::string& name, const std::string& email, const std::string& phone, const char* lineEnd) {
    const std::string end = lineEnd;
    std::string card = "BEGIN:VCARD" + end + "VERSION:3.0" + end;
    if (!name.empty()) card += "FN:" + name + end;
    if (!email.empty()) card += "EMAIL;TYPE=INTERNET:" + email + end;
    if (!phone.empty()) card += "TEL;TYPE=CELL:" + phone + end;
    return card + "END:VCARD" + end;
}

namespace {

// Works in a single pass over the input, so the ampersands it writes are not escaped again. Bytes
// of multi-byte UTF-8 characters pass through unchanged.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A workbook's <t>: spreadsheet programs mark text with edge spaces as preserved.
std::string textElement(const std::string& text) {
    const bool edges = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    return std::string(edges ? "<t xml:space=\"preserve\">" : "<t>") + escapeXml(text) + "</t>";
}

// UTF-16 bytes in the given order.
std::string utf16Bytes(const std::string& utf8, bool bigEndian) {
    // Characters beyond U+FFFF become two units, each swapped on its own. For 'A' (0x0041) the
    // result is 00 41 big-endian and 41 00 little-endian.
    std::u16string units;
    Platform::utf8ToUtf16(utf8, units);
    std::string out;
    for (char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

}  // namespace

std::string gbk(const std::string& utf8) {
    std::string out;
    Platform::utf8ToGbkText(utf8, out);
    return out;
}

// Composes the whole document in UTF-8 first and converts it in one go at the end, so element
// names and values end up in the same encoding as the declaration. Values are escaped, but child
// names are written as given and must already be valid XML names.
std::string contactsXml(const std::vector<XmlContact>& contacts, XmlEncoding encoding) {
    const char* declared = "UTF-8";
    // Both byte orders are declared as plain UTF-16; the byte order mark put in front below tells
    // them apart.
    if (encoding == XmlEncoding::Utf16Le || encoding == XmlEncoding::Utf16Be) declared = "UTF-16";
    if (encoding == XmlEncoding::Gb2312) declared = "gb2312";
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>\r\n<Contacts>\r\n";
    for (const XmlContact& contact : contacts) {
        text += "  <Contact>\r\n";
        for (const auto& child : contact) {
            text += "    <" + child.first + ">" + escapeXml(child.second) + "</" + child.first + ">\r\n";
        }
        text += "  </Contact>\r\n";
    }
    text += "</Contacts>";
    switch (encoding) {
    case XmlEncoding::Utf8: return text;
    case XmlEncoding::Utf8Bom: return "\xEF\xBB\xBF" + text;
    case XmlEncoding::Utf16Le: return std::string("\xFF\xFE", 2) + utf16Bytes(text, false);
    case XmlEncoding::Utf16Be: return std::string("\xFE\xFF", 2) + utf16Bytes(text, true);
    case XmlEncoding::Gb2312: return gbk(text);
    }
    // Reached only with a value outside the cases above.
    return text;
}

// Text goes to the shared strings unless the caller sets inlineText on the result, which
// xlsxWorkbook honours and xlsWorkbook does not look at.
WorkbookCell textCell(const std::string& name, const std::string& text) {
    WorkbookCell cell;
    cell.name = name;
    cell.text = text;
    return cell;
}

WorkbookCell numberCell(const std::string& name, double number) {
    WorkbookCell cell;
    cell.name = name;
    cell.number = number;
    // The writers test this flag first, so a cell with it set is written from number and its text
    // is ignored.
    cell.isNumber = true;
    return cell;
}

namespace {

// Row (from 1) and column (from 0) of "B12".
void splitCellName(const std::string& name, int& row, int& column) {
    // Takes exactly one capital letter as the column: "B12" gives column 1 and row 12, while "AA1"
    // would be misread.
    column = name[0] - 'A';
    row = std::atoi(name.c_str() + 1);
}

std::string numberText(double value) {
    char text[40];
    // Seventeen significant digits are enough to read back the identical double, at the price of
    // forms such as 0.10000000000000001 for 0.1.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The bytes must stay alive until the zip is closed (libzip reads them then).
bool addPart(zip_t* zip, const char* name, const std::string& bytes) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!source) return false;
    // Once added, the source belongs to the archive. Only when adding fails does it remain ours to
    // free.
    if (zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) >= 0) return true;
    zip_source_free(source);
    return false;
}

}  // namespace

std::string xlsxWorkbook(const std::vector<WorkbookCell>& cells) {
    // Holds the texts in cell order without merging duplicates, so a text used twice gets two
    // entries.
    std::vector<std::string> shared;
    // The map puts rows in ascending order whatever the order of the input. Cells within a row
    // stay as given, so list them from left to right.
    std::map<int, std::string> rows;
    for (const WorkbookCell& cell : cells) {
        int row, column;
        splitCellName(cell.name, row, column);
        std::string xml = "<c r=\"" + cell.name + "\"";
        if (cell.isNumber) {
            xml += "><v>" + numberText(cell.number) + "</v></c>";
        } else if (cell.inlineText) {
            xml += " t=\"inlineStr\"><is>" + textElement(cell.text) + "</is></c>";
        } else {
            // The index is the table's size before the push: the first shared text gets 0, the
            // next 1.
            xml += " t=\"s\"><v>" + std::to_string(shared.size()) + "</v></c>";
            shared.push_back(cell.text);
        }
        rows[row] += xml;
    }
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string sheet = head + "<worksheet xmlns=\"" + main + "\"><sheetData>";
    for (const auto& row : rows) sheet += "<row r=\"" + std::to_string(row.first) + "\">" + row.second + "</row>";
    sheet += "</sheetData></worksheet>";
    std::string strings = head + "<sst xmlns=\"" + main + "\" count=\"" + std::to_string(shared.size()) + "\">";
    for (const std::string& text : shared) strings += "<si>" + textElement(text) + "</si>";
    strings += "</sst>";

    // The sheet called Contacts has id rId7, which leads to contacts.xml, while the file named
    // sheet1.xml belongs to the second sheet. A reader therefore has to follow the relationships
    // and cannot rely on the file name. The array also owns the bytes that addPart hands to
    // libzip, so it must outlive zip_close.
    const std::string parts[][2] = {
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                               "</Relationships>"},
        {"xl/workbook.xml", head + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Contacts\" sheetId=\"1\" r:id=\"rId7\"/>"
                                "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId8\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId8\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId7\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/contacts.xml\"/>"
                "<Relationship Id=\"rId9\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "</Relationships>"},
        {"xl/worksheets/contacts.xml", sheet},
        // A second sheet that must not be read.
        {"xl/worksheets/sheet1.xml", head + "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"2\">"
                                            "<c r=\"B2\" t=\"inlineStr\"><is><t>wrong sheet</t></is></c>"
                                            "</row></sheetData></worksheet>"},
        {"xl/sharedStrings.xml", strings},
    };

    // libzip writes the archive to this path; mkstemp reserves a unique name and creates the file,
    // and ZIP_TRUNCATE then discards its empty content.
    char path[] = "/tmp/korrin_xlsx_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::string();
    close(fd);
    int error = 0;
    zip_t* zip = zip_open(path, ZIP_TRUNCATE, &error);
    bool ok = zip != nullptr;
    for (const auto& part : parts) {
        if (ok) ok = addPart(zip, part[0].c_str(), part[1]);
    }
    // zip_close does the writing and frees the handle only on success. After a failed part it is
    // skipped, so no partial archive is written, and in both failure cases zip_discard releases
    // the handle.
    if (zip && (!ok || zip_close(zip) != 0)) {
        zip_discard(zip);
        ok = false;
    }
    // Stays empty when any step failed, so an empty result means failure to the caller.
    std::string bytes;
    if (ok) {
        FILE* file = std::fopen(path, "rb");
        char buffer[4096];
        std::size_t n;
        while (file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        if (file) std::fclose(file);
    }
    std::remove(path);
    return bytes;
}

namespace {

// Appends one framed record to a stream under construction.
void record(Korrin::ByteWriter& out, uint16_t type, const std::string& body) {
    const std::string bytes = biffRecord(type, body);
    out.raw(bytes.data(), bytes.size());
}

std::string bof(uint16_t kind) {
    Korrin::ByteWriter body;
    body.u16le(0x0600);  // BIFF8
    body.u16le(kind);    // 5 globals, 0x10 worksheet
    body.u16le(0x0DBB);
    body.u16le(0x07CC);
    body.u32le(0);
    body.u32le(6);
    return body.take();
}

// XLUnicodeString body: UTF-16LE characters.
std::string unicodeString(const std::string& utf8, bool shortLength) {
    // The count is in UTF-16 units, half the byte size. With shortLength it is a single byte,
    // which limits the text to 255 units: "Contacts" gives 8, the flag 1, then 16 bytes.
    const std::string utf16 = utf16Bytes(utf8, false);
    Korrin::ByteWriter body;
    if (shortLength) {
        body.u8(static_cast<uint8_t>(utf16.size() / 2));
    } else {
        body.u16le(static_cast<uint16_t>(utf16.size() / 2));
    }
    body.u8(1);  // uncompressed: two bytes a character
    body.raw(utf16.data(), utf16.size());
    return body.take();
}

}  // namespace

// Frames a body with its type and length, both 16-bit little-endian. The body must stay below
// 65536 bytes, since it is not split into several records.
std::string biffRecord(uint16_t type, const std::string& body) {
    Korrin::ByteWriter out;
    out.u16le(type);
    out.u16le(static_cast<uint16_t>(body.size()));
    out.raw(body.data(), body.size());
    return out.take();
}

// Lays the file out as header, FAT, directory, mini FAT if used, then the stream. Sector numbers
// start after the header, so sector n lies at byte (n + 1) * kSector. The stream is taken by value
// because it gets padded here.
std::string compoundFile(std::string stream, XlsStorage storage, const std::string& streamName, int sectorShift) {
    const std::size_t kSector = std::size_t(1) << sectorShift, kMiniSector = 64, kPerSector = kSector / 4;
    // A request for the mini stream only holds below 4096 bytes; a longer stream is stored in
    // ordinary sectors anyway.
    const bool mini = storage == XlsStorage::MiniStream && stream.size() < 4096;
    // Streams under 4096 bytes belong in the mini stream; pad past it.
    if (!mini && stream.size() < 4096) stream.resize(4096, '\0');
    const std::size_t streamBytes =
        mini ? (stream.size() + kMiniSector - 1) / kMiniSector * kMiniSector : stream.size();
    const std::size_t streamSectors = (streamBytes + kSector - 1) / kSector;
    const std::size_t miniFatSectors = mini ? 1 : 0;
    // The FAT needs entries for its own sectors too, hence the loop. With 512-byte sectors one FAT
    // sector has 128 entries; a stream of 127 sectors needs 1 + 1 + 127 = 129, so a second one is
    // added.
    std::size_t fatSectors = 1;
    while (fatSectors * kPerSector < fatSectors + 1 + miniFatSectors + streamSectors) ++fatSectors;
    const uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD;
    const uint32_t directory = static_cast<uint32_t>(fatSectors);
    const uint32_t miniFat = directory + 1;
    const uint32_t firstStream = directory + 1 + static_cast<uint32_t>(miniFatSectors);

    Korrin::ByteWriter out;
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    out.raw(signature, 8);
    for (int i = 0; i < 16; ++i) out.u8(0);
    out.u16le(0x003E);
    out.u16le(sectorShift == 12 ? 0x0004 : 0x0003);
    out.u16le(0xFFFE);
    out.u16le(static_cast<uint16_t>(sectorShift));
    out.u16le(6);
    for (int i = 0; i < 6; ++i) out.u8(0);
    out.u32le(sectorShift == 12 ? 1 : 0);  // directory sectors, counted from version 4 on
    out.u32le(static_cast<uint32_t>(fatSectors));
    out.u32le(directory);
    out.u32le(0);
    // The size below which a stream lives in the mini stream; it must agree with the limit used
    // for mini above.
    out.u32le(4096);
    out.u32le(mini ? miniFat : kEnd);
    out.u32le(static_cast<uint32_t>(miniFatSectors));
    out.u32le(kEnd);
    out.u32le(0);
    // The header has room for 109 FAT sectors and no further list is written, which limits
    // 512-byte sectors to about 7 MB in total.
    for (std::size_t i = 0; i < 109; ++i) out.u32le(i < fatSectors ? static_cast<uint32_t>(i) : kFree);
    // The header fills a whole sector.
    for (std::size_t i = 512; i < kSector; ++i) out.u8(0);

    std::vector<uint32_t> fat(fatSectors * kPerSector, kFree);
    for (std::size_t i = 0; i < fatSectors; ++i) fat[i] = kFatSect;
    fat[directory] = kEnd;
    if (mini) fat[miniFat] = kEnd;
    // Chains the stream's sectors in order. With 4096 bytes in 512-byte sectors and no mini FAT,
    // firstStream is 2: entries 2 to 8 hold 3 to 9, and entry 9 ends the chain.
    for (std::size_t i = 0; i < streamSectors; ++i) {
        fat[firstStream + i] = i + 1 < streamSectors ? static_cast<uint32_t>(firstStream + i + 1) : kEnd;
    }
    for (uint32_t entry : fat) out.u32le(entry);

    // Writes one directory entry of exactly 128 bytes. The name field has 32 UTF-16 units
    // including the closing zero, so names are limited to 31 plain ASCII characters; the length
    // counts bytes with that zero, 18 for "Workbook".
    auto entry = [&](const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
        for (std::size_t i = 0; i < 32; ++i) out.u16le(i < name.size() ? static_cast<uint16_t>(name[i]) : 0);
        out.u16le(name.empty() ? 0 : static_cast<uint16_t>((name.size() + 1) * 2));
        out.u8(type);
        out.u8(1);
        out.u32le(kFree);
        out.u32le(kFree);
        out.u32le(child);
        for (int i = 0; i < 16 + 4 + 16; ++i) out.u8(0);
        out.u32le(start);
        out.u32le(size);
        out.u32le(0);
    };
    if (mini) {
        // The root entry owns the mini stream's sectors, and its size is rounded up to whole
        // 64-byte pieces. The stream's own entry starts at mini sector 0 and keeps the exact size:
        // 100 bytes give 128 here and 100 there.
        entry("Root Entry", 5, 1, firstStream, static_cast<uint32_t>(streamBytes));
        entry(streamName, 2, kFree, 0, static_cast<uint32_t>(stream.size()));
    } else {
        entry("Root Entry", 5, 1, kEnd, 0);
        entry(streamName, 2, kFree, firstStream, static_cast<uint32_t>(stream.size()));
    }
    // Unused entries fill up the directory's single sector: four in all with 512-byte sectors, 32
    // with 4096.
    for (std::size_t i = 2; i < kSector / 128; ++i) entry("", 0, kFree, 0, 0);

    if (mini) {
        const std::size_t miniSectors = streamBytes / kMiniSector;
        // One sector of mini FAT is enough, as under 4096 bytes there are at most 64 mini sectors
        // and the smallest sector used, 512 bytes, holds 128 entries.
        for (std::size_t i = 0; i < kPerSector; ++i) {
            out.u32le(i < miniSectors ? (i + 1 < miniSectors ? static_cast<uint32_t>(i + 1) : kEnd) : kFree);
        }
    }
    // Padding comes after the directory has recorded the true size. A stream of 5000 bytes is
    // padded to 5120 but still listed as 5000.
    stream.resize(streamSectors * kSector, '\0');
    out.raw(stream.data(), stream.size());
    return out.take();
}

// Both arguments are complete records, already framed, and are copied in as they stand; either may
// be empty. The globals come first and the sheet follows directly.
std::string xlsWorkbookStream(const std::string& sharedStrings, const std::string& cellRecords) {
    Korrin::ByteWriter sheet;
    record(sheet, 0x0809, bof(0x0010));
    sheet.raw(cellRecords.data(), cellRecords.size());
    record(sheet, 0x000A, std::string());

    // The globals point at the sheet's offset, which is their own size.
    auto globals = [&](uint32_t sheetOffset) {
        Korrin::ByteWriter out;
        record(out, 0x0809, bof(0x0005));
        {
            Korrin::ByteWriter body;
            body.u16le(1200);  // UTF-16 texts
            record(out, 0x0042, body.take());
        }
        for (int i = 0; i < 16; ++i) {
            // Formats: style formats 0-14, cell format 15, all "General".
            Korrin::ByteWriter body;
            body.u16le(0);
            body.u16le(0);
            body.u16le(i < 15 ? 0xFFF5 : 0x0001);
            for (int k = 0; k < 14; ++k) body.u8(0);
            record(out, 0x00E0, body.take());
        }
        {
            Korrin::ByteWriter body;
            // Counted from the start of the workbook stream, not of the compound file.
            body.u32le(sheetOffset);
            body.u16le(0);
            const std::string name = unicodeString("Contacts", true);
            body.raw(name.data(), name.size());
            record(out, 0x0085, body.take());
        }
        out.raw(sharedStrings.data(), sharedStrings.size());
        record(out, 0x000A, std::string());
        return out.take();
    };
    // The offset field has a fixed width, so a first pass with 0 has the same size as the final
    // one and yields the sheet's real position.
    const std::string sized = globals(0);
    return globals(static_cast<uint32_t>(sized.size())) + sheet.take();
}

std::string xlsWorkbook(const std::vector<WorkbookCell>& cells) {
    std::vector<std::string> shared;
    int lastRow = 0, lastColumn = 0;
    for (const WorkbookCell& cell : cells) {
        int row, column;
        splitCellName(cell.name, row, column);
        if (row > lastRow) lastRow = row;
        // Kept as one past the last column counted from 0. The row, counted from 1, is already one
        // past its index from 0: B12 alone gives 12 and 2.
        if (column + 1 > lastColumn) lastColumn = column + 1;
        if (!cell.isNumber) shared.push_back(cell.text);
    }

    Korrin::ByteWriter sheet;
    {
        Korrin::ByteWriter body;
        body.u32le(0);
        body.u32le(static_cast<uint32_t>(lastRow));
        body.u16le(0);
        body.u16le(static_cast<uint16_t>(lastColumn));
        body.u16le(0);
        record(sheet, 0x0200, body.take());
    }
    // Counts text cells in the same order in which the loop above collected them, so each index
    // meets its own text.
    uint32_t sharedIndex = 0;
    for (const WorkbookCell& cell : cells) {
        int row, column;
        splitCellName(cell.name, row, column);
        Korrin::ByteWriter body;
        // Records count rows from 0: B12 is stored as row 11, column 1.
        body.u16le(static_cast<uint16_t>(row - 1));
        body.u16le(static_cast<uint16_t>(column));
        body.u16le(15);  // the first cell format
        if (cell.isNumber) {
            uint64_t bits;
            // Copies the double's bit pattern unchanged, so the number keeps its full precision.
            std::memcpy(&bits, &cell.number, sizeof bits);
            body.u64le(bits);
            record(sheet, 0x0203, body.take());
        } else {
            body.u32le(sharedIndex++);
            record(sheet, 0x00FD, body.take());
        }
    }

    Korrin::ByteWriter sst;
    {
        Korrin::ByteWriter body;
        // Total uses and distinct texts are the same number here, as each text cell adds an entry
        // of its own.
        body.u32le(static_cast<uint32_t>(shared.size()));
        body.u32le(static_cast<uint32_t>(shared.size()));
        for (const std::string& text : shared) {
            const std::string s = unicodeString(text, false);
            body.raw(s.data(), s.size());
        }
        record(sst, 0x00FC, body.take());
    }
    return compoundFile(xlsWorkbookStream(sst.take(), sheet.take()));
}

}  // namespace TestSupport
