/*
 * Reads the cells of a workbook's first sheet as GBK text. openWorkbookFile tells the format from
 * the file's first bytes, not from its extension, and passes zip files to XlsxCellReader and
 * compound files to openXlsWorkbook. XlsxCellReader does its reading at open: load() follows the
 * relationships from the package to the workbook, its shared strings and its first sheet, and
 * fills a map of raw cells. readCell then converts single cells from that map without going back
 * to the zip. A reader is handed out only when loading succeeded.
 */
#include "client/contacts/workbook_readers.h"

#include "client/contacts/contacts_xml.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

#include <zip.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

const char* const kXlsxTag = "XlsxWorkbook";
// No part of a contacts workbook comes near this; a larger one is refused
// rather than inflated.
constexpr zip_uint64_t kMaxPartBytes = 64u * 1024u * 1024u;

// "B12" -> column 1, row 12; false for anything else or outside A..Z.
bool parseCellName(const char* name, int& column, long& row) {
    if (!name || name[0] < 'A' || name[0] > 'Z') return false;
    // Columns past Z have two letters or more: not ours.
    if (name[1] < '0' || name[1] > '9') return false;
    // Set as soon as the letter is accepted, even if the row is then refused: "B0" returns false
    // but leaves column 1. A name such as "AB12" returns earlier and leaves the column alone.
    column = name[0] - 'A';
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old value
    // would look like a failure.
    errno = 0;
    row = std::strtol(name + 1, &end, 10);
    return errno == 0 && *end == '\0' && row >= 1 && row <= kWorkbookMaxRow;
}

// Part names inside the zip are relative to the part that names them.
std::string resolvePart(const std::string& base, const std::string& target) {
    // A leading slash counts from the root of the zip, whose entry names have none: "/xl/a.xml"
    // becomes "xl/a.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    // Without a slash in `base`, rfind gives npos and the + 1 wraps to 0, so the folder is empty.
    std::string folder = base.substr(0, base.rfind('/') + 1);
    std::string path = folder + target;
    // Fold "x/../" pieces.
    std::string result;
    std::size_t start = 0;
    std::vector<std::string> pieces;
    // Base "xl/workbook.xml" with target "../custom/a.xml" gives "xl/../custom/a.xml": "xl" is
    // pushed, ".." removes it, and "custom/a.xml" remains. A ".." with nothing left to remove is
    // ignored.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string piece = path.substr(start, slash - start);
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        start = slash + 1;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) result += (i ? "/" : "") + pieces[i];
    return result;
}

// The prefix of a namespaced attribute is the writer's choice and TinyXML does not resolve it, so
// only the ending is compared: ":id" finds "r:id" but not "sheetId". The returned text belongs to
// the document and lasts as long as it does.
const char* attributeEndingIn(const TiXmlElement* element, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string& name = a->NameTStr();
        if (name.size() >= n && name.compare(name.size() - n, n, suffix) == 0) return a->Value();
    }
    return nullptr;
}

// The text of an <si> or <is>: all <t> runs, without phonetic runs.
std::string runText(const TiXmlElement* holder) {
    // Text may be split where the formatting changes: runs "Jo" and "hn" give "John". Only direct
    // children named "t" or "r" count, which is what leaves the phonetic runs out. GetText is null
    // for an empty element.
    std::string text;
    for (const TiXmlElement* child = holder->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "t") {
            if (const char* value = child->GetText()) text += value;
        } else if (child->ValueStr() == "r") {
            for (const TiXmlElement* t = child->FirstChildElement("t"); t; t = t->NextSiblingElement("t")) {
                if (const char* value = t->GetText()) text += value;
            }
        }
    }
    return text;
}

// Holds one open workbook and its decoded cells. Call either openFile or openBytes, once, and use
// readCell only after it returned true.
class XlsxCellReader : public WorkbookCellReader {
public:
    ~XlsxCellReader() override {
        // Discarding closes the archive without writing. This body runs before the members are
        // destroyed, so mBytes still exists while the zip that reads from it is closed.
        if (mZip) zip_discard(mZip);
    }

    bool openFile(const std::string& fileName) {
        int error = 0;
        mZip = zip_open(fileName.c_str(), ZIP_RDONLY, &error);
        if (!mZip) {
            Korrin::logPrint(kXlsxTag, "\"%s\" is not a zip workbook (libzip error %d)", fileName.c_str(), error);
            return false;
        }
        return load();
    }

