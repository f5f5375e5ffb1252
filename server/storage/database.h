// server/storage/database.h
// The world's SQLite file: opened once, its statements prepared once and
// kept, each request's changes in one transaction. One connection; the
// caller serialises use (the world's lock).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace DevServer {

class Database;

// A prepared statement; bind by position (from 1), step, read columns (from 0).
// A step that fails is noted on its database (Database::failure). From a
// step that gives a row until the last row (or a reset) it is stepping: the
// cache will not hand it out again meanwhile (Database::prepare).
class Statement {
public:
    Statement(sqlite3_stmt* stmt, Database* owner) : mStmt(stmt), mOwner(owner) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, const std::string& value);
    // True while a row is there; false at the end or on an error.
    bool step();
    // Runs a statement that returns no rows; false on an error.
    bool run();
    int64_t integer(int column) const;
    std::string text(int column) const;
    // Ready for new bindings.
    void reset();
    bool stepping() const { return mStepping; }

private:
    // SQLITE_ROW or SQLITE_DONE pass; anything else is noted as a failure.
    int stepNoting();

    sqlite3_stmt* mStmt;
    Database* mOwner;
    bool mStepping = false;
};

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating) the file, writing nothing to it yet; false with
    // error() set when it cannot.
    bool open(const std::string& path);
    // Opens an existing file only to read it: nothing is made, changed or
    // tightened, and every write fails. False with error() set when it
    // cannot.
    bool openToRead(const std::string& path);
    // Puts the file in write-ahead-log mode (a change of its header, so only
    // once the file is known to be one this program may change).
    bool useWriteAheadLog();
    // Keeps the file's locks from one transaction to the next, so that a
    // transaction takes none of them anew (each a system call; several a
    // transaction), and no other process reads or writes the file
    // meanwhile; or lets them go, for other processes to take. Only once
    // in write-ahead-log mode. False with error() set when it cannot.
    bool holdLocks(bool hold);
    bool holdsLocks() const { return mHoldsLocks; }
    // A copy of the whole database, committed changes in the log included,
    // in a new file at `path` (readable by its owner only: it may hold what
    // the world no longer keeps); false with error() set when it cannot.
    bool copyTo(const std::string& path);
    // Finalises the statements and closes the file; nothing may follow.
    void close();
    // Runs SQL without parameters (the schema); false on an error.
    bool exec(const char* sql);
    // The statement for this SQL, prepared at its first use and reset for
    // new bindings. Aborts the program on SQL that does not prepare: the
    // statements are the program's own. A statement asked for again while
    // its rows are still being read (a caller stepping through it called
    // something that uses the same SQL) would lose the caller's place: it is
    // refused, the failure noted so that no further statement runs and the
    // transaction is rolled back, and the test builds abort there.
    Statement& prepare(const char* sql);
    // The test builds abort on a statement asked for while it is stepping.
    static bool abortsOnReuse();
    int64_t lastInsertId() const;
    const std::string& error() const { return mError; }

    // A transaction starts with no failure noted.
    bool begin() {
        mFailure.clear();
        return exec("BEGIN IMMEDIATE");
    }
    bool commit() { return exec("COMMIT"); }
    void rollback() {
        exec("ROLLBACK");
        mFailure.clear();
    }

    // What the first statement that failed since begin() said; "" while
    // none did. Callers of the world go on after a failed statement, so the
    // transaction's owner looks here before it commits, and rolls back.
    // Until then no further statement runs.
    const std::string& failure() const { return mFailure; }
    void noteFailure(const std::string& what) {
        if (mFailure.empty()) mFailure = what.empty() ? "unknown error" : what;
    }

private:
    sqlite3* mDb = nullptr;
    // Keyed by the SQL's text, not its address: two texts at one address
    // (a temporary's buffer used again) are two statements. The transparent
    // comparison finds a statement without copying the text.
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> mStatements;
    std::string mError;
    std::string mFailure;
    bool mHoldsLocks = false;
};

}  // namespace DevServer
