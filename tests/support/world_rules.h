// tests/support/world_rules.h
// The rules a development-server world keeps whatever requests it was
// sent, read with SQL from its file: counts whole and unwrapped, grass
// within the pen, animals on their farm's lands, levels as the experience
// says, asks to be friends between two accounts, ... For the tests of the
// service and the fuzzing of its requests.
// Reads only; any thread with a connection of its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "protocol/goods_types.h"
#include "server/storage/database.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace TestSupport {

// Stored counts are uint32 values in the model: anything above this came
// from a wrap-around (an underflow lands just below 2^32).
constexpr int64_t kCountLimit = 2147483647;

// A rule the world keeps: the query lists, as text, each row that breaks
// it. ?1 is kCountLimit, ?2 the trough's limit.
struct WorldRule {
    // Phrased as what holds, since firstWorldBreak puts it before the row that breaks it.
    const char* what;
    // Its first column must be a non-empty text: firstWorldBreak reads only that column and takes
    // an empty string for a kept rule.
    const char* sql;
};

// The list is built on the first call and shared afterwards. Its order decides which break is
// reported when a world has several.
inline const std::vector<WorldRule>& worldRules() {
    // MIN and MAX over several columns test them all in one comparison. A count of 3 lowered by 5
    // in uint32 becomes 4294967294, which is above ?1 and so is listed, while a negative one is
    // caught by MIN. In the animals rule the growth check, total above 0 and age no more than
    // total, applies only to rows whose land is 2.
    static const std::vector<WorldRule> rules = {
        {"a player's counts stay whole and unwrapped",
         "SELECT 'player ' || id || ': level ' || level || ', experience ' || experience || ', money ' || money || "
         "', coins ' || coins || ', head ' || head || ', good ' || good || ', evil ' || evil FROM players "
         "WHERE MIN(level, experience, money, coins, head, good, evil) < 0 "
         "OR MAX(level, experience, money, coins, head, good, evil) > ?1"},
        {"a session is a player's, kept only as its key's hash",
         "SELECT 'session of ' || player || ': ' || key_hash FROM sessions WHERE length(key_hash) <> 64 "
         "OR key_hash GLOB '*[^0-9a-f]*' OR player NOT IN (SELECT id FROM players)"},
        {"grass stays within the pen's capacity",
         "SELECT 'pen of ' || owner || ': grass ' || grass || ' of ' || capacity || ', level ' || level FROM pens "
         "WHERE grass < 0 OR capacity < 0 OR grass > capacity OR level < 1"},
        {"an animal's land, growth and marks are in range",
         "SELECT 'animal ' || owner || '/' || id || ': land ' || land || ', age ' || age || ' of ' || total || "
         "', ill ' || ill || ', hungry ' || hungry || ', last meal ' || last_meal FROM animals "
         "WHERE land NOT IN (1, 2) OR ill NOT IN (0, 1) OR hungry NOT IN (0, 1) "
         "OR MIN(id, age, total, last_meal) < 0 OR MAX(id, age, total) > ?1 "
         "OR (land = 2 AND (total <= 0 OR age > total))"},
        {"props are carried only by animals on their lands",
         "SELECT 'prop ' || goods || ' of kind ' || kind || ' on ' || owner || '/' || animal FROM animal_props p "
         "WHERE NOT EXISTS (SELECT 1 FROM animals a WHERE a.owner = p.owner AND a.id = p.animal AND a.land = 2)"},
        {"a trough holds at most its limit",
         "SELECT 'trough of ' || owner || ': ' || count || ' of ' || goods FROM products WHERE count < 0 OR count > ?2"},
        {"held goods are counted from one up, unwrapped",
         "SELECT 'held by ' || owner || ' in place ' || place || ': ' || count || ' of ' || goods FROM holdings "
         "WHERE count <= 0 OR count > ?1 OR place NOT IN (0, 1)"},
        {"an ask to be friends joins two players of two accounts",
         "SELECT 'ask of ' || player || ' to ' || friend FROM friends f WHERE player = friend "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = f.player) "
         "OR NOT EXISTS (SELECT 1 FROM players WHERE id = f.friend) "
         "OR EXISTS (SELECT 1 FROM players p WHERE (p.id = f.player AND p.twin = f.friend) "
         "OR (p.id = f.friend AND p.twin = f.player))"},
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
// levels, goods held and in troughs, theme places); "" when none does.
inline std::string catalogueBreak(DevServer::Database& db) {
    using namespace DemoCatalog;
    // Filled by the pens query and read by the animals query, so the pens must be gone through
    // first.
    std::map<uint64_t, uint32_t> lands;  // by farm
    uint32_t mostLands = 0;
    // The largest number of lands that any grade of the catalogue grants, the upper bound for
    // every stored pen.
    for (const PenGrade& g : penGrades()) mostLands = g.lands > mostLands ? g.lands : mostLands;
    DevServer::Statement& pens = db.prepare("SELECT owner, level FROM pens");
    // Doubles as the stop flag: each loop tests it before it steps, so the first break ends its
    // own loop, keeps the later ones from reading a row and is returned unchanged.
    std::string broken;
    while (broken.empty() && pens.step()) {
        // Only the level is taken from the row. Pen::lands() then gives the number of lands by the
        // model's own rule, not by a copy of it kept here.
        DevServer::Pen pen;
        pen.level = static_cast<uint32_t>(pens.integer(1));
        lands[static_cast<uint64_t>(pens.integer(0))] = pen.lands();
        if (pen.lands() > mostLands)
            broken = "pen of " + std::to_string(pens.integer(0)) + " has " + std::to_string(pen.lands()) + " lands";
    }
    // The statement is held by reference and outlives this function, so it is reset even when the
    // loop stopped part way through its rows.
    pens.reset();
    DevServer::Statement& animals = db.prepare("SELECT owner, id, land, type FROM animals");
    while (broken.empty() && animals.step()) {
        // SQL integers are signed while the model's ids are uint64; the cast back gives the same
        // key that the pens loop stored.
        const uint64_t owner = static_cast<uint64_t>(animals.integer(0));
        const int64_t id = animals.integer(1);
        // Null when the catalogue has no goods of that number, which is a break only on a land
        // that holds an animal.
        const Goods* kind = findGoods(static_cast<uint32_t>(animals.integer(3)));
        // A farm without a pen row has the first grade's (World::pen).
        const auto farm = lands.find(owner);
        const uint32_t count = farm == lands.end() ? DevServer::Pen().lands() : farm->second;
        // The kind is judged only when this is true; on any other land the type column may hold
        // anything.
        const bool held = animals.integer(2) == DevServer::kLandHoldsAnimal;
        // Ids number the lands from 1. On a farm of 6 lands, id 6 passes and id 7 is a break
        // whatever its land holds.
        if (id < 1 || id > count || (held && (!kind || kind->goodsType != kGoodsAnimal)))
            broken = "animal " + std::to_string(owner) + "/" + std::to_string(id) + " of kind " +
                     std::to_string(animals.integer(3)) + " on a farm of " + std::to_string(count) + " lands";
    }
    animals.reset();
    DevServer::Statement& players = db.prepare("SELECT id, level, experience FROM players");
    while (broken.empty() && players.step()) {
        const uint32_t experience = static_cast<uint32_t>(players.integer(2));
        // The level must be exactly what levelFor gives for the stored experience, so one too high
        // and one too low are both breaks.
        if (players.integer(1) != DevServer::levelFor(experience))
            broken = "player " + std::to_string(players.integer(0)) + " at level " + std::to_string(players.integer(1)) +
                     " with experience " + std::to_string(experience);
    }
    players.reset();
    // The third column tells the two sources apart, 0 for holdings and 1 for troughs, so that one
    // loop can check both.
    DevServer::Statement& kept = db.prepare(
        "SELECT 'held by ' || owner, goods, 0 FROM holdings UNION ALL SELECT 'in the trough of ' || owner, goods, 1 "
        "FROM products");
    while (broken.empty() && kept.step()) {
        const Goods* g = findGoods(static_cast<uint32_t>(kept.integer(1)));
        // Held goods need only be known to the catalogue; those in a trough must also be of type
        // kGoodsLookumProduct.
        if (!g || (kept.integer(2) != 0 && g->goodsType != kGoodsLookumProduct))
            broken = "goods " + std::to_string(kept.integer(1)) + " " + kept.text(0);
    }
    kept.reset();
    // Counts only the ornaments in use. A player may own several for one place: the first in use
    // brings the count to 1, and a second brings it to 2, which is the break.
    std::map<std::pair<uint64_t, int>, int> inUse;  // by farm and theme place
    DevServer::Statement& themes = db.prepare("SELECT owner, goods, used FROM themes");
    while (broken.empty() && themes.step()) {
        int place = 0;
        const uint64_t owner = static_cast<uint64_t>(themes.integer(0));
        // This lookup also fills in the place, so it has to succeed before the count below may use
        // that value.
        if (!findThemePart(static_cast<uint32_t>(themes.integer(1)), &place))
            broken = "theme goods " + std::to_string(themes.integer(1)) + " owned by " + std::to_string(owner);
        else if (themes.integer(2) != 0 && ++inUse[{owner, place}] > 1)
            broken = "two ornaments of theme place " + std::to_string(place) + " in use by " + std::to_string(owner);
    }
    themes.reset();
    return broken;
}

// "what: row" of the first broken rule; "" when the world keeps them all.
inline std::string firstWorldBreak(DevServer::Database& db) {
    // The SQL rules run first, in list order, and the first one broken ends the check; the
    // catalogue is consulted only when all of them hold.
    for (const WorldRule& rule : worldRules()) {
        DevServer::Statement& s = db.prepare(rule.sql);
        s.bind(1, kCountLimit).bind(2, DevServer::World::kTroughLimit);
        // One row is enough to name a break. Its text is copied into a string before the reset,
        // because the statement's row is gone after it.
        const std::string row = s.step() ? s.text(0) : std::string();
        // Comes before the return below, so that a broken rule does not leave its statement in the
        // middle of a read.
        s.reset();
        if (!row.empty()) return std::string(rule.what) + ": " + row;
    }
    const std::string row = catalogueBreak(db);
    // An empty row is passed on as it is, without the prefix, because callers read "" as a world
    // that keeps every rule.
    return row.empty() ? row : "the catalogue's farms, kinds, levels, goods and themes: " + row;
}

}  // namespace TestSupport
