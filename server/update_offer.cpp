// server/update_offer.cpp
#include "server/update_offer.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "protocol/md5.h"
#include "server/update_signing.h"
#include "server/world/bounds.h"

namespace DevServer {

namespace {

// Every way a file of the folder gets new bytes, comes, goes or changes
// its mode. A write (IN_MODIFY) makes its file wait for its close, or
// where the lease cannot tell, for it to be still a while; inotify
// does not say whether an open is for writing, so IN_OPEN is not watched
// (the lease tells instead).
constexpr uint32_t kWatched =
    IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ATTRIB;
// A burst of changes (a release copied in) is made once: events are taken
// until the folder has been quiet this long, for at most kLongestBurstMs.
constexpr int kQuietMs = 50;
constexpr int kLongestBurstMs = 1000;
// How often files left out to settle are looked at again.
constexpr int kSettleLookMs = 100;
constexpr std::size_t kReadBytes = 64 * 1024;

std::string errorText() { return std::strerror(errno); }

// Whether anyone has the file open for writing: the kernel refuses a read
// lease then. The lease is given back at once. 1 yes, 0 no, -1 cannot tell
// (a file the server does not own, a file system without leases).
int openForWriting(int fd) {
    // A writer opening the file in the moment the lease is held breaks it
    // with a signal to this process: one that is ignored unless handled,
    // so that it cannot end the server (SIGIO would).
    if (fcntl(fd, F_SETSIG, SIGURG) != 0) return -1;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return 0;
    }
    return errno == EAGAIN ? 1 : -1;
}

int64_t msOf(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

int64_t wallClockMs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return msOf(now);
}

// Milliseconds from the file's last change of bytes or inode to `nowMs`; a
// time ahead of the clock counts as long ago.
int64_t msSinceChange(const struct stat& st, int64_t nowMs) {
    const int64_t since = nowMs - std::max(msOf(st.st_mtim), msOf(st.st_ctim));
    return since < 0 ? INT64_MAX : since;
}

// The same bytes as far as the inode tells: a change of mode or owner
// alone (its ctime) does not count.
bool sameBytes(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

UpdateOffer::UpdateOffer(Settings settings)
    : mSettings(std::move(settings)), mCurrent(std::make_shared<const OfferSnapshot>()) {
    if (!mSettings.writers) mSettings.writers = openForWriting;
    if (!mSettings.clockMs) mSettings.clockMs = wallClockMs;
}

UpdateOffer::~UpdateOffer() {
    mStopping = true;
    if (mWatcher.joinable()) {
        const uint64_t one = 1;
        while (::write(mStop, &one, sizeof one) < 0 && errno == EINTR) {
        }
        mWatcher.join();
    }
    if (mStop >= 0) ::close(mStop);
    if (mNotify >= 0) ::close(mNotify);
}

bool UpdateOffer::make(std::string* why) {
    // Watched before it is read: a change while the first offer is made
    // makes it again.
    mNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mNotify < 0 || inotify_add_watch(mNotify, mSettings.directory.c_str(), kWatched | IN_ONLYDIR) < 0) {
        mHeldLines.push_back("update offer: cannot watch " + mSettings.directory + " (" + errorText() +
                             "): it stays as made at start");
        if (mNotify >= 0) ::close(mNotify);
        mNotify = -1;
    }
    std::shared_ptr<const OfferSnapshot> made;
    if (!makeSnapshot(&made, &mHeldLines, why)) return false;
    std::lock_guard<std::mutex> guard(mLock);
    mCurrent = std::move(made);
    return true;
}

void UpdateOffer::watch() {
    for (const std::string& line : mHeldLines) log(line);
    mHeldLines.clear();
    if (mNotify < 0 || mWatcher.joinable()) return;
    mStop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mStop < 0) {
        log("update offer: cannot watch " + mSettings.directory + " (" + errorText() + "): it stays as made at start");
        return;
    }
    mWatcher = std::thread(&UpdateOffer::watchLoop, this);
}

std::shared_ptr<const OfferSnapshot> UpdateOffer::current() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mCurrent;
}

