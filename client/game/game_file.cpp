/*
 * Reads and writes whole files as byte strings. A read collects 4096-byte pieces and leaves the
 * string empty on failure. A write fills a temporary file beside the target and then renames it
 * over the target, so a reader finds the old content or the new, not a mixture.
 */
#include "client/game/game_file.h"

#include "platform/path.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace GameFile {

ReadResult readAll(const char* path, std::string& bytes) {
    bytes.clear();
    if (!path) return ReadResult::kMissing;
    FILE* file = std::fopen(Platform::toLocalPath(path).c_str(), "rb");
    if (!file) return ReadResult::kMissing;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Checked before appending, so the string never grows past the limit; a file of exactly
        // kMaxFileSize bytes is still accepted.
        if (bytes.size() + got > kMaxFileSize) {
            std::fclose(file);
            bytes.clear();
            return ReadResult::kFailed;
        }
        bytes.append(chunk, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        return ReadResult::kFailed;
    }
    return ReadResult::kRead;
}

bool replaceWhole(const char* path, const std::string& bytes, bool durable) {
    if (!path) return false;
    const std::string target = Platform::toLocalPath(path);
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    // mkstemp makes the file private; the game's files are ordinary ones.
    fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    // With durable set, the data has to be flushed before the rename below, and a failed flush
    // counts as a failed write.
    const bool written = done == bytes.size() && (!durable || fsync(fd) == 0);
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace GameFile
