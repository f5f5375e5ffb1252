#include "tests/support/rename_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace TestSupport {

RenameWatch::RenameWatch(const std::string& folder, std::string name) : mName(std::move(name)) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Equal events in a row are merged into one; the moves away of the new
    // files (other names) keep the moves onto the name apart.
    mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mFd >= 0 && inotify_add_watch(mFd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        close(mFd);
        mFd = -1;
    }
}

RenameWatch::~RenameWatch() {
    if (mFd >= 0) close(mFd);
}

int RenameWatch::count() {
    if (mFd < 0) return mCount;
    alignas(inotify_event) char events[64 * 1024];
    ssize_t got;
    while ((got = read(mFd, events, sizeof events)) > 0) {
        for (const char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && mName == event->name) ++mCount;
            at += sizeof(inotify_event) + event->len;
        }
    }
    return mCount;
}

}  // namespace TestSupport
