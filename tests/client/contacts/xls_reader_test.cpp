/*
 * Builds .xls workbooks byte by byte and checks what the reader makes of them. Small helpers
 * encode integers and strings, wrap them into BIFF records and join these into a workbook stream,
 * which is then stored in a compound file, either in its mini stream or in ordinary sectors. Good
 * files are read back into a map from cell name to text. Bad ones come from patching single fields
 * at fixed offsets or from cutting the bytes, and must give a null reader and one log line. The
 * offsets follow the layout that the test writers produce, so a change there has to be carried
 * over here.
 */
#include "client/contacts/workbook_readers.h"
#include "protocol/byte_writer.h"
#include "tests/client/contacts/import_fixture.h"
#include "tests/support/contacts_writers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <map>

using TestSupport::biffRecord;
using TestSupport::compoundFile;
using TestSupport::gbk;
using TestSupport::XlsStorage;
using TestSupport::xlsWorkbookStream;

namespace {

using Cells = std::map<std::string, std::string>;

// BIFF and compound files store the low byte first: 0x0204 becomes the bytes 04 02.
std::string u16(uint16_t v) {
    Korrin::ByteWriter out;
    out.u16le(v);
    return out.take();
}

std::string u32(uint32_t v) {
    Korrin::ByteWriter out;
    out.u32le(v);
    return out.take();
}

// Code units are copied one by one without checking surrogates, which lets a test write unpaired
// ones.
std::string utf16(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) out += u16(unit);
    return out;
}

// XLUnicodeString: one byte a character.
std::string latin1String(const std::string& bytes) { return u16(static_cast<uint16_t>(bytes.size())) + '\0' + bytes; }

// XLUnicodeString: UTF-16LE characters.
std::string wideString(const std::u16string& text) {
    // The length counts UTF-16 units, not characters: U+1F600 followed by x has length 3. The byte
    // after it is the flag for two-byte characters.
    return u16(static_cast<uint16_t>(text.size())) + '\1' + utf16(text);
}

// Row and column from 0, then the cell format.
std::string cellHead(uint16_t row, uint16_t column) { return u16(row) + u16(column) + u16(15); }

// The string must already be encoded, by latin1String or wideString, with its length and flag
// byte.
std::string label(uint16_t row, uint16_t column, const std::string& string) {
    return biffRecord(0x0204, cellHead(row, column) + string);
}
// The index counts from 0 into the shared strings; the record itself holds no text.
std::string labelSst(uint16_t row, uint16_t column, uint32_t index) {
    return biffRecord(0x00FD, cellHead(row, column) + u32(index));
}
// The low two bits of the value are flags: bit 1 marks a 30-bit integer, bit 0 a division by 100.
// So 1234 << 2 | 3 reads as 12.34. Without bit 1 the rest is the upper half of a double:
// 0x3FF80000 is 1.5, and 0x3FF80001 is 0.015.
std::string rk(uint16_t row, uint16_t column, uint32_t value) {
    return biffRecord(0x027E, cellHead(row, column) + u32(value));
}
// Each value has its own cell format in front of it, and the columns run on from the first one.
std::string mulRk(uint16_t row, uint16_t first, const std::vector<uint32_t>& values) {
    std::string body = u16(row) + u16(first);
    for (uint32_t value : values) body += u16(15) + u32(value);
    // The last column is inclusive: three values from column 0 end at column 2. The list must not
    // be empty, or the result would lie before the first column.
    return biffRecord(0x00BD, body + u16(static_cast<uint16_t>(first + values.size() - 1)));
}
std::string f64(double value) {
    uint64_t bits;
    // Copying the bytes gives the bit pattern of the double, where a cast would convert its value.
    // The low half is then written first, which makes all eight bytes little-endian.
    std::memcpy(&bits, &value, sizeof bits);
    return u32(static_cast<uint32_t>(bits)) + u32(static_cast<uint32_t>(bits >> 32));
}
std::string number(uint16_t row, uint16_t column, double value) {
    return biffRecord(0x0203, cellHead(row, column) + f64(value));
}
// A formula (its parsed form: one token) with the cached value's 8 bytes.
std::string formula(uint16_t row, uint16_t column, const std::string& value) {
    // The 3 is the size of the parsed formula after it: the token byte 0x1E and its two-byte
    // operand.
    return biffRecord(0x0006, cellHead(row, column) + value + u16(0) + u32(0) + u16(3) + '\x1E' + u16(0));
}
// A cached value that is no number: 0 text, 1 boolean, 2 error, 3 empty text.
std::string cachedKind(uint8_t kind, uint8_t value = 0) {
    // The pieces add up to the 8 bytes of a cached value: kind, zero, value, three zeros and two
    // 0xFF bytes. Read as a double, that ending would be a NaN, so it cannot be mistaken for an
    // ordinary number.
    return std::string(1, static_cast<char>(kind)) + '\0' + static_cast<char>(value) + std::string(3, '\0') +
           "\xFF\xFF";
}