    bool openBytes(const std::string& bytes) {
        // The zip source neither copies nor frees the buffer it is given, so the bytes are kept
        // here and must not change while mZip is open.
        mBytes = bytes;
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(mBytes.data(), mBytes.size(), 0, &error);
        if (source) {
            mZip = zip_open_from_source(source, ZIP_RDONLY, &error);
            // A successful open takes over the source; only after a failed one is it still ours to
            // free.
            if (!mZip) zip_source_free(source);
        }
        // The code is read before the error object is finished, and it covers a failure of either
        // step.
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (!mZip) {
            Korrin::logPrint(kXlsxTag, "bytes are not a zip workbook (libzip error %d)", code);
            return false;
        }
        return load();
    }

    // Returns true only with text to show. A missing cell, a value that does not fit its type and
    // an empty string all give false and leave `text` empty.
    bool readCell(char column, int row, std::string& text) override {
        text.clear();
        if (column < 'A' || column > 'Z' || row < 1) return false;
        // load() builds its keys the same way, from the row as numbered in the sheet and the
        // column counted from 0 for A.
        const auto found = mCells.find(workbookCellKey(row, column - 'A'));
        if (found == mCells.end()) return false;
        const Cell& cell = found->second;
        std::string utf8;
        // The value is a position in mShared, counted from 0. Anything but a whole number inside
        // the list is refused; "-1" wraps to a huge index and fails the size test.
        if (cell.type == "s") {
            char* end = nullptr;
            errno = 0;
            const unsigned long index = std::strtoul(cell.value.c_str(), &end, 10);
            if (cell.value.empty() || *end != '\0' || errno != 0 || index >= mShared.size()) return false;
            utf8 = mShared[index];
        } else if (cell.type == "inlineStr" || cell.type == "str" || cell.type == "d") {
            utf8 = cell.value;
        } else if (cell.type == "b") {
            if (cell.value != "0" && cell.value != "1") return false;
            utf8 = cell.value == "1" ? "True" : "False";
        } else if (cell.type == "n" || cell.type.empty()) {
            char* end = nullptr;
            // Going through a double evens out the notation: a stored "1.25E3" reads as "1250".
            // strtod also accepts "inf" and "nan", hence the isfinite test.
            const double number = std::strtod(cell.value.c_str(), &end);
            if (cell.value.empty() || *end != '\0' || !std::isfinite(number)) return false;
            utf8 = workbookNumberText(number);
        } else {
            // Error values ("e") and unknown kinds read as empty.
            return false;
        }
        Platform::utf8ToGbkText(utf8, text, Platform::Unmappable::kQuestionMark);
        return !text.empty();
    }

private:
    struct Cell {
        std::string type;
        std::string value;
    };

