// ".xls" workbooks: the compound file (header, DIFAT, FAT, directory, mini
// FAT and mini stream) that holds the "Workbook" stream, and the BIFF8
// records of that stream up to the end of its first worksheet. A contacts
// file may come from anywhere: every sector index, chain, count and length is
// checked against the bytes really there before it is used, and a malformed
// file is refused with one log line under "XlsWorkbook".
#include "client/contacts/workbook_readers.h"

#include "client/contacts/contacts_file.h"
#include "protocol/byte_reader.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const kTag = "XlsWorkbook";
// No contacts workbook comes near this; a larger file is refused unread.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// --- compound file ---

constexpr std::size_t kHeaderBytes = 512;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kEntryBytes = 128;
constexpr std::size_t kMiniSectorBytes = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;
// A chain whose length is not known beforehand (the directory's).
constexpr uint64_t kWholeChain = ~uint64_t(0);

#if defined(__GNUC__)
#define XLS_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define XLS_PRINTF(f, a)
#endif

// One line under the tag, naming the workbook.
XLS_PRINTF(2, 0) void logRefusalV(const std::string& name, const char* format, va_list args);
void logRefusalV(const std::string& name, const char* format, va_list args) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    Korrin::logPrint(kTag, "\"%s\" %s", name.c_str(), message);
}

XLS_PRINTF(2, 3) bool logRefusal(const std::string& name, const char* format, ...);
bool logRefusal(const std::string& name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logRefusalV(name, format, args);
    va_end(args);
    return false;
}

