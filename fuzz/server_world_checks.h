// fuzz/server_world_checks.h
// The fuzzed server's world file seen from beside the service: its rules
// (tests/support/world_rules.h) read on a connection of its own, its data
// as text to compare before and after a request, and a copy of the seeded
// world taken once and put back after each input, so every input starts
// from the same world without seeding it again.
// One fuzzing thread per process; the service must be between requests
// whenever these run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/database.h"
#include "tests/support/world_rules.h"

namespace ServerFuzz {

// The world's data as text: every row of every table, table by table and
// row by row in order, so two dumps are equal exactly when the data is.
// When each session was last used is left out: a refused request still
// notes that its player is playing, and its key's use.
class WorldDump {
public:
    bool open(DevServer::Database& db) {
        mDb = &db;
        std::vector<std::string> queries;
        DevServer::Statement& tables = db.prepare(
            "SELECT m.name, group_concat('quote(\"' || p.name || '\")', ' || ''|'' || ') "
            "FROM main.sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' "
            "AND NOT (m.name = 'sessions' AND p.name = 'used') "
            "GROUP BY m.name ORDER BY m.name");
        while (tables.step()) {
            const std::string name = tables.text(0);
            const std::string where = name == "meta" ? " WHERE key NOT LIKE 'session_used_%'" : "";
            queries.push_back("SELECT '" + name + ": ' || " + tables.text(1) + " AS line FROM main.\"" + name +
                              "\"" + where + " ORDER BY line");
        }
        tables.reset();
        // Set once: each query is prepared once and kept.
        mQueries = std::move(queries);
        return !mQueries.empty();
    }

    std::string take() {
        std::string out;
        for (const std::string& sql : mQueries) {
            DevServer::Statement& rows = mDb->prepare(sql.c_str());
            while (rows.step()) out += rows.text(0) + "\n";
            rows.reset();
        }
        return out;
    }

    // The first line where `a` and `b` part; "" when they are equal.
    static std::string firstDifference(const std::string& a, const std::string& b) {
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        if (at == a.size() && at == b.size()) return std::string();
        const std::size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t begin = from == std::string::npos || at == 0 ? 0 : from + 1;
        const auto lineOf = [begin](const std::string& s) {
            const std::size_t end = s.find('\n', begin);
            return begin >= s.size() ? std::string("(nothing)") : s.substr(begin, end - begin);
        };
        return "was \"" + lineOf(a) + "\", now \"" + lineOf(b) + "\"";
    }

private:
    DevServer::Database* mDb = nullptr;
    std::vector<std::string> mQueries;
};

// The data of the world in a file, read on a connection of its own.
class WorldFileData {
public:
    bool open(const std::string& path) { return mDb.open(path) && mDump.open(mDb); }
    std::string take() { return mDump.take(); }

private:
    DevServer::Database mDb;
    WorldDump mDump;
};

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
        ok = ok && mBefore.open(path);
        if (!ok || tables.empty() || !mDump.open(mDb) || !mBeforeDump.open(mBefore)) {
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

    // Keeps the world's data as it is now on a connection of its own, in a
    // read transaction that goes on seeing it while the service writes.
    bool holdBefore() {
        mHeldAt = version();
        if (!mBefore.exec("BEGIN")) return false;
        DevServer::Statement& pin = mBefore.prepare("SELECT COUNT(*) FROM meta");
        const bool pinned = pin.step();
        pin.reset();
        return pinned;
    }
    // Ends the hold; with `compare`, the first difference between the data
    // held and the data now ("" when none). Read only when the service
    // wrote since: a refusal mostly writes nothing.
    std::string releaseBefore(bool compare) {
        std::string kept;
        if (compare && version() != mHeldAt) kept = WorldDump::firstDifference(mBeforeDump.take(), mDump.take());
        mBefore.exec("COMMIT");
        return kept;
    }

    // "what: row" of the first broken rule; "" when the world keeps them all.
    std::string firstBreak() { return TestSupport::firstWorldBreak(mDb); }

    // The player whose live session `key` opens at the real time `nowMs`; 0 for none.
    uint64_t sessionPlayer(const std::string& key, int64_t nowMs) {
        if (key.empty()) return 0;
        DevServer::Statement& s = mDb.prepare("SELECT player, used FROM sessions WHERE key_hash = ?");
        s.bind(1, DevServer::World::sessionKeyHash(key));
        uint64_t id = 0;
        if (s.step() && DevServer::World::sessionLive(s.integer(1), nowMs)) id = static_cast<uint64_t>(s.integer(0));
        s.reset();
        return id;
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
    WorldDump mDump;
    DevServer::Database mBefore;  // holds the data a request started from
    WorldDump mBeforeDump;
    int64_t mHeldAt = -1;
    std::vector<std::string> mRestore;  // prepared once each; kept for the statement cache's keys
    int64_t mSeen = -1, mTaken = -1;
};

}  // namespace ServerFuzz
