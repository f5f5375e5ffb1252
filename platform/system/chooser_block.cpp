/*
 * Maps a named POSIX shared memory block and encodes and decodes the one answer it carries.
 * create() and open() both go through map(); the first zeroes the block, the second leaves its
 * contents alone. The read and write functions work on plain bytes, such as those data() returns,
 * and the reader is called again for as long as it says NotYet.
 */
#include "platform/system/chooser_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "protocol/log.h"

namespace Platform {

namespace {

constexpr const char* kTag = "ChooserBlock";
constexpr std::size_t kUnits = kChooserBlockSize / 2;

bool plainShmName(const char* name) {
    return name && name[0] == '/' && name[1] != '\0' && std::strchr(name + 1, '/') == nullptr &&
           std::strlen(name) < 200;
}

}  // namespace

std::string chooserBlockName() {
    const char* env = std::getenv(kChooserBlockEnv);
    // Also covers an unset variable, for which getenv gives null. The fallback carries the user
    // id, so two users get different names.
    if (plainShmName(env)) return env;
    return "/ZorvoChooserBlock." + std::to_string(static_cast<unsigned long>(getuid()));
}

ChooserBlock::~ChooserBlock() { close(); }

bool ChooserBlock::map(const std::string& name, bool create) {
    // The old mapping goes first, so a failed call leaves the object closed.
    close();
    if (!plainShmName(name.c_str())) {
        Korrin::logPrint(kTag, "refused block name \"%s\"", name.c_str());
        return false;
    }
    const int fd = shm_open(name.c_str(), create ? (O_RDWR | O_CREAT) : O_RDWR, 0600);
    if (fd < 0) {
        Korrin::logPrint(kTag, "cannot open %s", name.c_str());
        return false;
    }
    // A new object has no length, and touching a mapped page beyond its end raises SIGBUS. An
    // existing block of this size keeps its bytes, hence the memset in create().
    if (create && ftruncate(fd, kChooserBlockSize) != 0) {
        ::close(fd);
        Korrin::logPrint(kTag, "cannot size %s", name.c_str());
        return false;
    }
    void* data = mmap(nullptr, kChooserBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) {
        Korrin::logPrint(kTag, "cannot map %s", name.c_str());
        return false;
    }
    mData = static_cast<uint8_t*>(data);
    return true;
}

bool ChooserBlock::create(const std::string& name) {
    if (!map(name, true)) return false;
    std::memset(mData, 0, kChooserBlockSize);
    return true;
}

bool ChooserBlock::open(const std::string& name) { return map(name, false); }

void ChooserBlock::close() {
    if (mData) munmap(mData, kChooserBlockSize);
    mData = nullptr;
}

void ChooserBlock::unlink(const std::string& name) {
    if (plainShmName(name.c_str())) shm_unlink(name.c_str());
}

ChooserAnswer readChooserAnswer(const uint8_t* block, std::size_t size, std::u16string& path) {
    // A null block counts as size 0 and reads as NotYet. An odd last byte is dropped: 7 bytes give
    // 3 units.
    const std::size_t units = (block ? size : 0) / 2 < kUnits ? (block ? size : 0) / 2 : kUnits;
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        char16_t unit;
        std::memcpy(&unit, block + 2 * i, 2);
        if (i == 0 && unit == 1) return ChooserAnswer::Closed;
        if (unit == 0) {
            if (text.empty()) return ChooserAnswer::NotYet;
            path.swap(text);
            return ChooserAnswer::Path;
        }
        text += unit;
    }
    return ChooserAnswer::NotYet;
}

bool writeChooserPath(uint8_t* block, const std::u16string& path) {
    if (!block || path.empty() || path.size() >= kUnits || path.find(u'\0') != std::u16string::npos) return false;
    // Zeroing the whole block supplies the terminator, so the caller must pass kChooserBlockSize
    // writable bytes.
    std::memset(block, 0, kChooserBlockSize);
    std::memcpy(block, path.data(), 2 * path.size());
    return true;
}

void writeChooserClosed(uint8_t* block) {
    if (!block) return;
    std::memset(block, 0, kChooserBlockSize);
    const char16_t closed = 1;
    std::memcpy(block, &closed, 2);
}

}  // namespace Platform
