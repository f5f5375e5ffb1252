// tests/support/rename_watch.h
// Counts the files renamed onto one name in a folder (a profile saved through
// a new file in the same folder renamed over the old), from an inotify watch
// set up before.
// One thread.
#pragma once

#include <string>

namespace TestSupport {

class RenameWatch {
public:
    // Makes `folder` when it is missing, then watches it for `name`.
    RenameWatch(const std::string& folder, std::string name);
    ~RenameWatch();
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    bool watching() const { return mFd >= 0; }
    // Renames onto the name since the watch began.
    int count();

private:
    std::string mName;
    int mFd = -1;
    int mCount = 0;
};

}  // namespace TestSupport
