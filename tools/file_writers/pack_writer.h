// tools/file_writers/pack_writer.h
// Builds ".vxt" resource packs byte by byte (demo tools, tests): an 8-byte magic
// ("vxt1" and NULs), a little-endian int32 entry count, 264-byte entries
// (256-byte NUL-padded name, int32 size, int32 offset), then the data.
// Written from the file layout alone, never from the engine's structures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

struct PackFile {
    std::string name;
    std::string bytes;
};

// Little-endian 32-bit value as 4 bytes.
std::string le32(int32_t value);
// "vxt1" followed by four NUL bytes.
std::string packMagic();
// One 264-byte directory entry; `name` is cut to 256 bytes (no NUL then).
std::string packEntry(const std::string& name, int32_t size, int32_t offset);
// A complete pack: the files' data follow the directory in the given order.
std::string buildPack(const std::vector<PackFile>& files);

}  // namespace FileWriters
