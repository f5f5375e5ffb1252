/*
 * Finds entries in .vxt packs and opens either a pack or a plain file for the asset decoders.
 * choosePackOrFile() picks the source by opening the pack, testing its magic and closing it again;
 * the chosen open function then opens the pack or file afresh and returns a handle that the caller
 * reads and closes. A pack handle comes back positioned at the entry's data, but without the
 * entry's size. Failures travel as null plus an AssetOpenFailure, so a refusal is logged where it
 * is found and other reasons are left to the caller.
 */
#include "engine/asset/resource_pack.h"

#include "protocol/byte_reader.h"
#include "engine/core/log.h"
#include "platform/path.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Korrin {

G_SimpleTar_header::G_SimpleTar_header() : magic{}, count(0) {
    std::memset(magic, 0, 5);
    // The fifth byte copied is the terminating NUL of "vxt1", which packMagicValid() needs to
    // measure a length of 4.
    std::memcpy(magic, "vxt1", 5);
}

G_SimpleTar_file_block::G_SimpleTar_file_block() : name{}, size(0), offset(0) {}

G_SimpleTar_file_block::G_SimpleTar_file_block(const char* entryName, int entrySize, int entryOffset)
    : name{}, size(entrySize), offset(entryOffset) {
    if (entryName) {
        // At most 255 bytes are taken, so the last byte of the zeroed field stays NUL and the name
        // remains a terminated string even when it is cut.
        const std::size_t length = strnlen(entryName, sizeof name - 1);
        std::memcpy(name, entryName, length);
    }
}

std::FILE* openAssetFile(const char* path) {
    if (!path) return nullptr;
    return std::fopen(Platform::toLocalPath(path).c_str(), "rb");
}

G_SimpleTar_header readPackHeader(std::FILE* pack) {
    // The default header's bytes stand wherever the file has none.
    const G_SimpleTar_header defaults;
    // fread() overwrites just the bytes it gets, so the rest keep the defaults. A 6-byte file
    // supplies magic[0] to magic[5] and leaves the count at 0; an empty file, or a failed seek,
    // yields the full default header.
    uint8_t bytes[kPackHeaderSize];
    std::memcpy(bytes, defaults.magic, sizeof defaults.magic);
    std::memset(bytes + 8, 0, 4);
    if (std::fseek(pack, 0, SEEK_SET) == 0) {
        const std::size_t got = std::fread(bytes, 1, sizeof bytes, pack);
        (void)got;
    }
    ByteReader in(bytes, sizeof bytes);
    G_SimpleTar_header header;
    in.bytes(header.magic, sizeof header.magic);
    header.count = in.i32le();
    return header;
}

bool packMagicValid(const G_SimpleTar_header& header) {
    // The magic must end at its fifth byte: "vxt12" measures 5 and fails, while bytes after the
    // NUL are not looked at.
    const std::size_t length = strnlen(header.magic, sizeof header.magic);
    return length == 4 && std::memcmp(header.magic, "vxt1", 4) == 0;
}

PackStatus validatePack(const char* packPath) {
    std::FILE* pack = openAssetFile(packPath);
    if (!pack) return PackStatus::Unusable;
    const bool valid = packMagicValid(readPackHeader(pack));
    std::fclose(pack);
    return valid ? PackStatus::Valid : PackStatus::Invalid;
}

bool findPackEntry(std::FILE* pack, const char* name, G_SimpleTar_file_block* entry) {
    if (!pack || !name) return false;
    const std::size_t wantedLength = std::strlen(name);
    if (wantedLength >= kPackNameBuffer) return false;  // can never match a 256-byte field

    const G_SimpleTar_header header = readPackHeader(pack);
    if (std::fseek(pack, static_cast<long>(kPackHeaderSize), SEEK_SET) != 0) return false;
    uint8_t bytes[kPackEntrySize];
    // Entry i starts at byte 12 + 264 * i, so sequential reads reach entry 2 at byte 540. A count
    // of zero or below skips the loop and the name counts as missing.
    for (int32_t i = 0; i < header.count; ++i) {
        if (std::fread(bytes, 1, sizeof bytes, pack) != sizeof bytes) return false;
        const char* entryName = reinterpret_cast<const char*>(bytes);
        // A name field with no NUL measures 256 and matches nothing, because wantedLength is at
        // most 255. Comparing lengths first also keeps "a.tga" from matching "a.tga2".
        if (strnlen(entryName, kPackNameBuffer) != wantedLength ||
            std::memcmp(entryName, name, wantedLength) != 0)
            continue;
        ByteReader in(bytes, sizeof bytes);
        G_SimpleTar_file_block found;
        in.bytes(found.name, sizeof found.name);
        found.size = in.i32le();
        found.offset = in.i32le();
        // The seek comes before *entry is written, so on failure the caller's entry is untouched.
        // On success the caller's next read starts at the entry's first byte.
        if (found.offset < 0 || std::fseek(pack, found.offset, SEEK_SET) != 0) return false;
        if (entry) *entry = found;
        return true;
    }
    return false;
}