// The shared strings: an SST record and CONTINUE records, one per piece
// after the first.
std::string sst(uint32_t count, const std::vector<std::string>& pieces) {
    // The count goes in twice, as the number of uses and the number of distinct strings. Pieces
    // are written as given: the caller supplies flag bytes where characters resume, and at least
    // one piece must be there.
    std::string records = biffRecord(0x00FC, u32(count) + u32(count) + pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) records += biffRecord(0x003C, pieces[i]);
    return records;
}

// The mini stream keeps the exact length of a short stream, with no padding after its last record.
std::string miniWorkbook(const std::string& sharedStrings, const std::string& cellRecords) {
    return compoundFile(xlsWorkbookStream(sharedStrings, cellRecords), XlsStorage::MiniStream);
}

// Every non-empty cell of rows 1 to 10.
Cells readAll(WorkbookCellReader& sheet) {
    // Cells that read as empty are left out, so comparing the map catches unexpected cells as well
    // as missing ones. Anything below row 10 or past column Z needs a readCell of its own.
    Cells cells;
    std::string text;
    for (int row = 1; row <= 10; ++row) {
        for (char column = 'A'; column <= 'Z'; ++column) {
            if (sheet.readCell(column, row, text)) cells[column + std::to_string(row)] = text;
        }
    }
    return cells;
}

// Borrows ImportOutcome's own counting, so that a line means the same here as in the importer
// tests.
int lineCount(const std::string& log) {
    ImportOutcome outcome;
    outcome.log = log;
    return outcome.logLines();
}

// Null, with exactly one line under the tag containing `why`.
void expectRefused(const std::string& bytes, const std::string& what, const char* why) {
    TestSupport::CaptureStdout capture;
    // The result is stored and the capture closed before the first check, so that failure messages
    // are printed and not captured.
    const bool refused = openXlsWorkbookBytes(bytes) == nullptr;
    const std::string log = capture.finish();
    EXPECT_TRUE(refused) << what;
    EXPECT_EQ(lineCount(log), 1) << what << "\n" << log;
    EXPECT_EQ(log.rfind("XlsWorkbook: ", 0), 0u) << what << "\n" << log;
    EXPECT_NE(log.find(why), std::string::npos) << what << "\n" << log;
}

