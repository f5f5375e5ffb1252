// fuzz/server_world_checks.h
// The fuzzed server's world file seen from beside the service: the rules a
// world must keep whatever requests it was sent, read with SQL on a
// connection of its own, and a copy of the seeded world taken once and put
// back after each input, so every input starts from the same world without
// seeding it again.
// One fuzzing thread per process; the service must be between requests
// whenever these run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "server/storage/database.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace ServerFuzz {

// Stored counts are uint32 values in the model: anything above this came
// from a wrap-around (an underflow lands just below 2^32).
constexpr int64_t kCountLimit = 2147483647;

// A rule the world keeps: the query lists, as text, each row that breaks
// it. ?1 is kCountLimit, ?2 the trough's limit.
struct WorldRule {
    const char* what;
    const char* sql;
};

inline const std::vector<WorldRule>& worldRules() {
    static const std::vector<WorldRule> rules = {
        {"a player's counts stay whole and unwrapped",
         "SELECT 'player ' || id || ': level ' || level || ', experience ' || experience || ', money ' || money || "
         "', coins ' || coins || ', head ' || head || ', good ' || good || ', evil ' || evil FROM players "
         "WHERE MIN(level, experience, money, coins, head, good, evil) < 0 "
         "OR MAX(level, experience, money, coins, head, good, evil) > ?1"},
        {"two players never share a session",
         "SELECT 'session ' || session || ' of ' || COUNT(*) || ' players' FROM players WHERE session <> '' "
         "GROUP BY session HAVING COUNT(*) > 1"},
        {"grass stays within the pen's capacity",
         "SELECT 'pen of ' || owner || ': grass ' || grass || ' of ' || capacity || ', level ' || level FROM pens "
         "WHERE grass < 0 OR capacity < 0 OR grass > capacity OR level < 1"},
        {"an animal's land, growth and marks are in range",
         "SELECT 'animal ' || owner || '/' || id || ': land ' || land || ', age ' || age || ' of ' || total || "
         "', food ' || food || ', ill ' || ill || ', hungry ' || hungry FROM animals "
         "WHERE land NOT IN (1, 2) OR ill NOT IN (0, 1) OR hungry NOT IN (0, 1) "
         "OR MIN(id, age, total, food, last_meal) < 0 OR MAX(id, age, total, food, last_meal) > ?1 "
         "OR (land = 2 AND (total <= 0 OR age > total))"},
        {"props are carried only by animals on their lands",
         "SELECT 'prop ' || goods || ' of kind ' || kind || ' on ' || owner || '/' || animal FROM animal_props p "
         "WHERE NOT EXISTS (SELECT 1 FROM animals a WHERE a.owner = p.owner AND a.id = p.animal AND a.land = 2)"},
        {"a trough holds at most its limit",
         "SELECT 'trough of ' || owner || ': ' || count || ' of ' || goods FROM products WHERE count < 0 OR count > ?2"},
        {"held goods are counted from one up, unwrapped",
         "SELECT 'held by ' || owner || ' in place ' || place || ': ' || count || ' of ' || goods FROM holdings "
         "WHERE count <= 0 OR count > ?1 OR place NOT IN (0, 1)"},
        {"friendship joins two players both ways",
         "SELECT 'friends ' || player || ' and ' || friend FROM friends f WHERE player = friend "
         "OR NOT EXISTS (SELECT 1 FROM friends r WHERE r.player = f.friend AND r.friend = f.player) "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = f.player) "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = f.friend)"},
        {"messages and presents pass between players",
         "SELECT 'message ' || id || ' from ' || sender || ' to ' || receiver FROM messages m "
         "WHERE NOT EXISTS (SELECT 1 FROM players WHERE id = m.sender) "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = m.receiver) "
         "UNION ALL SELECT 'present ' || id || ': ' || count || ' of ' || goods || ' from ' || sender || ' to ' || "
         "receiver FROM presents p WHERE count < 0 OR count > ?1 OR opened NOT IN (0, 1) "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = p.sender) "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = p.receiver)"},
        {"logs, harvests and purchases count unwrapped",
         "SELECT 'log ' || id || ' of ' || owner || ': ' || count || ' of ' || goods FROM farm_log l "
         "WHERE MIN(count, goods) < 0 OR MAX(count, goods) > ?1 OR NOT EXISTS (SELECT 1 FROM players WHERE id = l.owner) "
         "UNION ALL SELECT 'harvest of ' || owner || ': ' || reaped || ' reaped, ' || stolen || ' stolen of ' || goods "
         "FROM harvests WHERE MIN(reaped, stolen) < 0 OR MAX(reaped, stolen) > ?1 "
         "UNION ALL SELECT 'purchase ' || id || ': ' || count || ' for ' || cost FROM purchases "
         "WHERE MIN(count, cost) < 0 OR MAX(count, cost) > ?1"},
    };
    return rules;
}

