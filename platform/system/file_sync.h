// platform/system/file_sync.h
// Files that must be on disk in a known state: an open file cut back to a
// length or forced to the disk, and a file copied beside another one,
// complete and on disk, before it is renamed into place.
// Paths are local UTF-8 paths (already mapped). No state: any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Platform {

// Cuts an open file back to `length` bytes (its buffer flushed first).
bool truncateOpenFile(std::FILE* file, uint64_t length);

// Flushes an open file's buffer and forces its data to the disk.
bool syncOpenFile(std::FILE* file);

// Copies `from` into a new file in the folder of `target`, named after it
// with a unique suffix, with the mode bits of `target` (of `from` when there
// is no target yet), and forces it to the disk. Its name in *copy; false
// with the reason in *error (nothing left behind).
bool copyBeside(const std::string& from, const std::string& target, std::string* copy, std::string* error);

}  // namespace Platform