bool packPathAcceptable(const char* tag, const char* packPath) {
    if (!packPath) {
        logPrint(tag, "package file path null, refused");
        return false;
    }
    const std::size_t length = std::strlen(packPath);
    if (length >= kPackPathBuffer) {
        logPrint(tag, "package file path of %zu bytes too long, refused", length);
        return false;
    }
    return true;
}

bool entryNameAcceptable(const char* tag, const char* name) {
    if (!name) {
        logPrint(tag, "directly read trying failed, file null");
        return false;
    }
    const std::size_t length = std::strlen(name);
    if (length >= kPackNameBuffer) {
        logPrint(tag, "file name of %zu bytes too long for a package, refused", length);
        return false;
    }
    return true;
}

bool directPathAcceptable(const char* tag, const char* path) {
    if (!path) {
        logPrint(tag, "directly read trying failed, file null");
        return false;
    }
    const std::size_t length = std::strlen(path);
    if (length >= kPackPathBuffer) {
        logPrint(tag, "file path of %zu bytes too long, refused", length);
        return false;
    }
    return true;
}

AssetSource choosePackOrFile(const char* tag, const char* packPath, const char* fileName,
                             bool namePackWhenUnusable) {
    if (packPath) {
        if (!packPathAcceptable(tag, packPath)) return AssetSource::Fail;
        switch (validatePack(packPath)) {
        case PackStatus::Valid:
            // A valid pack is the only source: no fallback to a direct file.
            if (!fileName) {
                logPrint(tag, "directly read trying failed, file null");
                return AssetSource::Fail;
            }
            return AssetSource::Package;
        case PackStatus::Unusable:
            if (namePackWhenUnusable)
                logPrint(tag, "package file: %s read failed, try directly read", packPath);
            else
                logPrint(tag, "package file read failed, try directly read");
            break;
        case PackStatus::Invalid:
            logPrint(tag, "package file invalid, try directly read");
            break;
        }
    }
    if (!fileName) {
        logPrint(tag, "directly read trying failed, file null");
        return AssetSource::Fail;
    }
    // The length of the file name is not checked here; openDirectAsset() does that through
    // directPathAcceptable().
    return AssetSource::Direct;
}

namespace {

std::FILE* failWith(AssetOpenFailure* failure, AssetOpenFailure why) {
    if (failure) *failure = why;
    return nullptr;
}

}  // namespace

std::FILE* openPackageEntry(const char* tag, const char* packPath, const char* name, AssetOpenFailure* failure) {
    if (!packPathAcceptable(tag, packPath) || !entryNameAcceptable(tag, name))
        return failWith(failure, AssetOpenFailure::Refused);
    std::FILE* pack = openAssetFile(packPath);
    if (!pack) return failWith(failure, AssetOpenFailure::NotOpened);
    // No entry is requested, just the side effect of the search: the handle left at the entry's
    // offset. On a miss the handle is closed here, since the caller gets null and could not close
    // it.
    if (!findPackEntry(pack, name)) {
        std::fclose(pack);
        return failWith(failure, AssetOpenFailure::EntryMissing);
    }
    if (failure) *failure = AssetOpenFailure::None;
    return pack;
}

std::FILE* openPackageEntryToLoad(const char* tag, const char* kind, const char* packPath, const char* name) {
    AssetOpenFailure failure = AssetOpenFailure::None;
    std::FILE* pack = openPackageEntry(tag, packPath, name, &failure);
    // A refusal gets no line here because the checks inside openPackageEntry() have already logged
    // it.
    if (failure == AssetOpenFailure::NotOpened) logPrint(tag, "package file open failed");
    if (failure == AssetOpenFailure::EntryMissing) logPrint(tag, "%s file %s not found in package", kind, name);
    return pack;
}

std::FILE* openDirectAsset(const char* tag, const char* path, AssetOpenFailure* failure) {
    if (!directPathAcceptable(tag, path)) return failWith(failure, AssetOpenFailure::Refused);
    std::FILE* file = openAssetFile(path);
    if (!file) return failWith(failure, AssetOpenFailure::NotOpened);
    if (failure) *failure = AssetOpenFailure::None;
    return file;
}

std::size_t readUpTo(std::FILE* file, std::vector<uint8_t>& out, std::size_t limit) {
    std::size_t total = 0;
    uint8_t chunk[16384];
    while (total < limit) {
        // A limit of 40000 is read as 16384, 16384 and 7232 bytes, so the file position stops at
        // the limit.
        const std::size_t want = std::min(sizeof chunk, limit - total);
        const std::size_t got = std::fread(chunk, 1, want, file);
        out.insert(out.end(), chunk, chunk + got);
        total += got;
        if (got < want) break;
    }
    return total;
}

}  // namespace Korrin
