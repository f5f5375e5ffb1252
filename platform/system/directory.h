// platform/system/directory.h
// Folders of the local file tree: testing for one and making one, for the
// updater's cache folder and the folders on the way to a downloaded file;
// keeping the updater's writes off links that lead elsewhere.
// Paths are local UTF-8 paths (already mapped). No state: any thread.
#pragma once

#include <string>

namespace Platform {

// True when `path` names an existing folder (a link to one counts).
bool isDirectory(const std::string& path);

// Makes the one folder `path` (its parent must exist); false when it cannot
// be made, also when something of that name exists already.
bool makeDirectory(const std::string& path);

// The folders on the way to a relative path, each made when missing. Every
// one must be a real folder: a link there (to a folder anywhere) or a file
// refuses the path, so that what is written through it cannot land outside
// the working folder. False with the reason.
bool makeFoldersWithin(const std::string& relativePath, std::string* why);

// Removes a link that stands where a file is about to be opened for
// writing, so that the write makes a file of the folder's own rather than
// writing through the link; a file or nothing there is left alone. False
// when a link is there and cannot be removed.
bool removeLinkAt(const std::string& path);

}  // namespace Platform
