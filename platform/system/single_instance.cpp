#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "protocol/log.h"

namespace Platform {

namespace {

constexpr const char* kTag = "SingleInstance";

}  // namespace

std::string instanceLockPath(const std::string& name) {
    // A folder that is named but missing (a bare login shell, a sandbox)
    // would make the lock impossible: the next one is taken then.
    struct stat info {};
    for (const char* variable : {kInstanceLockDirEnv, "XDG_RUNTIME_DIR"}) {
        const char* dir = std::getenv(variable);
        if (dir && dir[0] == '/' && stat(dir, &info) == 0 && S_ISDIR(info.st_mode))
            return std::string(dir) + "/" + name + ".lock";
    }
    return "/tmp/" + name + "." + std::to_string(getuid()) + ".lock";
}

InstanceLock::~InstanceLock() {
    if (mFd >= 0) close(mFd);
}

bool InstanceLock::acquire(const std::string& path) {
    if (mFd >= 0) return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Korrin::logPrint(kTag, "cannot open the lock file %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

std::string sharedWordName() {
    const char* given = std::getenv(kSharedWordEnv);
    if (!given || !*given) return "/MyFileMappingObject." + std::to_string(getuid());
    const std::string name = given[0] == '/' ? given : std::string("/") + given;
    // Another name in its place would let two programs meant to be apart
    // find each other: a name that cannot be used is refused, not replaced.
    if (name.size() < 2 || name.size() > NAME_MAX || name.find('/', 1) != std::string::npos) {
        Korrin::logPrint(kTag, "%s=%s cannot name the shared word (one name of 1 to %d characters, no \"/\" inside)",
                         kSharedWordEnv, given, NAME_MAX - 1);
        return "";
    }
    return name;
}

SharedWord::~SharedWord() {
    if (mWord) munmap(mWord, kSize);
    if (!mRemovedAtClose.empty()) shm_unlink(mRemovedAtClose.c_str());
}

bool SharedWord::open(const std::string& name, bool create) {
    if (mWord) return true;
    // A new word is made owner-only whatever the umask.
    int fd = create ? shm_open(name.c_str(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL, 0600) : -1;
    if (fd >= 0 && fchmod(fd, 0600) != 0) {
        Korrin::logPrint(kTag, "cannot make the shared word %s the user's alone: %s", name.c_str(), std::strerror(errno));
        close(fd);
        shm_unlink(name.c_str());
        return false;
    }
    if (fd < 0) fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        if (create || errno != ENOENT) {
            Korrin::logPrint(kTag, "cannot open the shared word %s: %s", name.c_str(), std::strerror(errno));
        }
        return false;
    }
    struct stat info;
    // Another user's word, or one others may write, could send this
    // program's raise to a window of their choosing.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 07777) != 0600) {
        Korrin::logPrint(kTag, "the shared word %s is not the user's own with mode 0600: not used", name.c_str());
        close(fd);
        return false;
    }
    // A new object has size 0; growing it fills it with zeros.
    if (fstat(fd, &info) != 0 || (static_cast<std::size_t>(info.st_size) < kSize && ftruncate(fd, kSize) != 0)) {
        Korrin::logPrint(kTag, "cannot size the shared word %s: %s", name.c_str(), std::strerror(errno));
        close(fd);
        return false;
    }
    void* mapped = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) {
        Korrin::logPrint(kTag, "cannot map the shared word %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    mWord = static_cast<uint32_t*>(mapped);
    if (create) mRemovedAtClose = name;
    return true;
}

uint32_t SharedWord::read() const {
    return mWord ? __atomic_load_n(mWord, __ATOMIC_ACQUIRE) : 0;
}

void SharedWord::write(uint32_t value) {
    if (mWord) __atomic_store_n(mWord, value, __ATOMIC_RELEASE);
}

}  // namespace Platform