// Little-endian fields at a place already checked to hold them.
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t u32At(const std::string& bytes, std::size_t offset) {
    return u32At(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}
double f64At(const uint8_t* p) {
    const uint64_t bits = uint64_t(u32At(p)) | uint64_t(u32At(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct DirectoryEntry {
    std::u16string name;
    uint8_t type = 0;
    uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    uint32_t start = 0;
    uint64_t size = 0;
};

bool sameName(const std::u16string& name, const char* ascii) {
    const std::size_t n = std::strlen(ascii);
    if (name.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t unit = name[i];
        if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
        char letter = ascii[i];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (unit != static_cast<unsigned char>(letter)) return false;
    }
    return true;
}

class CompoundFile {
public:
    CompoundFile(const std::string& bytes, const std::string& name) : mBytes(bytes), mName(name) {}

    // The header, the FAT and the directory; false (logged) when malformed.
    bool open() {
        Korrin::ByteReader in(mBytes.data(), mBytes.size());
        uint8_t signature[sizeof kCompoundHead];
        in.bytes(signature, sizeof signature);
        if (in.failed() || std::memcmp(signature, kCompoundHead, sizeof kCompoundHead) != 0) {
            return refuse("is not a compound-file workbook");
        }
        in.skip(16 + 2 + 2);  // class id, minor and major version
        const uint16_t byteOrder = in.u16le();
        const uint16_t sectorShift = in.u16le();
        const uint16_t miniShift = in.u16le();
        in.skip(6 + 4);  // reserved, directory sector count (version 4 only)
        const uint32_t fatSectors = in.u32le();
        const uint32_t firstDirectory = in.u32le();
        in.skip(4);  // transaction signature
        const uint32_t cutoff = in.u32le();
        mFirstMiniFat = in.u32le();
        mMiniFatSectors = in.u32le();
        uint32_t nextDifat = in.u32le();
        in.skip(4);  // DIFAT sector count: the FAT sector count says how many entries to read
        if (in.failed() || mBytes.size() < kHeaderBytes) return refuse("is cut short inside its header");
        if (byteOrder != 0xFFFE || (sectorShift != 9 && sectorShift != 12) || miniShift != 6 ||
            cutoff != kMiniStreamCutoff) {
            return refuse(
                "has an unknown compound-file header (byte order 0x%04X, sector shift %u, mini "
                "sector shift %u, cutoff %u)",
                byteOrder, sectorShift, miniShift, cutoff);
        }
        mSectorBytes = std::size_t(1) << sectorShift;
        mWideSizes = sectorShift == 12;
        // Sector 0 starts after the header's sector; a last sector cut short
        // is not there.
        mSectorCount =
            mBytes.size() < mSectorBytes ? 0 : static_cast<uint32_t>((mBytes.size() - mSectorBytes) / mSectorBytes);
        if (fatSectors > mSectorCount) return refuse("claims %u FAT sectors in %u sectors", fatSectors, mSectorCount);

        // The FAT's own sectors: 109 named in the header, the rest in the
        // DIFAT chain, whose last entry in each sector names the next one.
        std::vector<uint32_t> fatList;
        for (uint32_t i = 0; i < fatSectors && i < kHeaderDifatEntries; ++i) fatList.push_back(in.u32le());
        const uint32_t perDifat = static_cast<uint32_t>(mSectorBytes / 4) - 1;
        while (fatList.size() < fatSectors) {
            if (!validSector(nextDifat)) return refuse("names DIFAT sector %u outside the file", nextDifat);
            const std::size_t base = offsetOf(nextDifat);
            for (uint32_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
                fatList.push_back(u32At(mBytes, base + 4 * i));
            nextDifat = u32At(mBytes, base + 4 * perDifat);
        }
        mFat.reserve(fatList.size() * (mSectorBytes / 4));
        for (uint32_t sector : fatList) {
            if (!validSector(sector)) return refuse("names FAT sector %u outside the file", sector);
            const std::size_t base = offsetOf(sector);
            for (std::size_t i = 0; i < mSectorBytes / 4; ++i) mFat.push_back(u32At(mBytes, base + 4 * i));
        }

        std::string directory;
        if (!readChain(mFat, mBytes, mSectorBytes, mSectorBytes, firstDirectory, kWholeChain, "directory", directory)) {
            return false;
        }
        Korrin::ByteReader dir(directory.data(), directory.size());
        for (std::size_t at = 0; at + kEntryBytes <= directory.size(); at += kEntryBytes) {
            dir.seek(at);
            DirectoryEntry entry;
            uint16_t units[32];
            for (uint16_t& unit : units) unit = dir.u16le();
            const uint16_t nameBytes = dir.u16le();
            // The length counts the terminating NUL; a bad one leaves no name.
            if (nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0)
                entry.name.assign(units, units + nameBytes / 2 - 1);
            entry.type = dir.u8();
            dir.skip(1);  // colour
            entry.left = dir.u32le();
            entry.right = dir.u32le();
            entry.child = dir.u32le();
            dir.skip(16 + 4 + 8 + 8);  // class id, state bits, times
            entry.start = dir.u32le();
            const uint32_t low = dir.u32le();
            const uint32_t high = dir.u32le();
            // Files of 512-byte sectors may leave garbage in the high half.
            entry.size = mWideSizes ? (uint64_t(high) << 32 | low) : low;
            mEntries.push_back(std::move(entry));
        }
        if (mEntries.empty() || mEntries[0].type != kRootEntry) return refuse("has no root directory entry");
        return true;
    }

    // The first of `names` that is a stream at the top of the file, read
    // whole; false (logged) when none is or it cannot be read.
    bool readStream(std::initializer_list<const char*> names, std::string& stream) {
        std::vector<uint32_t> top;
        if (!topEntries(top)) return false;
        for (const char* name : names) {
            for (uint32_t id : top) {
                const DirectoryEntry& entry = mEntries[id];
                if (entry.type == kStreamEntry && sameName(entry.name, name)) return readEntry(entry, name, stream);
            }
        }
        return refuse("has no \"Workbook\" stream");
    }

private:
    XLS_PRINTF(2, 3) bool refuse(const char* format, ...) {
        va_list args;
        va_start(args, format);
        logRefusalV(mName, format, args);
        va_end(args);
        return false;
    }

    bool validSector(uint32_t sector) const { return sector < mSectorCount; }
    std::size_t offsetOf(uint32_t sector) const { return (std::size_t(sector) + 1) * mSectorBytes; }

    // The root's children: a tree through left, right and child links.
    bool topEntries(std::vector<uint32_t>& ids) {
        std::vector<bool> seen(mEntries.size(), false);
        std::vector<uint32_t> pending{mEntries[0].child};
        while (!pending.empty()) {
            const uint32_t id = pending.back();
            pending.pop_back();
            if (id == kNoEntry) continue;
            if (id >= mEntries.size() || seen[id]) return refuse("has a broken directory tree at entry %u", id);
            seen[id] = true;
            ids.push_back(id);
            pending.push_back(mEntries[id].left);
            pending.push_back(mEntries[id].right);
        }
        return true;
    }

    // Copies `size` bytes (kWholeChain: up to the end of the chain) of the
    // chain from `start` through `table`; the units are the `unitBytes`-byte
    // pieces of `source` from `base` on (sectors of the file after its
    // header, or mini sectors of the mini stream).
    bool readChain(const std::vector<uint32_t>& table, const std::string& source, std::size_t base,
                   std::size_t unitBytes, uint32_t start, uint64_t size, const char* what, std::string& out) {
        const std::size_t units = source.size() < base ? 0 : (source.size() - base) / unitBytes;
        // A chain visits each unit once at most, so it fits in the source.
        if (size != kWholeChain && size > uint64_t(units) * unitBytes) {
            return refuse("gives the %s %llu bytes, more than the file holds", what,
                          static_cast<unsigned long long>(size));
        }
        std::vector<bool> seen(units, false);
        out.clear();
        uint32_t unit = start;
        while (size == kWholeChain ? unit != kEndOfChain : out.size() < size) {
            if (unit == kEndOfChain) return refuse("has a %s chain shorter than its size", what);
            if (unit >= units || unit >= table.size())
                return refuse("has a %s chain leaving the file at 0x%08X", what, unit);
            if (seen[unit]) return refuse("has a %s chain that loops at %u", what, unit);
            seen[unit] = true;
            out.append(source, base + std::size_t(unit) * unitBytes, unitBytes);
            unit = table[unit];
        }
        if (size != kWholeChain) out.resize(static_cast<std::size_t>(size));
        return true;
    }

    bool readEntry(const DirectoryEntry& entry, const char* name, std::string& stream) {
        if (entry.size >= kMiniStreamCutoff) {
            return readChain(mFat, mBytes, mSectorBytes, mSectorBytes, entry.start, entry.size, name, stream);
        }
        // Small streams live in the mini stream: the root's chain, cut into
        // 64-byte sectors chained by the mini FAT.
        const DirectoryEntry& root = mEntries[0];
        std::string miniFatBytes;
        if (!readChain(mFat, mBytes, mSectorBytes, mSectorBytes, root.start, root.size, "mini stream", mMiniStream) ||
            !readChain(mFat, mBytes, mSectorBytes, mSectorBytes, mFirstMiniFat,
                       uint64_t(mMiniFatSectors) * mSectorBytes, "mini FAT", miniFatBytes)) {
            return false;
        }
        std::vector<uint32_t> miniFat(miniFatBytes.size() / 4);
        for (std::size_t i = 0; i < miniFat.size(); ++i) miniFat[i] = u32At(miniFatBytes, 4 * i);
        return readChain(miniFat, mMiniStream, 0, kMiniSectorBytes, entry.start, entry.size, name, stream);
    }

    const std::string& mBytes;
    const std::string& mName;
    std::size_t mSectorBytes = 512;
    bool mWideSizes = false;
    uint32_t mSectorCount = 0;
    uint32_t mFirstMiniFat = kEndOfChain;
    uint32_t mMiniFatSectors = 0;
    std::vector<uint32_t> mFat;
    std::vector<DirectoryEntry> mEntries;
    std::string mMiniStream;
};

// --- BIFF8 records ---

constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kSharedFormula = 0x04BC;
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsKind = 0x0005;
constexpr uint16_t kWorksheetKind = 0x0010;

struct Record {
    uint16_t type = 0;
    std::size_t offset = 0;  // of the header, in the stream
    const uint8_t* body = nullptr;
    std::size_t length = 0;
};

// The records of a stream from an offset on, one at a time.
class RecordWalk {
public:
    RecordWalk(const std::string& stream, std::size_t offset)
        : mData(reinterpret_cast<const uint8_t*>(stream.data())), mSize(stream.size()), mPos(offset) {}

    // False at the end of the stream, or (broken()) when the next record
    // does not fit in it.
    bool next(Record& record) {
        if (mPos >= mSize) return false;
        if (mSize - mPos < 4) return breakAt(mPos);
        record.type = u16At(mData + mPos);
        record.length = u16At(mData + mPos + 2);
        record.offset = mPos;
        if (record.length > mSize - mPos - 4) return breakAt(mPos);
        record.body = mData + mPos + 4;
        mPos += 4 + record.length;
        return true;
    }
    bool nextIs(uint16_t type) const { return mPos < mSize && mSize - mPos >= 4 && u16At(mData + mPos) == type; }
    bool broken() const { return mBroken; }
    std::size_t brokenAt() const { return mBrokenAt; }

private:
    bool breakAt(std::size_t offset) {
        mBroken = true;
        mBrokenAt = offset;
        return false;
    }

    const uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos;
    bool mBroken = false;
    std::size_t mBrokenAt = 0;
};

// A record's body and the bodies of the CONTINUE records after it, read as
// one run of bytes, except that text characters restart with a new flag
// byte (compressed or not) at each record boundary.
class ContinuedBody {
public:
    ContinuedBody(const Record& first, RecordWalk& walk) {
        mPieces.push_back({first.body, first.length});
        Record more;
        while (walk.nextIs(kContinue) && walk.next(more)) mPieces.push_back({more.body, more.length});
    }

    bool failed() const { return mFailed; }

    uint8_t u8() {
        uint8_t b = 0;
        bytes(&b, 1);
        return b;
    }
    uint16_t u16() {
        uint8_t b[2] = {0, 0};
        bytes(b, 2);
        return u16At(b);
    }
    uint32_t u32() {
        uint8_t b[4] = {0, 0, 0, 0};
        bytes(b, 4);
        return u32At(b);
    }

    bool skip(uint64_t count) {
        while (count > 0 && !mFailed) {
            if (!settle()) return fail();
            const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(count, left()));
            mAt += take;
            count -= take;
        }
        return !mFailed;
    }

    // An XLUnicodeRichExtendedString (also a plain XLUnicodeString, whose
    // flags never ask for runs or extended data): the characters as UTF-16,
    // the formatting runs and phonetic data skipped by their counts.
    bool unicodeString(std::u16string& text) {
        text.clear();
        const uint16_t count = u16();
        const uint8_t flags = u8();
        const uint16_t runs = flags & 0x08 ? u16() : 0;
        const uint32_t extended = flags & 0x04 ? u32() : 0;
        if (mFailed) return false;
        bool wide = flags & 0x01;
        for (uint16_t i = 0; i < count; ++i) {
            if (left() == 0) {
                // The characters go on in the next record, after a flag
                // byte of their own.
                if (mPiece + 1 >= mPieces.size() || mPieces[mPiece + 1].size < 2) return fail();
                ++mPiece;
                mAt = 0;
                wide = mPieces[mPiece].data[mAt++] & 0x01;
            }
            if (wide) {
                // A character is never split between records.
                if (left() < 2) return fail();
                text.push_back(static_cast<char16_t>(u16At(mPieces[mPiece].data + mAt)));
                mAt += 2;
            } else {
                text.push_back(static_cast<char16_t>(mPieces[mPiece].data[mAt++]));
            }
        }
        return skip(uint64_t(runs) * 4 + extended);
    }

private:
    struct Piece {
        const uint8_t* data;
        std::size_t size;
    };

    std::size_t left() const { return mPieces[mPiece].size - mAt; }
    // Steps past exhausted pieces; false when nothing is left at all.
    bool settle() {
        while (left() == 0) {
            if (mPiece + 1 >= mPieces.size()) return false;
            ++mPiece;
            mAt = 0;
        }
        return true;
    }
    bool fail() {
        mFailed = true;
        return false;
    }
    // Bytes that may cross into the next record.
    void bytes(uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (mFailed || !settle()) {
                fail();
                return;
            }
            out[i] = mPieces[mPiece].data[mAt++];
        }
    }

    std::vector<Piece> mPieces;
    std::size_t mPiece = 0;
    std::size_t mAt = 0;
    bool mFailed = false;
};

// An RK number: 30 bits of an integer or of a double's high word, and a
// flag to divide by 100.
double rkValue(uint32_t rk) {
    double value;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<int32_t>(rk & 0xFFFFFFFCu) / 4);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

class XlsCellReader : public WorkbookCellReader {
public:
    bool load(const std::string& bytes, const std::string& name) {
        if (bytes.size() > kMaxFileBytes) {
            return logRefusal(name, "is too large (%zu bytes)", bytes.size());
        }
        std::string stream;
        {
            CompoundFile file(bytes, name);
            if (!file.open() || !file.readStream({"Workbook", "Book"}, stream)) return false;
        }
        std::size_t sheetOffset = 0;
        if (!readGlobals(stream, name, sheetOffset) || !readSheet(stream, name, sheetOffset)) return false;
        std::stable_sort(mCells.begin(), mCells.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
        // The last record of a cell holds.
        std::vector<Cell> unique;
        for (std::size_t i = 0; i < mCells.size(); ++i) {
            if (i + 1 < mCells.size() && mCells[i + 1].key == mCells[i].key) continue;
            unique.push_back(mCells[i]);
        }
        mCells.swap(unique);
        return true;
    }

    bool readCell(char column, int row, std::string& text) override {
        text.clear();
        if (column < 'A' || column > 'Z' || row < 1 || row > kWorkbookMaxRow) return false;
        const uint64_t key = workbookCellKey(row - 1, column - 'A');
        const auto found = std::lower_bound(mCells.begin(), mCells.end(), key,
                                            [](const Cell& cell, uint64_t k) { return cell.key < k; });
        if (found == mCells.end() || found->key != key) return false;
        const std::u16string* units = nullptr;
        switch (found->kind) {
        case Cell::Number:
            if (!std::isfinite(found->number)) return false;
            Platform::utf8ToGbkText(workbookNumberText(found->number), text, Platform::Unmappable::kQuestionMark);
            return !text.empty();
        case Cell::Shared:
            if (found->index >= mShared.size()) return false;
            units = &mShared[found->index];
            break;
        case Cell::Own: units = &mTexts[found->index]; break;
        }
        // Texts end at a NUL, as they always have for the importer.
        const std::u16string cut = units->substr(0, units->find(u'\0'));
        Platform::utf16ToGbk(cut, text, Platform::Unmappable::kQuestionMark);
        return !text.empty();
    }

private:
    struct Cell {
        enum Kind : uint8_t { Number, Shared, Own };
        uint64_t key;
        Kind kind;
        uint32_t index;  // into mShared or mTexts
        double number;
    };

    // A cell of the importer's columns; the others are skipped. BIFF8 rows
    // (16 bits) never pass the row limit.
    static_assert(65536 <= kWorkbookMaxRow, "every BIFF8 row is a workbook row");
    static bool wanted(uint16_t column) { return column < kWorkbookColumns; }
    void addNumber(uint16_t row, uint16_t column, double number) {
        if (wanted(column)) mCells.push_back({workbookCellKey(row, column), Cell::Number, 0, number});
    }
    void addText(uint16_t row, uint16_t column, Cell::Kind kind, uint32_t index) {
        if (wanted(column)) mCells.push_back({workbookCellKey(row, column), kind, index, 0});
    }

    static bool refuse(const std::string& name, const RecordWalk& walk) {
        return logRefusal(name, "has a record running past the end of its workbook stream at offset %zu",
                          walk.brokenAt());
    }

    // A BOF record of BIFF8 of the given kind.
    static bool checkBof(const std::string& name, const Record& record, uint16_t kind) {
        if (record.type != kBof || record.length < 4) {
            return logRefusal(name, "has no BOF record at offset %zu", record.offset);
        }
        const uint16_t version = u16At(record.body);
        if (version != kBiff8) {
            logRefusal(name, "is a BIFF workbook of version 0x%04X; only BIFF8 (0x0600) is read", version);
            return false;
        }
        if (u16At(record.body + 2) != kind) {
            return logRefusal(name, "has a substream of kind 0x%04X at offset %zu where a %s belongs",
                              u16At(record.body + 2), record.offset, kind == kGlobalsKind ? "workbook" : "worksheet");
        }
        return true;
    }

    // The globals: the first worksheet's offset and the shared strings.
    bool readGlobals(const std::string& stream, const std::string& name, std::size_t& sheetOffset) {
        RecordWalk walk(stream, 0);
        Record record;
        if (!walk.next(record)) {
            if (walk.broken()) return refuse(name, walk);
            return logRefusal(name, "has an empty workbook stream");
        }
        if (!checkBof(name, record, kGlobalsKind)) return false;
        bool haveSheet = false;
        while (walk.next(record)) {
            switch (record.type) {
            case kEof:
                if (!haveSheet) {
                    return logRefusal(name, "has no sheet");
                }
                return true;
            case kFilePass: logRefusal(name, "is encrypted"); return false;
            case kBoundSheet:
                // The sheet's kind is the high byte: 0 for a worksheet.
                if (!haveSheet && record.length >= 6 && record.body[5] == 0) {
                    sheetOffset = u32At(record.body);
                    haveSheet = true;
                }
                break;
            case kSst:
                if (!readSharedStrings(ContinuedBody(record, walk), name)) return false;
                break;
            default: break;
            }
        }
        if (walk.broken()) return refuse(name, walk);
        return logRefusal(name, "has no end to its workbook globals");
    }

    bool readSharedStrings(ContinuedBody body, const std::string& name) {
        mShared.clear();
        body.u32();  // total uses
        const uint32_t count = body.u32();
        if (body.failed()) {
            return logRefusal(name, "has a shared string table without counts");
        }
        // Every string takes at least three bytes, so a false count ends
        // early instead of filling memory.
        for (uint32_t i = 0; i < count; ++i) {
            std::u16string text;
            if (!body.unicodeString(text)) {
                return logRefusal(name, "has a shared string table of %u strings that holds only %zu", count,
                                  mShared.size());
            }
            mShared.push_back(std::move(text));
        }
        return true;
    }

    bool readSheet(const std::string& stream, const std::string& name, std::size_t offset) {
        RecordWalk walk(stream, offset);
        Record record;
        if (offset >= stream.size() || !walk.next(record)) {
            if (walk.broken()) return refuse(name, walk);
            return logRefusal(name, "has its first sheet at offset %zu, outside its %zu-byte workbook stream", offset,
                              stream.size());
        }
        if (!checkBof(name, record, kWorksheetKind)) return false;
        // Charts and other substreams may sit inside the sheet's; their
        // records are not the sheet's cells.
        int depth = 1;
        bool stringPending = false;
        uint16_t pendingRow = 0, pendingColumn = 0;
        while (walk.next(record)) {
            const uint8_t* b = record.body;
            const std::size_t n = record.length;
            if (record.type == kBof) {
                ++depth;
                continue;
            }
            if (record.type == kEof) {
                if (--depth == 0) return true;
                continue;
            }
            if (depth > 1) continue;
            // A formula's cached text comes in the STRING record after it,
            // perhaps behind the records of a shared formula.
            if (record.type != kString && record.type != kSharedFormula && record.type != kArray &&
                record.type != kTable && record.type != kContinue) {
                stringPending = false;
            }
            bool fits = true;
            switch (record.type) {
            case kLabelSst:
                fits = n >= 10;
                if (fits) addText(u16At(b), u16At(b + 2), Cell::Shared, u32At(b + 6));
                break;
            case kNumber:
                fits = n >= 14;
                if (fits) addNumber(u16At(b), u16At(b + 2), f64At(b + 6));
                break;
            case kRk:
                fits = n >= 10;
                if (fits) addNumber(u16At(b), u16At(b + 2), rkValue(u32At(b + 6)));
                break;
            case kMulRk: {
                // Row, first column, (format, RK) per column, last column.
                fits = n >= 12 && (n - 6) % 6 == 0;
                if (!fits) break;
                const uint16_t row = u16At(b), first = u16At(b + 2);
                const std::size_t count = (n - 6) / 6;
                fits = uint32_t(first) + count - 1 == u16At(b + n - 2);
                for (std::size_t i = 0; fits && i < count; ++i) {
                    addNumber(row, static_cast<uint16_t>(first + i), rkValue(u32At(b + 4 + 6 * i + 2)));
                }
                break;
            }
            case kLabel: {
                fits = n >= 6;
                if (!fits) break;
                ContinuedBody body(record, walk);
                body.skip(6);
                std::u16string text;
                fits = body.unicodeString(text);
                if (fits && wanted(u16At(b + 2))) {
                    mTexts.push_back(std::move(text));
                    addText(u16At(b), u16At(b + 2), Cell::Own, static_cast<uint32_t>(mTexts.size() - 1));
                }
                break;
            }
            case kFormula: {
                fits = n >= 20;
                if (!fits) break;
                // The cached value: a double, or a kind marked by 0xFFFF in
                // its top bytes (0 text in a STRING record; boolean, error
                // and empty text read as empty).
                if (u16At(b + 12) != 0xFFFF) {
                    addNumber(u16At(b), u16At(b + 2), f64At(b + 6));
                } else if (b[6] == 0) {
                    stringPending = true;
                    pendingRow = u16At(b);
                    pendingColumn = u16At(b + 2);
                }
                break;
            }
            case kString: {
                ContinuedBody body(record, walk);
                std::u16string text;
                fits = body.unicodeString(text);
                if (fits && stringPending && wanted(pendingColumn)) {
                    mTexts.push_back(std::move(text));
                    addText(pendingRow, pendingColumn, Cell::Own, static_cast<uint32_t>(mTexts.size() - 1));
                }
                stringPending = false;
                break;
            }
            default: break;
            }
            if (!fits) {
                return logRefusal(name, "has a malformed record 0x%04X at offset %zu", record.type, record.offset);
            }
        }
        if (walk.broken()) return refuse(name, walk);
        return logRefusal(name, "has no end to its first sheet");
    }

    std::vector<Cell> mCells;
    std::vector<std::u16string> mShared;
    std::vector<std::u16string> mTexts;
};

}  // namespace

std::unique_ptr<WorkbookCellReader> openXlsWorkbook(const std::string& fileName) {
    std::string bytes;
    if (!ContactsFile::readWhole(kTag, fileName, bytes, kMaxFileBytes)) return nullptr;
    std::unique_ptr<XlsCellReader> reader(new XlsCellReader);
    if (!reader->load(bytes, fileName)) return nullptr;
    return reader;
}

std::unique_ptr<WorkbookCellReader> openXlsWorkbookBytes(const std::string& bytes) {
    std::unique_ptr<XlsCellReader> reader(new XlsCellReader);
    if (!reader->load(bytes, "workbook in memory")) return nullptr;
    return reader;
}