// The first row that breaks a rule of the catalogue's (animal kinds, lands,
// theme places); "" when none does.
inline std::string catalogueBreak(DevServer::Database& db) {
    using namespace DemoCatalog;
    std::map<uint64_t, uint32_t> lands;  // by farm
    uint32_t mostLands = 0;
    for (const PenGrade& g : penGrades()) mostLands = g.lands > mostLands ? g.lands : mostLands;
    DevServer::Statement& pens = db.prepare("SELECT owner, level FROM pens");
    std::string broken;
    while (broken.empty() && pens.step()) {
        DevServer::Pen pen;
        pen.level = static_cast<uint32_t>(pens.integer(1));
        lands[static_cast<uint64_t>(pens.integer(0))] = pen.lands();
        if (pen.lands() > mostLands)
            broken = "pen of " + std::to_string(pens.integer(0)) + " has " + std::to_string(pen.lands()) + " lands";
    }
    pens.reset();
    DevServer::Statement& animals = db.prepare("SELECT owner, id, land, type FROM animals");
    while (broken.empty() && animals.step()) {
        const uint64_t owner = static_cast<uint64_t>(animals.integer(0));
        const int64_t id = animals.integer(1);
        const Goods* kind = findGoods(static_cast<uint32_t>(animals.integer(3)));
        // A farm without a pen row has the first grade's (World::pen).
        const auto farm = lands.find(owner);
        const uint32_t count = farm == lands.end() ? DevServer::Pen().lands() : farm->second;
        const bool held = animals.integer(2) == DevServer::kLandHoldsAnimal;
        if (id < 1 || id > count || (held && (!kind || kind->goodsType != kGoodsAnimal)))
            broken = "animal " + std::to_string(owner) + "/" + std::to_string(id) + " of kind " +
                     std::to_string(animals.integer(3)) + " on a farm of " + std::to_string(count) + " lands";
    }
    animals.reset();
    std::map<std::pair<uint64_t, int>, int> inUse;  // by farm and theme place
    DevServer::Statement& themes = db.prepare("SELECT owner, goods, used FROM themes");
    while (broken.empty() && themes.step()) {
        int place = 0;
        const uint64_t owner = static_cast<uint64_t>(themes.integer(0));
        if (!findThemePart(static_cast<uint32_t>(themes.integer(1)), &place))
            broken = "theme goods " + std::to_string(themes.integer(1)) + " owned by " + std::to_string(owner);
        else if (themes.integer(2) != 0 && ++inUse[{owner, place}] > 1)
            broken = "two ornaments of theme place " + std::to_string(place) + " in use by " + std::to_string(owner);
    }
    themes.reset();
    return broken;
}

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
    std::string firstBreak() {
        for (const WorldRule& rule : worldRules()) {
            DevServer::Statement& s = mDb.prepare(rule.sql);
            s.bind(1, kCountLimit).bind(2, DevServer::World::kTroughLimit);
            const std::string row = s.step() ? s.text(0) : std::string();
            s.reset();
            if (!row.empty()) return std::string(rule.what) + ": " + row;
        }
        const std::string row = catalogueBreak(mDb);
        return row.empty() ? row : "the catalogue's farms, kinds and themes: " + row;
    }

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