bool UpdateOffer::makeSnapshot(std::shared_ptr<const OfferSnapshot>* out, std::vector<std::string>* notes,
                               std::string* why) {
    const bool signing = !mSettings.keyFile.empty();
    auto snapshot = std::make_shared<OfferSnapshot>();
    std::vector<std::string> names;
    if (DIR* folder = opendir(mSettings.directory.c_str())) {
        while (dirent* e = readdir(folder)) {
            const std::string name = e->d_name;
            struct stat st;
            // What is served: plain files, not links (never followed when fetched).
            if (name[0] == '.' || fstatat(dirfd(folder), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            names.push_back(name);
        }
        closedir(folder);
    } else if (signing) {
        *why = "cannot read the folder " + mSettings.directory;
        return false;
    }
    std::sort(names.begin(), names.end());
    if (names.size() > Bounds::kOfferedFiles) {
        notes->push_back("update offer: " + mSettings.directory + " holds " + std::to_string(names.size()) +
                         " files; the first " + std::to_string(Bounds::kOfferedFiles) + " by name are offered");
        names.resize(Bounds::kOfferedFiles);
    }
    std::map<std::string, std::string> leftOut;
    for (const std::string& name : names) {
        if (mStopping) {
            *why = "the server is stopping";
            return false;
        }
        ReleaseList::Entry entry;
        std::string unsettled;
        const Read read = readFile(name, signing, &entry, &unsettled);
        if (read == Read::kUnsettled) {
            leftOut[name] = unsettled;
            continue;
        }
        if (read == Read::kUnreadable) {
            const std::string path = mSettings.directory + "/" + name;
            if (signing) {
                *why = "cannot read " + path;
                return false;
            }
            // Listed as the update check always listed an unreadable file:
            // its size, no digest.
            struct stat st;
            if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            entry.size = static_cast<uint64_t>(st.st_size);
            entry.md5.clear();
        }
        entry.path = name;
        entry.kind = ReleaseList::kindOfName(name);
        snapshot->files.push_back(std::move(entry));
    }
    if (signing && !signOfferList(snapshot->files, mSettings.keyFile, mSettings.version, &snapshot->signedList, why))
        return false;
    // Only what this making read stays known as settled, and only the
    // folder's names as closed (both kept by name order, as the files are).
    const auto offered = [&](const std::string& name) {
        const auto at = std::lower_bound(snapshot->files.begin(), snapshot->files.end(), name,
                                         [](const ReleaseList::Entry& e, const std::string& n) { return e.path < n; });
        return at != snapshot->files.end() && at->path == name && !at->md5.empty();
    };
    for (auto it = mSettled.begin(); it != mSettled.end();) it = offered(it->first) ? std::next(it) : mSettled.erase(it);
    for (auto it = mClosed.begin(); it != mClosed.end();)
        it = std::binary_search(names.begin(), names.end(), *it) ? std::next(it) : mClosed.erase(it);
    // Said once each time a file is left out, not at every making meanwhile.
    for (const auto& file : leftOut)
        if (mLeftOut.count(file.first) == 0)
            notes->push_back("update offer: " + file.first + " left out until it settles: " + file.second);
    mLeftOut = std::move(leftOut);
    *out = std::move(snapshot);
    return true;
}

// One read of the file for its size, its MD5 and, for a signed list, its
// BLAKE2b-256 digest, if it is settled before and after. Opened without
// waiting, so that a FIFO put in a file's place cannot hold the watch.
UpdateOffer::Read UpdateOffer::readFile(const std::string& name, bool withDigest, ReleaseList::Entry* entry,
                                        std::string* unsettled) {
    const std::string path = mSettings.directory + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Read::kUnreadable;
    struct stat before;
    if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) || (withDigest && sodium_init() < 0)) {
        ::close(fd);
        return Read::kUnreadable;
    }
    *unsettled = unsettledWhy(name, fd, before);
    if (!unsettled->empty()) {
        ::close(fd);
        return Read::kUnsettled;
    }
    ++mHashed;
    MD5 md5;
    crypto_generichash_state digest;
    if (withDigest) crypto_generichash_init(&digest, nullptr, 0, ReleaseList::kDigestBytes);
    std::unique_ptr<unsigned char[]> block(new unsigned char[kReadBytes]);
    uint64_t total = 0;
    bool ok = true;
    while (!mStopping) {
        const ssize_t got = ::read(fd, block.get(), kReadBytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        md5.update(block.get(), static_cast<unsigned int>(got));
        if (withDigest) crypto_generichash_update(&digest, block.get(), static_cast<unsigned long long>(got));
        total += static_cast<uint64_t>(got);
    }
    struct stat after;
    const bool same = fstat(fd, &after) == 0 && sameFile(before, after) && total == static_cast<uint64_t>(after.st_size);
    ::close(fd);
    if (!ok || mStopping) return Read::kUnreadable;
    if (!same) {
        *unsettled = "changed while it was read";
        return Read::kUnsettled;
    }
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    entry->md5 = hex.get();
    entry->size = total;
    mSettled[name] = after;
    if (withDigest) {
        unsigned char bytes[ReleaseList::kDigestBytes];
        crypto_generichash_final(&digest, bytes, sizeof bytes);
        entry->digest = ReleaseList::toHex(bytes, sizeof bytes);
    }
    // Settled, whatever the watch saw: from now on it stays so while its
    // bytes stay as read.
    mWriting.erase(name);
    mClosed.erase(name);
    return Read::kRead;
}

std::string UpdateOffer::unsettledWhy(const std::string& name, int fd, const struct stat& st) {
    const int writers = mSettings.writers(fd);
    if (writers > 0) return "open for writing";
    // The kernel's word holds over the watch's: a write without a close
    // (a truncate by path) leaves no writer behind.
    if (writers == 0) return std::string();
    const int64_t now = mSettings.clockMs();
    const auto written = mWriting.find(name);
    if (written != mWriting.end()) {
        // No close may ever come (a truncate by path, a writer that died
        // idle): the file counts as written until it has been still for the
        // settle time. A clock set back starts the while again.
        Written& w = written->second;
        if (!w.looked || !sameFile(w.seen, st) || now < w.sinceMs) {
            w.looked = true;
            w.seen = st;
            w.sinceMs = now;
        }
        if (now - w.sinceMs < kSettleMs) return "written since its last close";
    }
    // Its writer's close (or its move in) was seen since its last write.
    if (mClosed.count(name) != 0) return std::string();
    // Read settled before, and its bytes as they were then.
    const auto settled = mSettled.find(name);
    if (settled != mSettled.end() && sameBytes(settled->second, st)) return std::string();
    // Its writer's close was not seen (written before the watch began, or
    // where the watch does not see): only a long stillness tells.
    if (msSinceChange(st, now) < kSettleMs)
        return "changed within the last " + std::to_string(kSettleMs / 60000) + " minutes, its close not seen";
    return std::string();
}

bool UpdateOffer::someSettled() {
    for (const auto& file : mLeftOut) {
        const std::string path = mSettings.directory + "/" + file.first;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return true;  // gone, or no longer a file to wait for
        struct stat st;
        const bool settled = fstat(fd, &st) != 0 || unsettledWhy(file.first, fd, st).empty();
        ::close(fd);
        if (settled) return true;
    }
    return false;
}

void UpdateOffer::watchLoop() {
    pollfd both[2] = {{mNotify, POLLIN, 0}, {mStop, POLLIN, 0}};
    for (;;) {
        // A file left out is looked at again now and then: not every
        // settling brings an event (a writer that had it open before the
        // watch began, or writes it through a link elsewhere).
        const int ready = poll(both, 2, mLeftOut.empty() ? -1 : kSettleLookMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            log("update offer: the watch of " + mSettings.directory + " ended (" + errorText() +
                "): it stays as last made");
            return;
        }
        if (both[1].revents != 0 || mStopping) return;
        if (ready == 0) {
            if (someSettled()) makeAgain();
            continue;
        }
        if (both[0].revents == 0) continue;
        bool changed = false;
        bool watched = takeEvents(&changed);
        // More bytes of a file already left out change nothing offered.
        if (watched && !changed) continue;
        // Every event, a write too, starts the quiet time again.
        const auto burstEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestBurstMs);
        while (watched && std::chrono::steady_clock::now() < burstEnd) {
            const int more = poll(both, 2, kQuietMs);
            if (more < 0 && errno == EINTR) continue;
            if (more <= 0) break;
            if (both[1].revents != 0 || mStopping) return;
            watched = takeEvents(&changed);
        }
        makeAgain();
        if (!watched) {
            log("update offer: " + mSettings.directory + " is no longer watched: the offer stays as last made");
            return;
        }
    }
}

