// server/storage/database.cpp
#include "server/storage/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace DevServer {

Statement::~Statement() { sqlite3_finalize(mStmt); }

Statement& Statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(mStmt, index, value);
    return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
    sqlite3_bind_text(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

int Statement::stepNoting() {
    // A failure may have ended the transaction (a full disk does), and every
    // later write would then stand on its own: none runs until the rollback.
    if (!mOwner->failure().empty()) {
        mStepping = false;  // the caller's reading ends here
        return SQLITE_ABORT;
    }
    const int rc = sqlite3_step(mStmt);
    mStepping = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) mOwner->noteFailure(sqlite3_errmsg(sqlite3_db_handle(mStmt)));
    return rc;
}

bool Statement::step() { return stepNoting() == SQLITE_ROW; }

bool Statement::run() {
    const int rc = stepNoting();
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(mStmt, column); }

std::string Statement::text(int column) const {
    const unsigned char* bytes = sqlite3_column_text(mStmt, column);
    const int size = sqlite3_column_bytes(mStmt, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

void Statement::reset() {
    sqlite3_reset(mStmt);
    sqlite3_clear_bindings(mStmt);
    mStepping = false;
}

Database::~Database() { close(); }

void Database::close() {
    mStatements.clear();
    mHoldsLocks = false;
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
}

namespace {

// The world's file and its log files are the player's alone: made so, and
// an older server's readable ones made so too. SQLite gives the log files
// it makes the mode of the world's file.
void keepOwnerOnly(const std::string& path) {
    if (path.empty() || path == ":memory:") return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        struct stat st;
        const std::string file = path + suffix;
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) != 0)
            ::chmod(file.c_str(), st.st_mode & 0700);
    }
}

}  // namespace

bool Database::open(const std::string& path) {
    keepOwnerOnly(path);
    if (sqlite3_open(path.c_str(), &mDb) != SQLITE_OK) {
        mError = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(mDb, 5000);
    // Deleted content is overwritten, so that a copy of the file does not
    // give away what the world dropped (passwords kept by older servers).
    return exec("PRAGMA synchronous=NORMAL") && exec("PRAGMA foreign_keys=ON") && exec("PRAGMA secure_delete=ON");
}

bool Database::openToRead(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        mError = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(mDb, 5000);
    return true;
}

bool Database::useWriteAheadLog() {
    // Write-ahead log: a commit is in the log (the system's file cache) before
    // the reply goes out, so a killed server keeps what it acknowledged; only
    // a lost machine could lose the last commits, which the demo can afford
    // for not waiting on the disk at every request.
    return exec("PRAGMA journal_mode=WAL");
}

bool Database::holdLocks(bool hold) {
    if (hold == mHoldsLocks) return true;
    if (hold) {
        mHoldsLocks = exec("PRAGMA locking_mode=EXCLUSIVE");
        return mHoldsLocks;
    }
    // The locks go at the end of the next read in the normal mode.
    if (!exec("PRAGMA locking_mode=NORMAL")) return false;
    mHoldsLocks = false;
    return exec("SELECT 1 FROM sqlite_master LIMIT 1");
}

bool Database::copyTo(const std::string& path) {
    if (!mDb) {
        mError = "the world is closed";
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        mError = path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open(path.c_str(), &copy);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", mDb, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
        if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_DONE) rc = sqlite3_errcode(copy);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) mError = path + ": " + (copy ? sqlite3_errmsg(copy) : "out of memory");
    sqlite3_close(copy);
    if (rc != SQLITE_OK) std::remove(path.c_str());
    return rc == SQLITE_OK;
}

bool Database::exec(const char* sql) {
    if (!mDb) {
        mError = "the world is closed";
        return false;
    }
    char* message = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    mError = message ? message : "unknown error";
    sqlite3_free(message);
    return false;
}

bool Database::abortsOnReuse() {
#ifdef ZORVO_STATEMENT_CHECKS
    return true;
#else
    return false;
#endif
}

Statement& Database::prepare(const char* sql) {
    auto found = mStatements.find(sql);
    if (found != mStatements.end()) {
        Statement& s = *found->second;
        if (s.stepping()) {
            // Its caller's place is kept; nothing runs until the rollback.
            std::fprintf(stderr, "zorvo_dev_server: a statement asked for while its rows are read: %s\n", sql);
            if (abortsOnReuse()) std::abort();
            noteFailure(std::string("a statement asked for while its rows are read: ") + sql);
            return s;
        }
        s.reset();
        return s;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mDb, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "zorvo_dev_server: bad statement %s: %s\n", sql, sqlite3_errmsg(mDb));
        std::abort();
    }
    auto inserted = mStatements.emplace(std::string(sql), std::make_unique<Statement>(stmt, this));
    return *inserted.first->second;
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(mDb); }

}  // namespace DevServer
