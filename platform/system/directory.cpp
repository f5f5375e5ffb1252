/*
 * Tests, makes and guards folders with direct system calls, using stat where a link to a folder
 * will do and lstat where the link itself must be noticed.
 */
#include "platform/system/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

bool isDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeDirectory(const std::string& path) {
    return !path.empty() && mkdir(path.c_str(), 0755) == 0;
}

bool makeFoldersWithin(const std::string& relativePath, std::string* why) {
    if (relativePath.empty() || relativePath[0] == '/') {
        *why = "not a relative path: " + relativePath;
        return false;
    }
    // Walks from the front so that a parent exists before its child: "a/b/c.txt" handles "a", then
    // "a/b". What follows the last slash is not looked at.
    for (std::size_t slash = relativePath.find('/'); slash != std::string::npos;
         slash = relativePath.find('/', slash + 1)) {
        const std::string folder = relativePath.substr(0, slash);
        // "./x" gives the prefix "." and "a//b" gives "a/" as its second one; neither names a new
        // folder.
        if (folder.empty() || folder == "." || folder.back() == '/') continue;
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0) {
            if (errno != ENOENT || mkdir(folder.c_str(), 0755) != 0) {
                *why = "cannot make the folder " + folder + ": " + std::strerror(errno);
                return false;
            }
        } else if (S_ISLNK(info.st_mode)) {
            *why = "a link on the way: " + folder;
            return false;
        } else if (!S_ISDIR(info.st_mode)) {
            *why = "not a folder: " + folder;
            return false;
        }
    }
    return true;
}

bool removeLinkAt(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    // unlink takes away the link itself and leaves its target alone.
    return unlink(path.c_str()) == 0;
}

}  // namespace Platform
