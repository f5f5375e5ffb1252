// platform/system/directory.h
// Folders of the local file tree: testing for one and making one, for the
// updater's cache folder and the folders on the way to a downloaded file.
// Paths are local UTF-8 paths (already mapped). No state: any thread.
#pragma once

#include <string>

namespace Platform {

// True when `path` names an existing folder (a link to one counts).
bool isDirectory(const std::string& path);

// Makes the one folder `path` (its parent must exist); false when it cannot
// be made, also when something of that name exists already.
bool makeDirectory(const std::string& path);

}  // namespace Platform
