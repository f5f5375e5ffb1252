#include "platform/path.h"

#include <algorithm>

namespace Platform {

std::string toLocalPath(const std::string& designPath) {
    std::string path = designPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace Platform