// Record positions count from 0, so row 1, column 1 is B2. A STRING record belongs to the formula
// before it even with a shared formula between them, but a NUMBER in between breaks the link. An
// SST index past the table gives an empty cell, not a refusal. A MULRK that crosses column Z keeps
// its first value in Z3 and drops the next.
TEST(XlsReader, ReadsEveryCellRecordTheImporterUses) {
    // In the one-byte form 0xE9 is U+00E9, so the expected text is converted from the UTF-8 bytes
    // C3 A9.
    const std::string jose = latin1String("Jos\xE9");
    struct Case {
        const char* what;
        std::string sharedStrings;
        std::string cellRecords;
        Cells expected;
    } const cases[] = {
        {"LABEL, compressed and UTF-16",
         "",
         label(1, 1, jose) + label(1, 0, wideString(u"\u5F20\u4E09")),
         {{"B2", gbk("Jos\xC3\xA9")}, {"A2", gbk("\xE5\xBC\xA0\xE4\xB8\x89")}}},
        {"RK: integer, integer x100, double, double x100, negative",
         "",
         rk(1, 7, 138u << 2 | 2) + rk(1, 16, 1234u << 2 | 3) + rk(2, 7, 0x3FF80000) + rk(2, 16, 0x3FF80001) +
             rk(3, 7, static_cast<uint32_t>(-5) << 2 | 2),
         {{"H2", "138"}, {"Q2", "12.34"}, {"H3", "1.5"}, {"Q3", "0.015"}, {"H4", "-5"}}},
        {"MULRK row",
         "",
         mulRk(1, 0, {7u << 2 | 2, 0x40000000, 250u << 2 | 3}),
         {{"A2", "7"}, {"B2", "2"}, {"C2", "2.5"}}},
        {"NUMBER and a formula's cached number",
         "",
         number(1, 7, 13800138000.0) + formula(1, 16, f64(0.1)),
         {{"H2", "13800138000"}, {"Q2", "0.1"}}},
        {"a formula's cached text in the STRING record, behind a shared formula",
         "",
         formula(1, 16, cachedKind(0)) + biffRecord(0x04BC, std::string(10, '\0')) +
             biffRecord(0x0207, wideString(u"a@b.cn")),
         {{"Q2", "a@b.cn"}}},
        {"a STRING record that follows no formula fills no cell",
         "",
         formula(1, 16, cachedKind(0)) + number(1, 0, 1) + biffRecord(0x0207, latin1String("lost")),
         {{"A2", "1"}}},
        {"boolean, error and empty formula results, BLANK and BOOLERR read as empty",
         "",
         formula(1, 0, cachedKind(1, 1)) + formula(1, 1, cachedKind(2, 7)) + formula(1, 2, cachedKind(3)) +
             biffRecord(0x0201, cellHead(1, 3)) + biffRecord(0x0205, cellHead(1, 4) + std::string("\x01\x00", 2)),
         {}},
        {"columns past Z are skipped",
         sst(1, {latin1String("shared")}),
         label(1, 26, latin1String("AA")) + labelSst(1, 300, 0) + mulRk(2, 25, {1u << 2 | 2, 2u << 2 | 2}) +
             label(1, 25, latin1String("Z")),
         {{"Z2", "Z"}, {"Z3", "1"}}},
        {"a chart inside the sheet is not read",
         "",
         biffRecord(0x0809, u16(0x0600) + u16(0x0020) + std::string(12, '\0')) + label(1, 1, latin1String("chart")) +
             biffRecord(0x000A, "") + label(1, 2, latin1String("C")),
         {{"C2", "C"}}},
        {"the last record of a cell holds", "", label(1, 1, latin1String("first")) + number(1, 1, 2), {{"B2", "2"}}},
        {"shared strings, and an index past them",
         sst(2, {latin1String("one") + wideString(u"two")}),
         labelSst(1, 0, 1) + labelSst(1, 1, 0) + labelSst(1, 2, 2),
         {{"A2", "two"}, {"B2", "one"}}},
        {"unpaired surrogates read as '?'",
         "",
         label(1, 1, wideString(std::u16string{0xD800, u'a', 0xDC00, u'b', 0xD83D})) +
             label(1, 2, wideString(u"\U0001F600x")),
         {{"B2", "?a?b?"}, {"C2", "?x"}}},
        {"text ends at a NUL", "", label(1, 1, latin1String(std::string("ab\0cd", 5))), {{"B2", "ab"}}},
        {"cells in the last row BIFF8 has", "", rk(65535, 0, 9u << 2 | 2), {}},
    };
    for (const Case& c : cases) {
        TestSupport::CaptureStdout capture;
        std::unique_ptr<WorkbookCellReader> sheet = openXlsWorkbookBytes(miniWorkbook(c.sharedStrings, c.cellRecords));
        const std::string log = capture.finish();
        // This has to stop the test, as the next check dereferences the sheet.
        ASSERT_NE(sheet, nullptr) << c.what << "\n" << log;
        EXPECT_EQ(readAll(*sheet), c.expected) << c.what;
        // Records that are passed over, such as columns past Z or a nested chart, must not be
        // logged either.
        EXPECT_EQ(log, "") << c.what;
    }
    std::string text;
    // Record row 65535 is sheet row 65536, too far down for readAll, which is why the table
    // expects no cells for it. The value is the integer 9.
    std::unique_ptr<WorkbookCellReader> last = openXlsWorkbookBytes(miniWorkbook("", rk(65535, 0, 9u << 2 | 2)));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->readCell('A', 65536, text));
    EXPECT_EQ(text, "9");
    // A row past the format's limit reads as empty.
    EXPECT_FALSE(last->readCell('A', 65537, text));
}