bool UpdateOffer::takeEvents(bool* changed) {
    alignas(inotify_event) char buffer[16 * 1024];
    bool watched = true;
    for (;;) {
        const ssize_t got = ::read(mNotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return watched;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            if (event->mask & IN_MODIFY) {
                mClosed.erase(name);
                if (mWriting.emplace(name, Written()).second) *changed = true;
                continue;
            }
            *changed = true;
            // The folder itself went (deleted, moved away, unmounted).
            if (event->mask & IN_IGNORED) watched = false;
            // Events were lost: which files are being written is asked anew,
            // and no close not yet acted on is trusted (a write may have come
            // after it).
            if (event->mask & IN_Q_OVERFLOW) {
                mWriting.clear();
                mClosed.clear();
            }
            // Closed, or another file under the name (whose writers the lease tells).
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) mWriting.erase(name);
            if (event->mask & (IN_MOVED_FROM | IN_DELETE)) mClosed.erase(name);
            // Whole as its writer left it, or published by rename: offered at once.
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) mClosed.insert(name);
        }
    }
}

void UpdateOffer::makeAgain() {
    std::shared_ptr<const OfferSnapshot> made;
    std::vector<std::string> notes;
    std::string why;
    const bool done = makeSnapshot(&made, &notes, &why);
    // In place before the log tells of it: whoever reads that a file is
    // left out finds it out of the offer.
    const std::size_t files = done ? made->files.size() : 0;
    if (done) {
        std::lock_guard<std::mutex> guard(mLock);
        mCurrent = std::move(made);
    }
    for (const std::string& line : notes) log(line);
    if (!done) {
        if (!mStopping) log("update offer not made again: " + why + "; the offer before stands");
        return;
    }
    log("update offer made again: " + std::to_string(files) + " files");
}

void UpdateOffer::log(const std::string& line) const {
    if (mSettings.log) mSettings.log(line);
}

}  // namespace DevServer
