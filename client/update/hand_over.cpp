// client/update/hand_over.cpp
#include "client/update/hand_over.h"

#include "client/update/update_paths.h"
#include "platform/path.h"
#include "platform/system/directory.h"
#include "platform/text/gbk_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace HandOver {

namespace {

// Why a listed path cannot be used; null when it can.
const char* refusal(const std::string& path) {
    if (path.empty()) return "an empty path";
    if (UpdatePath::hasControlByte(path.c_str()) || path.size() != std::strlen(path.c_str()))
        return "a control byte";
    std::u16string wide;
    if (!Platform::utf8ToUtf16(path, wide)) return "no UTF-8 text";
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

// The folders on the way to a local path, each made when missing.
bool makeFoldersFor(const std::string& path, std::string* why) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (folder.empty() || folder == "." || Platform::isDirectory(folder)) continue;
        if (!Platform::makeDirectory(folder)) {
            *why = describe("cannot make the folder", folder, errno);
            return false;
        }
    }
    return true;
}

// Copies `from` into a new file beside `to`, flushed to disk; its name in *copy.
bool copyBeside(const Pair& pair, std::string* copy, std::string* why) {
    const int in = open(pair.temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *why = describe("cannot read", pair.temporary, errno);
        return false;
    }
    struct stat source {};
    struct stat target {};
    const mode_t mode = (stat(pair.destination.c_str(), &target) == 0 ? target.st_mode
                         : fstat(in, &source) == 0               ? source.st_mode
                                                                 : 0644) &
                        07777;
    *copy = pair.destination + ".XXXXXX";
    const int out = mkstemp(&(*copy)[0]);
    if (out < 0) {
        *why = describe("cannot write beside", pair.destination, errno);
        copy->clear();
        close(in);
        return false;
    }
    bool ok = fchmod(out, mode) == 0;
    char block[64 * 1024];
    while (ok) {
        const ssize_t got = read(in, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t wrote = write(out, block + done, static_cast<std::size_t>(got - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) ok = false;
            else done += wrote;
        }
    }
    const int error = errno;
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) *why = describe("cannot copy to", *copy, error);
    return ok;
}

}  // namespace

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

bool installPairs(const std::vector<Pair>& pairs, std::string* why) {
    std::vector<std::string> copies;
    bool ok = true;
    for (const Pair& pair : pairs) {
        std::string copy;
        ok = makeFoldersFor(pair.destination, why) && copyBeside(pair, &copy, why);
        if (!copy.empty()) copies.push_back(copy);
        if (!ok) break;
    }
    if (!ok) {
        for (const std::string& copy : copies) unlink(copy.c_str());
        return false;
    }
    // Every new file is whole on disk: only renames are left, which do not fail
    // for want of room.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (std::rename(copies[i].c_str(), pairs[i].destination.c_str()) != 0) {
            *why = describe("cannot move the new file over", pairs[i].destination, errno);
            for (std::size_t j = i; j < copies.size(); ++j) unlink(copies[j].c_str());
            return false;
        }
    }
    for (const Pair& pair : pairs) {
        bool installed = false;  // a temporary path that another pair installed stays
        for (const Pair& other : pairs) installed = installed || other.destination == pair.temporary;
        if (!installed) unlink(pair.temporary.c_str());
    }
    return true;
}

}  // namespace HandOver
