// server/update_offer.cpp
#include "server/update_offer.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "protocol/md5.h"
#include "server/update_signing.h"
#include "server/world/bounds.h"

namespace DevServer {

namespace {

// Every way a file of the folder gets new bytes, comes, goes or changes
// its mode; IN_MODIFY is left out: a file being written is made once, when
// it is closed.
constexpr uint32_t kWatched = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ATTRIB;
// A burst of changes (a release copied in) is made once: events are taken
// until the folder has been quiet this long, for at most kLongestBurstMs.
constexpr int kQuietMs = 50;
constexpr int kLongestBurstMs = 1000;
constexpr std::size_t kReadBytes = 64 * 1024;

std::string errorText() { return std::strerror(errno); }

}  // namespace

UpdateOffer::UpdateOffer(Settings settings)
    : mSettings(std::move(settings)), mCurrent(std::make_shared<const OfferSnapshot>()) {}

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
    for (const std::string& name : names) {
        if (mStopping) {
            *why = "the server is stopping";
            return false;
        }
        ReleaseList::Entry entry;
        if (!hashFile(name, signing, &entry)) {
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
    *out = std::move(snapshot);
    return true;
}

// One read of the file for its size, its MD5 and, for a signed list, its
// BLAKE2b-256 digest. Opened without waiting, so that a FIFO put in a
// file's place cannot hold the watch.
bool UpdateOffer::hashFile(const std::string& name, bool withDigest, ReleaseList::Entry* entry) {
    ++mHashed;
    const std::string path = mSettings.directory + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (withDigest && sodium_init() < 0)) {
        ::close(fd);
        return false;
    }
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
    ::close(fd);
    if (!ok || mStopping) return false;
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    entry->md5 = hex.get();
    entry->size = total;
    if (withDigest) {
        unsigned char bytes[ReleaseList::kDigestBytes];
        crypto_generichash_final(&digest, bytes, sizeof bytes);
        entry->digest = ReleaseList::toHex(bytes, sizeof bytes);
    }
    return true;
}

void UpdateOffer::watchLoop() {
    pollfd both[2] = {{mNotify, POLLIN, 0}, {mStop, POLLIN, 0}};
    for (;;) {
        if (poll(both, 2, -1) < 0) {
            if (errno == EINTR) continue;
            log("update offer: the watch of " + mSettings.directory + " ended (" + errorText() +
                "): it stays as last made");
            return;
        }
        if (both[1].revents != 0 || mStopping) return;
        if (both[0].revents == 0) continue;
        bool watched = takeEvents();
        const auto burstEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestBurstMs);
        while (watched && std::chrono::steady_clock::now() < burstEnd) {
            const int ready = poll(both, 2, kQuietMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            if (both[1].revents != 0 || mStopping) return;
            watched = takeEvents();
        }
        makeAgain();
        if (!watched) {
            log("update offer: " + mSettings.directory + " is no longer watched: the offer stays as last made");
            return;
        }
    }
}

bool UpdateOffer::takeEvents() {
    alignas(inotify_event) char buffer[16 * 1024];
    bool watched = true;
    for (;;) {
        const ssize_t got = ::read(mNotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return watched;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder itself went (deleted, moved away, unmounted).
            if (event->mask & IN_IGNORED) watched = false;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void UpdateOffer::makeAgain() {
    std::shared_ptr<const OfferSnapshot> made;
    std::vector<std::string> notes;
    std::string why;
    const bool done = makeSnapshot(&made, &notes, &why);
    for (const std::string& line : notes) log(line);
    if (!done) {
        if (!mStopping) log("update offer not made again: " + why + "; the offer before stands");
        return;
    }
    const std::size_t files = made->files.size();
    {
        std::lock_guard<std::mutex> guard(mLock);
        mCurrent = std::move(made);
    }
    log("update offer made again: " + std::to_string(files) + " files");
}

void UpdateOffer::log(const std::string& line) const {
    if (mSettings.log) mSettings.log(line);
}

}  // namespace DevServer