    // Reads a part whole; false when it is missing, too large or corrupt.
    bool readPart(const std::string& name, std::string& bytes, bool logMissing = true) {
        // Index and size come from the zip's directory, so a part is refused for its size before
        // memory is set aside for it.
        const zip_int64_t index = zip_name_locate(mZip, name.c_str(), 0);
        if (index < 0) {
            if (logMissing) Korrin::logPrint(kXlsxTag, "workbook has no part \"%s\"", name.c_str());
            return false;
        }
        zip_stat_t stat;
        if (zip_stat_index(mZip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxPartBytes) {
            Korrin::logPrint(kXlsxTag, "part \"%s\" is too large or unreadable", name.c_str());
            return false;
        }
        zip_file_t* file = zip_fopen_index(mZip, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            Korrin::logPrint(kXlsxTag, "cannot open part \"%s\"", name.c_str());
            return false;
        }
        bytes.assign(static_cast<std::size_t>(stat.size), '\0');
        zip_uint64_t got = 0;
        bool ok = true;
        while (got < stat.size) {
            // One call may return less than was asked for, so reading goes on until the announced
            // size is reached. Zero or an error before that means the part was cut short.
            const zip_int64_t n = zip_fread(file, &bytes[got], stat.size - got);
            if (n <= 0) {
                ok = false;
                break;
            }
            got += static_cast<zip_uint64_t>(n);
        }
        // One byte more than announced, or a CRC failure at the end, is corrupt.
        char extra;
        if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
        zip_fclose(file);
        if (!ok) Korrin::logPrint(kXlsxTag, "part \"%s\" is corrupt", name.c_str());
        return ok;
    }

    bool readXml(const std::string& name, TiXmlDocument& document, bool logMissing = true) {
        std::string bytes;
        return readPart(name, bytes, logMissing) && ContactsXml::parse(kXlsxTag, bytes, document);
    }

    // Relationship targets of a part's ".rels", by id, and the first target
    // of a type that ends in `typeSuffix`.
    void readRelationships(const std::string& part, std::unordered_map<std::string, std::string>& byId,
                           const char* typeSuffix, std::string& ofType) {
        // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels"; the empty name
        // used for the package itself gives "_rels/.rels".
        const std::size_t slash = part.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
        const std::string leaf = slash == std::string::npos ? part : part.substr(slash + 1);
        TiXmlDocument rels;
        std::string bytes;
        // A missing or malformed relationships part leaves the outputs untouched, and load() falls
        // back on the usual part names.
        if (!readPart(folder + "_rels/" + leaf + ".rels", bytes, false)) return;
        if (!ContactsXml::parse(kXlsxTag, bytes, rels)) return;
        const std::size_t n = std::strlen(typeSuffix);
        for (const TiXmlElement* r = rels.RootElement()->FirstChildElement(); r; r = r->NextSiblingElement()) {
            const char* id = r->Attribute("Id");
            const char* target = r->Attribute("Target");
            const char* type = r->Attribute("Type");
            if (!target) continue;
            const std::string resolved = resolvePart(part, target);
            if (id) byId[id] = resolved;
            const std::string typeText = type ? type : "";
            // Only the end of the type is compared, since the URI before it differs between
            // variants of the format. The first match is kept, whereas for an id given twice the
            // last target wins.
            if (ofType.empty() && typeText.size() >= n && typeText.compare(typeText.size() - n, n, typeSuffix) == 0) {
                ofType = resolved;
            }
        }
    }

    // Order matters: the workbook part must be known before its relationships can be read, and
    // those name the sheet and the shared strings. False means the reader must be thrown away.
    bool load() {
        std::unordered_map<std::string, std::string> rootIds;
        std::string workbookPart;
        readRelationships("", rootIds, "/officeDocument", workbookPart);
        if (workbookPart.empty()) workbookPart = "xl/workbook.xml";
        TiXmlDocument workbook;
        if (!readXml(workbookPart, workbook)) return false;

        std::unordered_map<std::string, std::string> ids;
        std::string sharedPart;
        readRelationships(workbookPart, ids, "/sharedStrings", sharedPart);
        const TiXmlElement* sheets = workbook.RootElement()->FirstChildElement("sheets");
        // First in the workbook's own list, which need not be the part called "sheet1.xml".
        const TiXmlElement* first = sheets ? sheets->FirstChildElement("sheet") : nullptr;
        if (!first) {
            Korrin::logPrint(kXlsxTag, "workbook has no sheet");
            return false;
        }
        const char* relId = attributeEndingIn(first, ":id");
        const auto target = relId ? ids.find(relId) : ids.end();
        // Without a usable relationship the usual name is tried, resolved against the workbook's
        // folder.
        const std::string sheetPart = target != ids.end() ? target->second : resolvePart(workbookPart, "worksheets/sheet1.xml");

        if (sharedPart.empty()) sharedPart = resolvePart(workbookPart, "sharedStrings.xml");
        TiXmlDocument shared;
        std::string sharedBytes;
        // The part is optional, because a workbook may keep all its strings in the cells. If it is
        // there but cannot be parsed, loading fails, since shared cells would have nothing to
        // point to.
        if (readPart(sharedPart, sharedBytes, false)) {
            if (!ContactsXml::parse(kXlsxTag, sharedBytes, shared)) return false;
            for (const TiXmlElement* si = shared.RootElement()->FirstChildElement("si"); si;
                 si = si->NextSiblingElement("si")) {
                // Empty strings are stored too; skipping one would shift the index of every string
                // after it.
                mShared.push_back(runText(si));
            }
        }

        TiXmlDocument sheet;
        if (!readXml(sheetPart, sheet)) return false;
        const TiXmlElement* data = sheet.RootElement()->FirstChildElement("sheetData");
        // A sheet without data still opens; readCell then finds nothing.
        if (!data) return true;
        long rowNumber = 0;
        for (const TiXmlElement* row = data->FirstChildElement("row"); row; row = row->NextSiblingElement("row")) {
            const char* r = row->Attribute("r");
            long given = 0;
            if (r) {
                char* end = nullptr;
                given = std::strtol(r, &end, 10);
                // A row with an unusable number is skipped with its cells and does not move the
                // count.
                if (*end != '\0' || given < 1 || given > kWorkbookMaxRow) continue;
            }
            // A row without a number follows the one before: after row 5 it is row 6, and at the
            // start of the sheet it is row 1.
            rowNumber = r ? given : rowNumber + 1;
            // Starts at -1 so that a first cell without a name lands in column 0. After a cell
            // named "C3" (column 2) an unnamed one becomes column 3, which is D.
            int column = -1;
            for (const TiXmlElement* c = row->FirstChildElement("c"); c; c = c->NextSiblingElement("c")) {
                const char* name = c->Attribute("r");
                long cellRow = rowNumber;
                if (name) {
                    // A cell whose name disagrees with its row is skipped, so it cannot overwrite
                    // a cell of another row.
                    if (!parseCellName(name, column, cellRow) || cellRow != rowNumber) continue;
                } else if (++column >= kWorkbookColumns) {
                    continue;
                }
                Cell cell;
                if (const char* type = c->Attribute("t")) cell.type = type;
                if (cell.type == "inlineStr") {
                    if (const TiXmlElement* is = c->FirstChildElement("is")) cell.value = runText(is);
                } else if (const TiXmlElement* v = c->FirstChildElement("v")) {
                    if (const char* value = v->GetText()) cell.value = value;
                }
                // If a position occurs twice, the later cell replaces the earlier one.
                mCells[workbookCellKey(rowNumber, column)] = std::move(cell);
            }
        }
        return true;
    }

    zip_t* mZip = nullptr;
    std::string mBytes;
    std::vector<std::string> mShared;
    // Raw type and value by workbookCellKey; conversion waits until readCell asks for the cell.
    std::unordered_map<uint64_t, Cell> mCells;
};

const unsigned char kZipHead[4] = {'P', 'K', 3, 4};

// The first bytes of a file (fewer when it is shorter); false, with errno,
// when it cannot be opened.
bool readFileHead(const std::string& fileName, std::size_t count, std::string& head) {
    head.assign(count, '\0');
    FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return false;
    // Cut to what was really read, so that the size check in startsWith protects its memcmp for
    // short files.
    head.resize(std::fread(&head[0], 1, count, file));
    std::fclose(file);
    return true;
}

bool startsWith(const std::string& head, const unsigned char* magic, std::size_t size) {
    return head.size() >= size && std::memcmp(head.data(), magic, size) == 0;
}

}  // namespace

