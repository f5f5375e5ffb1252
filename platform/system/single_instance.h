// platform/system/single_instance.h
// One running client per user: an exclusive flock on a lock file in the
// user's runtime directory, held for the life of the process (the kernel drops
// it at exit, also after a crash), and the shared word through which a second
// start finds the first instance's window: the first 32-bit word of a small
// POSIX shared memory object that the first instance writes its window id into.
// Main thread at start-up; the shared word may be read from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// "<dir>/<name>.lock": the folder kInstanceLockDirEnv names (the launcher
// names the player's data folder, so that players of one user account in
// two homes play side by side), else $XDG_RUNTIME_DIR, else /tmp with the
// user id in the file name.
std::string instanceLockPath(const std::string& name);
constexpr const char* kInstanceLockDirEnv = "ZORVO_INSTANCE_LOCK_DIR";

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock; false when another process
    // holds it or the lock file cannot be opened (one log line then).
    bool acquire(const std::string& path);
    bool held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

// The shared word's name: the one set in the environment under
// kSharedWordEnv, taken as given with a "/" put in front when it has none,
// else "/MyFileMappingObject.<uid>". Programs the client starts get the name
// in their environment, so a restarted client keeps it. Empty, with one log
// line saying why, when the set name cannot name a shared object (a "/"
// inside it, nothing after the "/", or longer than a file name may be).
std::string sharedWordName();
constexpr const char* kSharedWordEnv = "ZORVO_SHARED_WORD";

class SharedWord {
public:
    // Bytes of the shared object; the window id is its first 32-bit word.
    static constexpr std::size_t kSize = 260;

    SharedWord() = default;
    ~SharedWord();
    SharedWord(const SharedWord&) = delete;
    SharedWord& operator=(const SharedWord&) = delete;

    // Maps the object, creating it (zero-filled, mode 0600) when `create` is
    // set and it does not exist yet. An object that is not the user's own
    // with mode 0600 is refused. False, with a log line, on failure. `create` is the
    // first instance's: its word removes the name when it is closed, so that
    // nothing of the game stays in /dev/shm once it has ended (a second start
    // that mapped it meanwhile keeps its mapping). The first instance closes
    // it before it lets go of the instance lock, so that it never removes the
    // word of the instance that follows.
    bool open(const std::string& name, bool create);
    bool isOpen() const { return mWord != nullptr; }
    uint32_t read() const;
    void write(uint32_t value);

private:
    uint32_t* mWord = nullptr;
    std::string mRemovedAtClose;  // the name, for the first instance's word
};

}  // namespace Platform
