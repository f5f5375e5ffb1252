// server/update_offer.h
// What the update check offers with --offer-update: every plain file
// directly in the folder (name, size, MD5, kind) and, with --update-key,
// the publisher's signed list of them. It is made when the server starts
// and made again only when the folder changes: a thread of the offer's own
// watches the folder (inotify), reads and hashes the files without any lock
// held and then swaps the new snapshot in. A request only copies the
// current snapshot's pointer, so no request reads a file.
//
// Only settled files are offered. A file is left out while anyone has it
// open for writing, as the kernel tells through a read lease on the
// server's own files. Where the lease cannot tell (another's files, a file
// system without leases), a file is offered at once only when the watch
// saw its writer close it, or saw it moved in, since its last write, or
// when its bytes are as they were when the offer last read it. Any other
// file is left out until it has been still for kSettleMs (twenty
// minutes): one written since its last close as the watch saw it, until
// it has looked the same (size and times) that long; one changed where the
// watch did not see (before the watch began, through a link elsewhere),
// until its last change is that old. So a copy that stalls mid-file for
// less than that is not offered, nor signed, half-written; a writer that
// stopped without a close (a truncate by path, a crashed writer) keeps its
// file out that long, not for good. What still passes: a copy stalled
// longer, and another writer's close while the copy is paused (inotify
// does not say who closed, nor whether an open is for writing).
// Any file is left out when it changed while it was read. Each time a
// file is left out the log says why, once, when the offer without it is
// in place; the offer is made again when it settles: at its close, or when
// it is looked at again (ten times a second while one waits, never once
// none does). A file published by rename (written elsewhere on the same
// file system, then moved in) is offered at once.
// Made by whoever serves, before the game service that reads it, and
// destroyed after it; current() from any thread.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/release_list.h"

namespace DevServer {

// One making of the offer; never changed once made.
struct OfferSnapshot {
    // By name, at most Bounds::kOfferedFiles. Without a key, a file that
    // could not be read is listed with its size and an empty MD5.
    std::vector<ReleaseList::Entry> files;
    std::string signedList;  // empty without a key
};

class UpdateOffer {
public:
    // A file whose writers the lease cannot tell, and whose writer's close
    // the watch did not see, is taken as still being written this long
    // after it changed. A copy may stall mid-file for minutes (a network
    // file system's hard mount waiting out its server's restart; Linux
    // retries a connection's unacknowledged data for some 15 minutes before
    // it gives up), and a half file offered is signed as the publisher's; a
    // file that waits only comes later.
    static constexpr int64_t kSettleMs = 20 * 60 * 1000;

    struct Settings {
        std::string directory;
        std::string keyFile;  // --update-key; empty: the offer goes unsigned
        std::string version;  // the version the list signs ("1.06")
        std::function<void(const std::string&)> log;  // the server's log, one line a call
        // Left empty, the kernel's own answers; tests set theirs to reach
        // what the server's own files under a lease never show.
        // Whether anyone has the open file `fd` open for writing: 1 yes,
        // 0 no, -1 cannot tell.
        std::function<int(int fd)> writers;
        // The wall clock in milliseconds since 1970, as a file's times are.
        std::function<int64_t()> clockMs;
    };

    explicit UpdateOffer(Settings settings);
    // Stops watching; a making under way is given up.
    ~UpdateOffer();
    UpdateOffer(const UpdateOffer&) = delete;
    UpdateOffer& operator=(const UpdateOffer&) = delete;

    // Makes the first snapshot, the folder's changes noted from before it
    // is read. False with why when the list cannot be signed (the key or a
    // file unreadable), as no offer could then be served. Logs nothing: the
    // program's first line is its port, written after this.
    bool make(std::string* why);
    // From now on the offer is made again after every change of the folder,
    // those since make() included, and its lines go to the log (what make()
    // had to say first).
    void watch();

    // The offer as last made (empty before make()).
    std::shared_ptr<const OfferSnapshot> current() const;
    // Files read and hashed since the object was made (tests: a request
    // reads none).
    uint64_t filesHashed() const { return mHashed.load(); }

private:
    enum class Read { kRead, kUnreadable, kUnsettled };

    // A new snapshot of the folder; what the log should hear of it goes in `notes`.
    bool makeSnapshot(std::shared_ptr<const OfferSnapshot>* out, std::vector<std::string>* notes, std::string* why);
    // The file's size, MD5 and (withDigest) signed digest, read once; or
    // why it is not settled yet.
    Read readFile(const std::string& name, bool withDigest, ReleaseList::Entry* entry, std::string* unsettled);
    // Why the open file `fd` is not to be read yet, "" when it is. Notes
    // when a file written since its last close was last seen to change.
    std::string unsettledWhy(const std::string& name, int fd, const struct stat& st);
    // Whether a file left out to settle may be offered now.
    bool someSettled();
    void watchLoop();
    // Reads every pending event; false when the folder is no longer watched.
    // `changed`: something the offer depends on (not only more bytes of a
    // file already being written).
    bool takeEvents(bool* changed);
    void makeAgain();
    void log(const std::string& line) const;

    // A file written since its last close: how it was when last looked at,
    // and since when (the settings' clock) it has looked so.
    struct Written {
        bool looked = false;
        struct stat seen {};
        int64_t sinceMs = 0;
    };

    Settings mSettings;
    mutable std::mutex mLock;  // guards mCurrent alone, held only to copy or swap it
    std::shared_ptr<const OfferSnapshot> mCurrent;
    std::atomic<uint64_t> mHashed{0};
    std::atomic<bool> mStopping{false};
    std::vector<std::string> mHeldLines;  // make()'s lines, logged by watch()
    // The watch's own (make() before it starts): the folder's names written
    // since their last close, and the files the last making left out, with why.
    std::map<std::string, Written> mWriting;
    // Names whose writer's close (or move in) the watch saw since their
    // last write; and the files the last making read, as they were then.
    std::set<std::string> mClosed;
    std::map<std::string, struct stat> mSettled;
    std::map<std::string, std::string> mLeftOut;
    int mNotify = -1;  // inotify; -1 when the folder cannot be watched
    int mStop = -1;    // eventfd that ends the watch
    std::thread mWatcher;
};

}  // namespace DevServer