WorkbookCellReader::~WorkbookCellReader() = default;

std::string workbookNumberText(double value) {
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as "0.3". Whole numbers
    // of up to fifteen digits come out without an exponent, which keeps phone numbers readable;
    // 1e15 becomes "1E+15".
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}

std::unique_ptr<WorkbookCellReader> openXlsxWorkbook(const std::string& fileName) {
    std::unique_ptr<XlsxCellReader> reader(new XlsxCellReader);
    // On failure the unique_ptr destroys the reader, which also closes a zip that did open.
    if (!reader->openFile(fileName)) return nullptr;
    return reader;
}

std::unique_ptr<WorkbookCellReader> openXlsxWorkbookBytes(const std::string& bytes) {
    std::unique_ptr<XlsxCellReader> reader(new XlsxCellReader);
    if (!reader->openBytes(bytes)) return nullptr;
    return reader;
}

std::unique_ptr<WorkbookCellReader> openWorkbookFile(const std::string& fileName) {
    std::string head;
    if (!readFileHead(fileName, sizeof kCompoundHead, head)) {
        // errno still holds the reason from fopen, as readFileHead returns at once when that
        // fails.
        Korrin::logPrint("CExcelContactsImporter", "cannot open \"%s\": %s", fileName.c_str(), std::strerror(errno));
        return nullptr;
    }
    if (startsWith(head, kZipHead, sizeof kZipHead)) return openXlsxWorkbook(fileName);
    if (startsWith(head, kCompoundHead, sizeof kCompoundHead)) return openXlsWorkbook(fileName);
    Korrin::logPrint("CExcelContactsImporter", "\"%s\" is neither a zip nor a compound-file workbook", fileName.c_str());
    return nullptr;
}
