// tests/support/temp_dir.h
// A fresh folder under /tmp for one test, removed with everything in it.
#pragma once

#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return mPath; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes bytes to path() + "/" + name; returns the full path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string mPath;
};

}  // namespace TestSupport