// Strings longer than a record go on in CONTINUE records; their characters
// restart there with a flag byte of their own, while the other parts of a
// string (counts, formatting runs, phonetic data) just go on.
TEST(XlsReader, ReadsSharedStringsAcrossContinueRecords) {
    const std::string zhang = utf16(u"\u5F20");
    // In the formatting case the flag 0x0D announces UTF-16, phonetic data and formatting runs.
    // Two runs of 4 bytes each make 8, split 5 and 3 around the record boundary, and the 6 bytes
    // "phonet" follow. Were the first byte of the second piece taken for a flag, everything after
    // it would shift and "ok" would be lost.
    struct Case {
        const char* what;
        uint32_t count;
        // A length covers the whole string, not one piece: 11 stands for the 5 one-byte characters
        // of "Hello" and the 6 UTF-16 characters of " World" in the next record.
        std::vector<std::string> pieces;
        Cells expected;
    } const cases[] = {
        {"compressed, going on in UTF-16",
         1,
         {u16(11) + '\0' + "Hello", std::string("\1") + utf16(u" World")},
         {{"A2", "Hello World"}}},
        {"UTF-16, going on compressed",
         1,
         {u16(5) + '\1' + utf16(u"Ab") + zhang, std::string("\0", 1) + "cd"},
         {{"A2", gbk("Ab\xE5\xBC\xA0") + "cd"}}},
        {"cut right after the header", 1, {u16(3) + '\0', std::string("\1") + utf16(u"xyz")}, {{"A2", "xyz"}}},
        {"across two CONTINUE records",
         1,
         {u16(6) + '\1' + utf16(u"ab"), std::string("\0", 1) + "cd", std::string("\1") + utf16(u"ef")},
         {{"A2", "abcdef"}}},
        {"formatting runs and phonetic data cut without a flag byte",
         2,
         {u16(2) + '\x0D' + u16(2) + u32(6) + zhang + zhang + std::string("\1\0\2\0\3", 5),
          std::string("\0\4\0", 3) + "phonet" + latin1String("ok")},
         {{"A2", gbk("\xE5\xBC\xA0\xE5\xBC\xA0")}, {"B2", "ok"}}},
        {"a string that starts a CONTINUE record has no flag byte",
         2,
         {latin1String("one"), latin1String("two")},
         {{"A2", "one"}, {"B2", "two"}}},
    };
    for (const Case& c : cases) {
        // Each case gets the same two cells. Where the table holds one string, index 1 lies past
        // it and B2 reads as empty, so only A2 is expected.
        const std::string cells = labelSst(1, 0, 0) + labelSst(1, 1, 1);
        TestSupport::CaptureStdout capture;
        std::unique_ptr<WorkbookCellReader> sheet = openXlsWorkbookBytes(miniWorkbook(sst(c.count, c.pieces), cells));
        const std::string log = capture.finish();
        ASSERT_NE(sheet, nullptr) << c.what << "\n" << log;
        EXPECT_EQ(readAll(*sheet), c.expected) << c.what;
    }
}

