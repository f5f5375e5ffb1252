// client/update/hand_over.cpp
#include "client/update/hand_over.h"

#include "client/update/update_paths.h"
#include "platform/path.h"
#include "platform/system/directory.h"
#include "platform/text/gbk_text.h"

#include "platform/system/file_sync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace HandOver {

namespace {

// Why a listed path cannot be used; null when it can.
const char* refusal(const std::string& path) {
    if (path.empty()) return "an empty path";
    // C string calls see a path only up to its first zero byte, so a size that differs from strlen
    // is refused: five bytes with a zero at index 2 measure 2.
    if (UpdatePath::hasControlByte(path.c_str()) || path.size() != std::strlen(path.c_str()))
        return "a control byte";
    std::u16string wide;
    if (!Platform::utf8ToUtf16(path, wide)) return "no UTF-8 text";
    // The folder test takes the same local form that readList stores, so the path checked is the
    // path used.
    const std::string local = Platform::toLocalPath(path);
    if (!UpdatePath::insideFolder(local)) return "outside the program's folder";
    const std::size_t slash = local.rfind('/');
    const std::string name = slash == std::string::npos ? local : local.substr(slash + 1);
    if (name.empty() || name == ".") return "no file name";
    return nullptr;
}

std::string describe(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

}  // namespace

// Splits at commas, two paths to a pair: "a,b,c,d" gives (a, b) and (c, d). One trailing comma is
// accepted, as the empty tail is dropped. *pairs is written only after every path passes, so a
// failure leaves it as it was.
bool readList(const std::string& text, std::vector<Pair>* pairs, std::string* why) {
    std::vector<std::string> paths;
    std::string path;
    for (char c : text) {
        if (c == ',') {
            paths.push_back(path);
            path.clear();
        } else {
            path += c;
        }
    }
    if (!path.empty()) paths.push_back(path);
    if (paths.empty()) {
        *why = "the restart list is empty";
        return false;
    }
    if (paths.size() % 2 != 0) {
        *why = "the restart list has an odd number of paths";
        return false;
    }
    std::vector<Pair> read;
    for (std::size_t i = 0; i < paths.size(); i += 2) {
        for (std::size_t j = i; j < i + 2; ++j) {
            if (const char* reason = refusal(paths[j])) {
                *why = std::string("path refused (") + reason + "): " + paths[j];
                return false;
            }
        }
        read.push_back({Platform::toLocalPath(paths[i]), Platform::toLocalPath(paths[i + 1])});
    }
    *pairs = std::move(read);
    return true;
}

// Works in three passes: copy all new files beside their destinations, rename the copies into
// place, then delete the temporaries. A failure in the first two returns before any temporary is
// deleted.
bool installPairs(const std::vector<Pair>& pairs, std::string* why) {
    std::vector<std::string> copies;
    bool ok = true;
    for (const Pair& pair : pairs) {
        std::string copy;
        ok = Platform::makeFoldersWithin(pair.destination, why) &&
             Platform::copyBeside(pair.temporary, pair.destination, &copy, why);
        // Recorded before ok is tested, so a failed copy that was given a name is removed too. The
        // rename pass relies on copies[i] belonging to pairs[i].
        if (!copy.empty()) copies.push_back(copy);
        if (!ok) break;
    }
    if (!ok) {
        for (const std::string& copy : copies) std::remove(copy.c_str());
        return false;
    }
    // Every new file is whole on disk: only renames are left, which do not fail
    // for want of room.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (std::rename(copies[i].c_str(), pairs[i].destination.c_str()) != 0) {
            *why = describe("cannot move the new file over", pairs[i].destination, errno);
            // Starts at i because the earlier copies are already renamed away; their destinations
            // stay replaced.
            for (std::size_t j = i; j < copies.size(); ++j) std::remove(copies[j].c_str());
            return false;
        }
    }
    for (const Pair& pair : pairs) {
        bool installed = false;  // a temporary path that another pair installed stays
        // With pairs x to y and y to z, y now holds the file from x, so deleting it as the second
        // pair's temporary would lose what was just installed.
        for (const Pair& other : pairs) installed = installed || other.destination == pair.temporary;
        if (!installed) std::remove(pair.temporary.c_str());
    }
    return true;
}

}  // namespace HandOver
