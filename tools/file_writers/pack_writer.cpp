/*
 * Assembles a resource pack in memory, growing directory and data side by side and joining them
 * behind the magic and the count.
 */
#include "tools/file_writers/pack_writer.h"

namespace FileWriters {

std::string le32(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The explicit length keeps the NULs, where a plain literal would end at the first.
std::string packMagic() { return std::string("vxt1\0\0\0\0", 8); }

std::string packEntry(const std::string& name, int32_t size, int32_t offset) {
    std::string entry = name.substr(0, 256);
    entry.resize(256, '\0');
    return entry + le32(size) + le32(offset);
}

std::string buildPack(const std::vector<PackFile>& files) {
    std::string directory;
    std::string data;
    const size_t dataStart = 12 + 264 * files.size();
    for (const PackFile& f : files) {
        // Offsets count from the pack's start and are taken before the file's bytes are appended:
        // with two files, the first lies at 12 + 528 = 540.
        directory += packEntry(f.name, static_cast<int32_t>(f.bytes.size()),
                               static_cast<int32_t>(dataStart + data.size()));
        data += f.bytes;
    }
    return packMagic() + le32(static_cast<int32_t>(files.size())) + directory + data;
}

}  // namespace FileWriters
