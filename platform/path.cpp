/*
 * Rewrites separators in a copy, leaving the caller's string and the length unchanged.
 */
#include "platform/path.h"

#include <algorithm>

namespace Platform {

std::string toLocalPath(const std::string& backslashPath) {
    std::string path = backslashPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace Platform
