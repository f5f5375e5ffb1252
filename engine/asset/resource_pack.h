// engine/asset/resource_pack.h
// ".vxt" resource packs: an 8-byte "vxt1" magic, an int32 entry count, then
// 264-byte directory entries (256-byte name, int32 size, int32 offset from
// the start of the pack), all little-endian. The engine only reads them.
// These helpers are what every asset decoder (meshes, TGA, PNG) shares:
// validation, entry lookup, the checks on names and paths, and the choice
// between a pack and a file of its own. Nothing is cached; every call opens
// its own FILE handle, so any thread may call them at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Korrin {

// The 12-byte header as read. The constructor leaves "vxt1" and a count of 0,
// so a file shorter than 12 bytes keeps those values where it has no bytes.
struct G_SimpleTar_header {
    char magic[8];
    int32_t count;
    G_SimpleTar_header();
};

// One directory entry, byte for byte.
struct G_SimpleTar_file_block {
    char name[256];
    int32_t size;
    int32_t offset;
    G_SimpleTar_file_block();
    // `name` must be shorter than 256 bytes; a longer one is cut to 255.
    G_SimpleTar_file_block(const char* name, int size, int offset);
};

static_assert(sizeof(G_SimpleTar_header) == 12, "pack header is 12 bytes on disk");
static_assert(sizeof(G_SimpleTar_file_block) == 264, "pack entry is 264 bytes on disk");

constexpr std::size_t kPackHeaderSize = 12;
constexpr std::size_t kPackEntrySize = 264;
// Pack paths and direct paths are kept in 512-byte buffers (511 bytes at most);
// entry names in 256-byte fields (255 bytes at most).
constexpr std::size_t kPackPathBuffer = 512;
constexpr std::size_t kPackNameBuffer = 256;

enum class PackStatus {
    Valid,     // magic "vxt1"
    Unusable,  // cannot be opened
    Invalid,   // opened, but the magic is wrong
};

// Opens `path` for binary reading after turning it into a local path.
std::FILE* openAssetFile(const char* path);

// Reads the header of an open pack from its start over a default-constructed
// header (see G_SimpleTar_header). Never fails: a short file keeps defaults.
G_SimpleTar_header readPackHeader(std::FILE* pack);
bool packMagicValid(const G_SimpleTar_header& header);

// Opens the pack, checks its magic, closes it.
PackStatus validatePack(const char* packPath);

// Scans the directory of an open pack from its first entry for `name`
// (case-sensitive, the first of equal names wins). Found: the file is
// positioned at the entry's offset, `entry` (if given) holds the entry, true.
// The scan ends at the first entry that cannot be read whole, so a count
// larger than the file holds costs no more than the file's length. An entry
// whose offset is negative is treated as absent.
bool findPackEntry(std::FILE* pack, const char* name, G_SimpleTar_file_block* entry = nullptr);

// Refusals with one log line under `tag`: a null or too long pack path, a
// null or too long entry name, a null or too long direct path.
bool packPathAcceptable(const char* tag, const char* packPath);
bool entryNameAcceptable(const char* tag, const char* name);
bool directPathAcceptable(const char* tag, const char* path);

enum class AssetSource { Package, Direct, Fail };

// The choice between pack and direct file. With a pack path: a valid pack
// means Package (the caller reads from it and does not fall back); an unusable
// one logs "package file: <path> read failed, try directly read" (or, when
// `namePackWhenUnusable` is false, "package file read failed, try directly
// read"), an invalid one "package file invalid, try directly read", and both
// go on to the direct file. Without a file name: "directly read trying
// failed, file null" and Fail. A pack path of 512 bytes or more is refused
// (Fail). Pass null for "no pack" (an empty recorded path counts as none).
AssetSource choosePackOrFile(const char* tag, const char* packPath, const char* fileName,
                             bool namePackWhenUnusable);

// A decoder's load: the choice above, then `fromPackage()` or
// `fromFile()`; when the choice fails, the empty result (null, false).
template <class FromPackage, class FromFile>
auto loadFromPackOrFile(const char* tag, const char* packPath, const char* fileName, bool namePackWhenUnusable,
                        FromPackage fromPackage, FromFile fromFile) -> decltype(fromPackage()) {
    switch (choosePackOrFile(tag, packPath, fileName, namePackWhenUnusable)) {
    case AssetSource::Package: return fromPackage();
    case AssetSource::Direct: return fromFile();
    case AssetSource::Fail: break;
    }
    return {};
}

// Why a decoder could not open what it was to read.
enum class AssetOpenFailure {
    None,
    Refused,       // a null or too long path or name; logged where refused
    NotOpened,     // the pack or file does not open
    EntryMissing,  // the pack's directory lacks the name
};

// Opens the pack and leaves it positioned at the first byte of the entry
// `name`, for the caller to read from and close. Null when the pack path or
// the name is refused (one line under `tag`), the pack does not open or the
// entry is missing; `failure` (if given) says which, and only the refusal is
// logged here: loads and reloads report the rest differently.
std::FILE* openPackageEntry(const char* tag, const char* packPath, const char* name,
                            AssetOpenFailure* failure = nullptr);
// The same for a decoder's load from a pack, with the loads' lines:
// "package file open failed", or "<kind> file <name> not found in package"
// (kind "mesh" or "texture").
std::FILE* openPackageEntryToLoad(const char* tag, const char* kind, const char* packPath, const char* name);
// Opens a file of its own for the caller to read from and close. Null when the
// path is refused (one line under `tag`) or the file does not open (`failure`
// says which; the caller reports the latter as its format's rules say).
std::FILE* openDirectAsset(const char* tag, const char* path, AssetOpenFailure* failure = nullptr);

// Appends up to `limit` bytes from the current position of `file` to `out`;
// returns the number appended (fewer at the end of the file).
std::size_t readUpTo(std::FILE* file, std::vector<uint8_t>& out, std::size_t limit);

}  // namespace Korrin
