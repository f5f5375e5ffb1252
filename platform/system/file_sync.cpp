// platform/system/file_sync.cpp
#include "platform/system/file_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

std::string describe(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t wrote = write(fd, data, count);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        count -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

bool truncateOpenFile(std::FILE* file, uint64_t length) {
    // The buffer must go out first, or its bytes would be written after the cut and lengthen the
    // file again. The stream's position does not move.
    return file && std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

// fflush only hands the bytes to the kernel; fdatasync then waits until they are on the disk.
bool syncOpenFile(std::FILE* file) { return file && std::fflush(file) == 0 && fdatasync(fileno(file)) == 0; }

bool copyBeside(const std::string& from, const std::string& target, std::string* copy, std::string* error) {
    copy->clear();
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = describe("cannot read", from, errno);
        return false;
    }
    struct stat info {};
    // The target's mode wins and the source's comes second; 0644 is left for when neither can be
    // read. The mask drops the file type bits.
    const bool known = stat(target.c_str(), &info) == 0 || fstat(in, &info) == 0;
    const mode_t mode = known ? info.st_mode & 07777 : 0644;
    // mkstemp fills in the six X in place, so name becomes the real file name. Lying in the
    // target's folder, the copy can be renamed over it.
    std::string name = target + ".XXXXXX";
    const int out = mkstemp(&name[0]);
    if (out < 0) {
        *error = describe("cannot write beside", target, errno);
        close(in);
        return false;
    }
    bool ok = fchmod(out, mode) == 0;
    char block[64 * 1024];
    while (ok) {
        const ssize_t got = read(in, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // 0 is the end of the file and a success; a negative count is a read error.
            ok = got == 0;
            break;
        }
        ok = writeAll(out, block, static_cast<std::size_t>(got));
    }
    const int failure = errno;
    ok = ok && fsync(out) == 0;
    // close() stands first so that it runs even when an earlier step has failed.
    ok = close(out) == 0 && ok;
    close(in);
    if (!ok) {
        *error = describe("cannot copy to", name, failure);
        unlink(name.c_str());
        return false;
    }
    *copy = name;
    return true;
}

}  // namespace Platform