// Works down from the highest byte so that each shift makes room for the next. The four bytes must
// lie within the string.
uint32_t u32At(const std::string& bytes, std::size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return v;
}

// The directory is sector 1 while the FAT takes one sector: entry 1 (the
// stream) at 1024 + 128, its start at +116 and size at +120.
constexpr std::size_t kStreamEntry = 1024 + 128;

TEST(XlsReader, ReadsStreamsFromTheMiniStreamAndFromSectors) {
    std::string rows;
    // Each RK record takes 14 bytes, so 400 of them make 5600, enough to pass the 4096-byte limit
    // below which a stream belongs in the mini stream. Record row n holds the number n, which puts
    // 1 in H2 and 400 in H401.
    for (uint16_t row = 1; row <= 400; ++row) rows += rk(row, 7, uint32_t(row) << 2 | 2);
    const std::string small = xlsWorkbookStream("", label(1, 1, latin1String("mini")));
    const std::string large = xlsWorkbookStream("", label(1, 1, latin1String("large")) + rows);
    // The cases rest on these sizes, one on each side of the cutoff.
    ASSERT_LT(small.size(), 4096u);
    ASSERT_GT(large.size(), 4096u);
    const Cells smallCells = {{"B2", "mini"}};
    const Cells largeCells = {{"B2", "large"}, {"H2", "1"}, {"H3", "2"}, {"H4", "3"}, {"H5", "4"},
                              {"H6", "5"},     {"H7", "6"}, {"H8", "7"}, {"H9", "8"}, {"H10", "9"}};
    const struct {
        const char* what;
        std::string bytes;
        std::size_t sectorBytes;
        bool mini;
        bool large;
    } cases[] = {
        {"a small stream in the mini stream", compoundFile(small, XlsStorage::MiniStream), 512, true, false},
        {"a small stream padded into sectors", compoundFile(small, XlsStorage::Sectors), 512, false, false},
        {"a large stream in sectors", compoundFile(large, XlsStorage::MiniStream), 512, false, true},
        {"4096-byte sectors, mini stream", compoundFile(small, XlsStorage::MiniStream, "Workbook", 12), 4096, true,
         false},
        {"4096-byte sectors, large stream", compoundFile(large, XlsStorage::Sectors, "Workbook", 12), 4096, false,
         true},
    };
    for (const auto& c : cases) {
        // The writer put the stream where the case says: the directory is
        // sector 1, the root's start at +116, the stream's size at 128 + 120.
        const std::size_t directory = 2 * c.sectorBytes;
        // A small stream stored in sectors must be recorded with at least 4096 bytes, or a reader
        // would look for it in the mini stream.
        EXPECT_EQ(u32At(c.bytes, directory + 128 + 120) < 4096, c.mini) << c.what;
        // 0xFFFFFFFE marks the end of a chain; as the root's start it means that the file has no
        // mini stream.
        EXPECT_EQ(u32At(c.bytes, directory + 116) != 0xFFFFFFFE, c.mini) << c.what;
        TestSupport::CaptureStdout capture;
        std::unique_ptr<WorkbookCellReader> sheet = openXlsWorkbookBytes(c.bytes);
        const std::string log = capture.finish();
        ASSERT_NE(sheet, nullptr) << c.what << "\n" << log;
        EXPECT_EQ(readAll(*sheet), c.large ? largeCells : smallCells) << c.what;
        std::string text;
        // The last of the 400 rows is found only if the sector chain was followed to its end,
        // which the ten rows of readAll would not show.
        EXPECT_EQ(sheet->readCell('H', 401, text), c.large) << c.what;
    }
}

// The bytes are taken by value, so the good file stays as it was and calls can be nested. Four
// bytes replace four, which keeps later offsets in place.
std::string patch32(std::string bytes, std::size_t offset, uint32_t value) {
    const std::string v = u32(value);
    bytes.replace(offset, 4, v);
    return bytes;
}

