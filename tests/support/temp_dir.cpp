/*
 * Makes a uniquely named folder, writes test files below it and deletes the whole tree at the end;
 * an empty mPath marks a folder that could not be made.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace TestSupport {

TempDir::TempDir() {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char name[] = "/tmp/korrin_test_XXXXXX";
    if (mkdtemp(name)) mPath = name;
}

TempDir::~TempDir() {
    if (mPath.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempDir::file(const std::string& name) const { return mPath + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

}  // namespace TestSupport
