// fuzz/server_world_checks.h
// The fuzzed server's world file seen from beside the service: its rules
// (tests/support/world_rules.h) read on a connection of its own, and a copy
// of the seeded world taken once and put back after each input, so every
// input starts from the same world without seeding it again.
// One fuzzing thread per process; the service must be between requests
// whenever these run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/database.h"
#include "tests/support/world_rules.h"

namespace ServerFuzz {

class WorldKeeper {
public:
    // Takes the copy of the world in `path` as it is now: each table's rows
    // into a table of an attached in-memory database. Rows go back the same
    // way, not as a copy of the file, which would make every connection
    // read the schema and prepare its statements afresh.
    bool open(const std::string& path, std::string* error) {
        std::vector<std::string> tables;
        bool ok = mDb.open(path) && mDb.exec("ATTACH DATABASE ':memory:' AS seed");
        if (ok) {
            DevServer::Statement& list = mDb.prepare("SELECT name FROM main.sqlite_master WHERE type = 'table'");
            while (list.step()) tables.push_back(list.text(0));
            list.reset();
        }
        for (std::size_t i = 0; ok && i < tables.size(); ++i) {
            const std::string table = "main.\"" + tables[i] + "\"", copy = "seed.t" + std::to_string(i);
            ok = mDb.exec(("CREATE TABLE " + copy + " AS SELECT * FROM " + table).c_str());
            mRestore.push_back("DELETE FROM " + table);
            mRestore.push_back("INSERT INTO " + table + " SELECT * FROM " + copy);
        }
        if (!ok || tables.empty()) {
            *error = "no copy of the world: " + mDb.error();
            return false;
        }
        mSeen = mTaken = version();
        return true;
    }

    // Whether the service wrote the world since the last call.
    bool changedSinceLook() {
        const int64_t now = version();
        const bool changed = now != mSeen;
        mSeen = now;
        return changed;
    }

    // Puts the copy back when the world was written since it was taken.
    bool restore() {
        if (version() == mTaken) return true;
        if (!mDb.begin()) return false;
        for (const std::string& sql : mRestore) mDb.prepare(sql.c_str()).run();
        if (!mDb.failure().empty() || !mDb.commit()) {
            mDb.rollback();
            return false;
        }
        // This connection's own commit leaves the version as it is.
        mSeen = mTaken = version();
        return true;
    }

    // "what: row" of the first broken rule; "" when the world keeps them all.
    std::string firstBreak() { return TestSupport::firstWorldBreak(mDb); }

    // Whether some player holds `session` now.
    bool sessionHeld(const std::string& session) {
        if (session.empty()) return false;
        DevServer::Statement& s = mDb.prepare("SELECT 1 FROM players WHERE session = ?");
        s.bind(1, session);
        const bool held = s.step();
        s.reset();
        return held;
    }

private:
    // Moved by the commits of other connections (the service's), not by this one's.
    int64_t version() {
        DevServer::Statement& s = mDb.prepare("PRAGMA data_version");
        const int64_t v = s.step() ? s.integer(0) : -1;
        s.reset();
        return v;
    }

    DevServer::Database mDb;
    std::vector<std::string> mRestore;  // prepared once each; kept for the statement cache's keys
    int64_t mSeen = -1, mTaken = -1;
};

}  // namespace ServerFuzz
