// tests/support/file_bytes.cpp
#include "tests/support/file_bytes.h"

#include "protocol/md5.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace TestSupport {

// A file that cannot be opened and an empty file both give an empty string.
std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and there is then no folder to make.
    if (!parent.empty()) std::filesystem::create_directories(parent);
    // The temporary stream closes at the end of this statement, so the bytes can be read back at
    // once.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string md5Hex(const std::string& bytes) {
    MD5 digest;
    digest.update(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    digest.finalize();
    std::unique_ptr<char[]> hex(digest.hex_digest());
    return hex.get();
}

std::string sizeAndMd5(const std::string& bytes) { return std::to_string(bytes.size()) + " bytes, " + md5Hex(bytes); }

std::string patternedBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    uint32_t x = seed;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps at 2^32. The top byte is taken because the low bits repeat
        // after short periods. Equal seeds give equal bytes, a shorter string being a prefix of a
        // longer one.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

}  // namespace TestSupport