std::string patch16(std::string bytes, std::size_t offset, uint16_t value) {
    bytes.replace(offset, 2, u16(value));
    return bytes;
}

// Each case damages one thing in a file that otherwise opens, and names the message of the check
// that has to catch it.
TEST(XlsReader, RefusesMalformedFilesWithOneLogLine) {
    const std::string cells = labelSst(1, 1, 0) + label(1, 0, latin1String("given"));
    const std::string shared = sst(1, {latin1String("name")});
    const std::string stream = xlsWorkbookStream(shared, cells);
    // Sectors: FAT in sector 0 (file offset 512), stream from sector 2.
    const std::string sectors = compoundFile(stream, XlsStorage::Sectors);
    // Mini: mini FAT in sector 2 (file offset 1536), mini stream from sector 3.
    const std::string mini = compoundFile(stream, XlsStorage::MiniStream);
    // Both undamaged files must open, or the refusals below could have some other cause.
    ASSERT_NE(openXlsWorkbookBytes(sectors), nullptr);
    ASSERT_NE(openXlsWorkbookBytes(mini), nullptr);
    const uint32_t kEnd = 0xFFFFFFFE;
    // The BOUNDSHEET's offset field: after BOF (20 bytes), CODEPAGE (6) and
    // 16 XF records (24 each), and the record's own header.
    const std::size_t sheetOffsetField = 20 + 6 + 16 * 24 + 4;
    // The stream ends with the sheet: a BOF of 20 bytes, the cell records and an EOF of 4. The
    // sheet therefore starts at the size less these, and finding that number here proves that the
    // field's position, 20 + 6 + 384 + 4 = 414, is right.
    ASSERT_EQ(u32At(stream, sheetOffsetField), stream.size() - 20 - cells.size() - 4);
    // The version follows the 4-byte record header of the first BOF.
    const std::string biff5 = patch16(stream, 4, 0x0500);
    // More than 110 sectors, for a FAT that needs the DIFAT chain.
    std::string rows;
    // 4100 records of 14 bytes make 57400 bytes, a little over 112 sectors of 512. The header
    // lists only 109 FAT sectors itself, so a claimed count of 110 sends the reader to the DIFAT,
    // and the file is big enough for that count to be plausible.
    for (uint16_t row = 1; row <= 4100; ++row) rows += rk(row, 7, 2);
    const std::string large = compoundFile(xlsWorkbookStream("", rows));
    ASSERT_GT(large.size(), 111u * 512);

    // FAT entries are 4 bytes each from offset 512. Setting entry 4 to 3 turns the chain from
    // sector 2 into 2, 3, 4, 3, a loop at 3; setting entry 3 to kEnd stops it after two sectors,
    // short of the stream's size. The mini FAT at 1536 is damaged the same way.
    const struct {
        const char* what;
        // Cases that need the stream to end at an exact byte use the mini stream, since storing it
        // in sectors would add padding. In the overlong record, a NUMBER header claiming 0x1000
        // bytes takes the place of the EOF and only three bytes follow.
        std::string bytes;
        // Text the log line must contain; it tells a refusal by the intended check from one by
        // another.
        const char* why;
    } cases[] = {
        {"not a compound file", "PK\x03\x04" + sectors.substr(4), "is not a compound-file workbook"},
        {"sector shift 10", patch16(sectors, 30, 10), "unknown compound-file header"},
        {"byte order FEFF", patch16(sectors, 28, 0xFEFF), "unknown compound-file header"},
        {"mini stream cutoff 512", patch32(sectors, 56, 512), "unknown compound-file header"},
        {"more FAT sectors than the file has", patch32(sectors, 44, 1000), "FAT sectors in"},
        {"a FAT sector past the end", patch32(sectors, 76, 999), "FAT sector 999 outside"},
        {"a DIFAT sector past the end", patch32(patch32(large, 44, 110), 68, 999), "DIFAT sector 999 outside"},
        {"the directory past the end", patch32(sectors, 48, 999), "directory chain leaving the file"},
        {"a FAT chain with a loop", patch32(sectors, 512 + 4 * 4, 3), "Workbook chain that loops at 3"},
        {"a FAT chain past the end", patch32(sectors, 512 + 4 * 3, 5000), "Workbook chain leaving the file"},
        {"a FAT chain ending early", patch32(sectors, 512 + 4 * 3, kEnd), "Workbook chain shorter than its size"},
        {"a stream larger than the file", patch32(sectors, kStreamEntry + 120, 1u << 30), "more than the file holds"},
        {"a directory tree with a loop", patch32(sectors, kStreamEntry + 68, 1), "broken directory tree at entry 1"},
        {"a directory link past its entries", patch32(sectors, kStreamEntry + 72, 9),
         "broken directory tree at entry 9"},
        {"no Workbook stream", compoundFile(stream, XlsStorage::Sectors, "Other"), "has no \"Workbook\" stream"},
        {"a Workbook storage, not a stream", patch16(sectors, kStreamEntry + 66, 1), "has no \"Workbook\" stream"},
        {"a mini FAT chain with a loop", patch32(mini, 1536 + 4 * 2, 1), "Workbook chain that loops at 1"},
        {"a mini FAT chain past the mini stream", patch32(mini, 1536 + 4 * 2, 200), "Workbook chain leaving the file"},
        {"the mini stream's chain past the end", patch32(mini, 1024 + 116, 777), "mini stream chain leaving the file"},
        {"no mini FAT", patch32(mini, 64, 0), "Workbook chain leaving the file"},
        {"a BIFF5 BOF", compoundFile(biff5), "version 0x0500"},
        {"a BIFF5 \"Book\" stream", compoundFile(biff5, XlsStorage::Sectors, "Book"), "version 0x0500"},
        {"no BOF first", compoundFile(patch16(stream, 0, 0x0009)), "no BOF record at offset 0"},
        {"an empty stream", compoundFile("", XlsStorage::MiniStream), "empty workbook stream"},
        {"an encrypted workbook",
         compoundFile(xlsWorkbookStream(biffRecord(0x002F, std::string(54, '\1')) + shared, cells)), "is encrypted"},
        {"no worksheet among the sheets", compoundFile(patch16(stream, sheetOffsetField + 4, 0x0200)), "has no sheet"},
        {"an SST count larger than its strings",
         compoundFile(xlsWorkbookStream(sst(3, {latin1String("a") + latin1String("b")}), cells)),
         "of 3 strings that holds only 2"},
        {"an SST without counts", compoundFile(xlsWorkbookStream(biffRecord(0x00FC, u32(1)), cells)), "without counts"},
        {"a string longer than its record",
         compoundFile(xlsWorkbookStream(shared, label(1, 0, u16(50) + '\0' + "short"))), "malformed record 0x0204"},
        {"a MULRK whose last column does not fit",
         compoundFile(
             xlsWorkbookStream("", biffRecord(0x00BD, u16(1) + u16(0) + u16(15) + u32(2) + u16(15) + u32(6) + u16(7)))),
         "malformed record 0x00BD"},
        {"a NUMBER cut short", compoundFile(xlsWorkbookStream("", biffRecord(0x0203, cellHead(1, 0) + "1234"))),
         "malformed record 0x0203"},
        {"a record past the end of the stream",
         compoundFile(
             xlsWorkbookStream(shared, cells).substr(0, stream.size() - 4) + std::string("\x03\x02\x00\x10", 4) + "abc",
             XlsStorage::MiniStream),
         "record running past the end of its workbook stream"},
        {"the first sheet past the stream", compoundFile(patch32(stream, sheetOffsetField, 70000)), "outside its"},
        {"the first sheet is the globals", compoundFile(patch32(stream, sheetOffsetField, 0)),
         "kind 0x0005 at offset 0"},
        {"a sheet without EOF", compoundFile(stream.substr(0, stream.size() - 4), XlsStorage::MiniStream),
         "no end to its first sheet"},
        {"globals without EOF", compoundFile(stream.substr(0, 20) + shared, XlsStorage::MiniStream),
         "no end to its workbook globals"},
    };
    for (const auto& c : cases) expectRefused(c.bytes, c.what, c.why);
}

