// tests/support/file_bytes.h
// Whole files as byte strings for tests that compare what landed on disk:
// read, written (folders made), made up, and told apart by size and MD5 so a
// failure stays readable.
#pragma once

#include <cstddef>
#include <string>

namespace TestSupport {

// The file's bytes; empty when it cannot be read.
std::string readFileBytes(const std::string& path);
// Writes the bytes, making the folders on the way.
void writeFileBytes(const std::string& path, const std::string& bytes);
// The 32 lowercase hex digits of the bytes' MD5.
std::string md5Hex(const std::string& bytes);
// "<size> bytes, <md5>"
std::string sizeAndMd5(const std::string& bytes);
// Bytes that differ at every offset, so a part in the wrong place shows.
std::string patternedBytes(std::size_t size, unsigned seed = 7);

}  // namespace TestSupport