// Found by fuzzing: a 1024-byte file whose header has no FAT and names
// sector 0xFFFFFF for the directory and in one DIFAT entry made the spreadsheet library read 64 KiB below a
// stack buffer. The importer must refuse it cleanly.
TEST(XlsReader, AHeaderNamingSectorsFarPastTheEndIsRefused) {
    // One header sector and one sector of zeros: the smallest layout in which sector 0 exists.
    std::string bytes(1024, '\0');
    bytes.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    // Fills in the header fields the reader checks first: versions, byte order, a sector shift of
    // 9 for 512 bytes and a mini sector shift of 6 for 64. Without them the file would be refused
    // before its sector numbers are used.
    bytes = patch16(patch16(patch16(patch16(patch16(bytes, 24, 0x3E), 26, 3), 28, 0xFFFE), 30, 9), 32, 6);
    // Sector 0x00FFFFFF would begin 8 GiB into the file, at (0xFFFFFF + 1) * 512. The FAT count at
    // offset 44 stays 0, although DIFAT entry 93 names a sector.
    bytes = patch32(patch32(patch32(bytes, 56, 4096), 48, 0x00FFFFFF), 76 + 4 * 93, 0x00FFFFFF);
    expectRefused(bytes, "header", "directory chain leaving the file at 0x00FFFFFF");
    TestSupport::TempDir dir;
    // The same bytes also go through the importer from disk, which must fail with no records and
    // no second log line.
    const ImportOutcome outcome = importFile<CExcelContactsImporter>(dir.write("overrun.xls", bytes));
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.records.empty());
    EXPECT_EQ(outcome.logLines(), 1) << outcome.log;
}

// Every prefix of a good file loses a sector it needs.
TEST(XlsReader, EveryTruncatedXlsIsRefused) {
    // A short stream keeps the file small, as the loop below opens it once for every possible
    // length.
    const std::string stream = xlsWorkbookStream(sst(1, {latin1String("name")}), labelSst(1, 1, 0));
    for (XlsStorage storage : {XlsStorage::Sectors, XlsStorage::MiniStream}) {
        const std::string bytes = compoundFile(stream, storage);
        ASSERT_NE(openXlsWorkbookBytes(bytes), nullptr);
        TestSupport::CaptureStdout capture;
        int refused = 0;
        // The comparison is done before the +=, so each null result adds 1. The lengths run from 0
        // to one byte short of the whole file.
        for (std::size_t n = 0; n < bytes.size(); ++n) refused += openXlsWorkbookBytes(bytes.substr(0, n)) == nullptr;
        const std::string log = capture.finish();
        EXPECT_EQ(refused, static_cast<int>(bytes.size()));
        // One capture spans the whole loop, so the total must come to one line for each prefix.
        EXPECT_EQ(lineCount(log), static_cast<int>(bytes.size()));
    }
}

TEST(XlsReader, AFileOver64MiBIsRefusedUnread) {
    TestSupport::TempDir dir;
    const std::string path = dir.write("big.xls", TestSupport::xlsWorkbook({TestSupport::textCell("B2", "x")}));
    // The book opens at its normal size, so its content cannot be the reason for the refusal
    // below.
    ASSERT_NE(openXlsWorkbook(path), nullptr);
    // Here truncate makes the file longer: it grows to one byte over 64 MiB, filled up with zeros,
    // while the valid header at the start stays untouched.
    ASSERT_EQ(truncate(path.c_str(), 64 * 1024 * 1024 + 1), 0);
    TestSupport::CaptureStdout capture;
    EXPECT_EQ(openXlsWorkbook(path), nullptr);
    const std::string log = capture.finish();
    EXPECT_EQ(lineCount(log), 1) << log;
    EXPECT_NE(log.find("is too large"), std::string::npos) << log;
}

}  // namespace
