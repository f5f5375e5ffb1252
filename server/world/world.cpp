// server/world/world.cpp
#include "server/world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>

#include "server/storage/schema.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

// Keeps the low 32 bits of a column's value: what was stored from a uint32_t comes back unchanged,
// while -1 would read as 4294967295.
uint32_t u32(int64_t value) { return static_cast<uint32_t>(value); }

// SQLite's row ids are signed: no row lies past this one.
constexpr uint64_t kLastRowId = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

}  // namespace

// The rows must rise by leaveAt and the table must not be empty. Experience equal to leaveAt has
// left the row: with 100 there, 99 stays and 100 goes on to the next.
uint32_t levelFor(uint32_t experience) {
    // The first level the experience has not left, as the game reads the
    // table; past its last row the level stays there.
    for (const Level& row : levels())
        if (experience < row.leaveAt) return row.level;
    return levels().back().level;
}

uint32_t Pen::lands() const {
    // Level 1 is the first grade; each upgrade reaches the next grade row.
    const std::vector<PenGrade>& grades = penGrades();
    // Level 1 has no grade row, and leaving here first also keeps the unsigned level - 2 below
    // from wrapping. Level 2 then reads row 0, level 3 row 1, and a level past the table keeps its
    // last row.
    if (level <= 1 || grades.empty()) return kStartLands;
    return grades[std::min<std::size_t>(level - 2, grades.size() - 1)].lands;
}

// The fallback stands for a key never set; a stored 0 is returned as 0. The value is taken before
// reset(), which ends the row.
int64_t World::meta(const std::string& key, int64_t fallback) {
    Statement& s = mDb.prepare("SELECT value FROM meta WHERE key = ?");
    s.bind(1, key);
    const int64_t value = s.step() ? s.integer(0) : fallback;
    s.reset();
    return value;
}

void World::setMeta(const std::string& key, int64_t value) {
    // A value set again as it was writes nothing (the session's use, noted
    // at every request).
    mDb.prepare("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value "
                "WHERE value IS NOT excluded.value")
        .bind(1, key)
        .bind(2, value)
        .run();
}

std::vector<Player> World::actingFriends(uint64_t owner) {
    // Players act on the farms someone plays; a player someone logs in as
    // acts only when that person does.
    std::vector<uint64_t> friends = friendsOf(owner);
    friends.erase(std::remove_if(friends.begin(), friends.end(), [this](uint64_t id) { return played(id); }),
                  friends.end());
    std::vector<Player> acting;
    // A friend whose id has no player row is left out, so the list may be shorter than friendsOf
    // gives.
    for (uint64_t id : friends)
        if (std::optional<Player> p = player(id)) acting.push_back(*p);
    return acting;
}

// The trough, pen and herd change in `farm` alone, so the caller has to save them; logs, messages,
// presents and the friend's own holdings are written here at once.
void World::friendsAct(uint64_t owner, const std::vector<Player>& friends, FarmState& farm, uint64_t at) {
    // The friends take turns with the clock's acts, the first at
    // kFriendActionSeconds.
    const uint64_t turn = at / kFriendActionSeconds - 1;
    // Without friends the modulo below would divide by zero.
    if (friends.empty()) return;
    const Player* const buddy = &friends[static_cast<std::size_t>(turn % friends.size())];
    switch (turn % 5) {
    case 0:
        addLog(owner, buddy->id, LogKind::Visit, 0, 0, buddy->nickname + "来农场逛了逛");
        break;
    case 1: {
        // Takes one product from the trough when there is one.
        for (Held& h : farm.trough) {
            // A product used up keeps its row with a count of 0, and taking one from it would wrap
            // the unsigned count.
            if (h.count == 0) continue;
            --h.count;
            changeHeld(buddy->id, Place::Storehouse, h.goods, 1);
            addHarvest(buddy->id, h.goods, 0, 1);
            addLog(owner, buddy->id, LogKind::Steal, h.goods, 1, buddy->nickname + "偷走了产品");
            break;
        }
        break;
    }
    case 2: {
        Pen& p = farm.pen;
        // Grass stops at the capacity: 98 of 100 becomes 100, not 103. This must come before
        // feedHerd, which is given the pen with the new grass in it.
        p.grass = p.grass + 5 > p.capacity ? p.capacity : p.grass + 5;
        // The hungry eat at once, as from grass a player adds.
        feedHerd(p, farm.herd, at);
        addLog(owner, buddy->id, LogKind::Feed, kGrassGoods, 5, buddy->nickname + "帮忙添了牧草");
        break;
    }
    case 3:
        addMessage(buddy->id, owner, "你的农场真漂亮！");
        addLog(owner, buddy->id, LogKind::Message, 0, 0, buddy->nickname + "给你留言了");
        break;
    default:
        addPresent(buddy->id, owner, kGrassGoods, 3, buddy->nickname + "送你三份牧草");
        break;
    }
}

// --- players --------------------------------------------------------------

namespace {

// readPlayer takes these columns by number, so a column added or moved here must be added or moved
// there as well.
constexpr const char* kPlayerColumns =
    "id, account, password_hash, nickname, level, experience, money, coins, head, pay_password_hash, phone, email, "
    "good, evil, twin, city";

// The statement must stand on a row. Ids pass through SQLite's signed integers and come back from
// the cast with the same bits.
Player readPlayer(Statement& s) {
    Player p;
    p.id = static_cast<uint64_t>(s.integer(0));
    p.account = s.text(1);
    p.passwordHash = s.text(2);
    p.nickname = s.text(3);
    p.level = u32(s.integer(4));
    p.experience = u32(s.integer(5));
    p.money = u32(s.integer(6));
    p.coins = u32(s.integer(7));
    p.head = u32(s.integer(8));
    p.payPasswordHash = s.text(9);
    p.phone = s.text(10);
    p.email = s.text(11);
    p.good = u32(s.integer(12));
    p.evil = u32(s.integer(13));
    p.twin = static_cast<uint64_t>(s.integer(14));
    p.city = s.text(15);
    return p;
}

// Takes a statement already bound, reads at most its first row and resets it whether or not there
// was one.
std::optional<Player> onePlayer(Statement& s) {
    std::optional<Player> found;
    if (s.step()) found = readPlayer(s);
    s.reset();
    return found;
}

}  // namespace

std::optional<Player> World::player(uint64_t id) {
    // Built once and kept, so the text passed to prepare stays in place for the whole run.
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?";
    Statement& s = mDb.prepare(sql.c_str());
    s.bind(1, static_cast<int64_t>(id));
    return onePlayer(s);
}

std::optional<Player> World::playerByAccount(const std::string& account) {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE account = ?";
    Statement& s = mDb.prepare(sql.c_str());
    s.bind(1, account);
    return onePlayer(s);
}

std::vector<Player> World::players() {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players ORDER BY id";
    Statement& s = mDb.prepare(sql.c_str());
    std::vector<Player> all;
    while (s.step()) all.push_back(readPlayer(s));
    s.reset();
    return all;
}

// Rows are handed over one at a time, so the table is not held in memory as players() does. `more`
// returns false to stop, and the reset is reached then too.
void World::eachPlayer(const std::function<bool(const Player&)>& more) {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players ORDER BY id";
    Statement& s = mDb.prepare(sql.c_str());
    while (s.step())
        if (!more(readPlayer(s))) break;
    s.reset();
}

void World::eachPlayerAfter(uint64_t after, const std::string& city,
                            const std::function<bool(const Player&)>& more) {
    static const std::string any =
        std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id > ?1 ORDER BY id";
    static const std::string ofCity =
        std::string("SELECT ") + kPlayerColumns + " FROM players WHERE city = ?2 AND id > ?1 ORDER BY id";
    Statement& s = mDb.prepare((city.empty() ? any : ofCity).c_str());
    // An `after` past the last row id would turn negative in the cast, and the listing would begin
    // again from the first player instead of being empty.
    s.bind(1, static_cast<int64_t>(std::min(after, kLastRowId)));
    // The text for any city has no second parameter, so the city is bound only to the other one.
    if (!city.empty()) s.bind(2, city);
    while (s.step())
        if (!more(readPlayer(s))) break;
    s.reset();
}

void World::eachPlayerHolding(const std::string& key, const std::function<bool(const Player&)>& more,
                              std::size_t rowsRead) {
    // Every name holds the empty key.
    if (key.empty()) {
        std::size_t read = 0;
        // The count goes up before `more` is asked: with rowsRead 2 the third player stops the
        // walk without being handed over.
        return eachPlayer([&](const Player& p) { return ++read <= rowsRead && more(p); });
    }
    // The players holding the key are among those holding each of its
    // pieces: a key of up to three bytes is a piece itself, a longer one is
    // looked for among the holders of its rarest 3-byte piece. None holds
    // a piece no name has.
    std::string rarest = key;
    if (key.size() > 3) {
        // -1 means that no piece has been counted yet. For "abcd" the pieces are "abc" and "bcd";
        // with 40 and 3 holders "bcd" is kept. A piece with no holders ends the search, as nothing
        // can be rarer.
        int64_t fewest = -1;
        for (std::size_t i = 0; i + 3 <= key.size() && fewest != 0; ++i) {
            // Pieces are cut by bytes and may split a character, which is why the queries compare
            // blobs and not text.
            const std::string piece = key.substr(i, 3);
            Statement& c = mDb.prepare("SELECT players FROM name_gram_counts WHERE gram = CAST(? AS BLOB)");
            c.bind(1, piece);
            const int64_t holders = c.step() ? c.integer(0) : 0;
            c.reset();
            if (fewest < 0 || holders < fewest) {
                fewest = holders;
                rarest = piece;
            }
        }
    }
    // The player whose id the key is, in its place among the others.
    static const std::string byId = std::string("SELECT ") + kPlayerColumns +
                                    " FROM players WHERE id = CAST(?1 AS INTEGER) AND CAST(id AS TEXT) = ?1";
    // The second condition wants the id written exactly as the key: "7x" and "007" both cast to 7,
    // but neither equals the text "7".
    std::optional<Player> numbered = onePlayer(mDb.prepare(byId.c_str()).bind(1, key));
    // Whatever the key, the first `rowsRead` holders of its rarest piece are
    // all that is read: a key whose pieces every name holds is answered
    // with what those rows found, so no key reads every account.
    static const std::string holding = std::string("SELECT ") + kPlayerColumns +
                                       " FROM (SELECT player FROM name_grams WHERE gram = CAST(?1 AS BLOB) "
                                       "ORDER BY player LIMIT ?3) g JOIN players ON id = g.player "
                                       "WHERE instr(CAST(nickname AS BLOB), CAST(?2 AS BLOB)) > 0 "
                                       "OR instr(CAST(account AS BLOB), CAST(?2 AS BLOB)) > 0 ORDER BY g.player";
    // The two uses of the key differ: the rarest piece picks the rows to read, and the whole key
    // must then be found in the nickname or the account, since holding a piece does not prove
    // holding the key.
    Statement& s = mDb.prepare(holding.c_str());
    s.bind(1, rarest).bind(2, key).bind(3, static_cast<int64_t>(rowsRead));
    bool going = true;
    while (going && s.step()) {
        const Player p = readPlayer(s);
        // Both sources go by id, so this is a merge. With player 5 numbered and rows 3 and 9, 5 is
        // handed over before 9; if the rows hold 5 themselves, the numbered copy is dropped and 5
        // comes once.
        if (numbered && numbered->id <= p.id) {
            if (numbered->id < p.id) going = more(*numbered);
            numbered.reset();
        }
        // `more` may just have refused the numbered player, and must not be called again after
        // that.
        if (going) going = more(p);
    }
    s.reset();
    // Reached when the numbered player's id lies past all rows read, or there were none.
    if (going && numbered) more(*numbered);
}

std::vector<uint64_t> World::playersAt(Address address, const std::string& text) {
    Statement& s = mDb.prepare(address == Address::Email ? "SELECT id FROM players WHERE email = ? ORDER BY id"
                                                         : "SELECT id FROM players WHERE phone = ? ORDER BY id");
    s.bind(1, text);
    std::vector<uint64_t> ids;
    while (s.step()) ids.push_back(static_cast<uint64_t>(s.integer(0)));
    s.reset();
    return ids;
}

// The herd tables' triggers count the animals on land 2.
static_assert(kLandHoldsAnimal == 2, "the schema's herd triggers name the land that holds an animal");

std::map<uint32_t, uint32_t> World::animalsByKind() {
    // Only a demo friend's farm changes its herd as it catches up: the rest
    // hold the same animals however far behind the clock they are.
    for (uint64_t id : DemoCatalog::kFriendIds) touch(id);
    std::map<uint32_t, uint32_t> totals;
    // Read only after the touches above, or the totals would miss what the friends' farms changed
    // while catching up.
    Statement& s = mDb.prepare("SELECT type, animals FROM kind_totals");
    while (s.step()) totals[u32(s.integer(0))] = u32(s.integer(1));
    s.reset();
    return totals;
}

// The limit sits inside the counted query, so counting stops at `most`: with 250 matching rows and
// a `most` of 100 the answer is 100, to be read as "at least 100".
uint32_t World::farmsWithMore(uint32_t type, uint32_t animals, uint32_t most) {
    for (uint64_t id : DemoCatalog::kFriendIds) touch(id);
    Statement& s = mDb.prepare(
        "SELECT COUNT(*) FROM (SELECT 1 FROM herds WHERE type = ? AND animals > ? LIMIT ?)");
    s.bind(1, type).bind(2, animals).bind(3, most);
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return count;
}

bool World::addressPlays(const std::string& address) {
    // Each half looks in one column and the limit ends the search at the first hit, so a player
    // found by both is no matter.
    Statement& s = mDb.prepare("SELECT 1 FROM players WHERE email = ?1 UNION ALL "
                               "SELECT 1 FROM players WHERE phone = ?1 LIMIT 1");
    s.bind(1, address);
    const bool found = s.step();
    s.reset();
    return found;
}

// Equal counts go by the lower id, the same order deedsPlace counts by; change one and the list
// and the places no longer agree.
std::vector<Player> World::mostDeeds(Deeds deeds, uint32_t limit) {
    static const std::string good =
        std::string("SELECT ") + kPlayerColumns + " FROM players ORDER BY good DESC, id LIMIT ?";
    static const std::string evil =
        std::string("SELECT ") + kPlayerColumns + " FROM players ORDER BY evil DESC, id LIMIT ?";
    Statement& s = mDb.prepare((deeds == Deeds::Good ? good : evil).c_str());
    s.bind(1, static_cast<int64_t>(limit));
    std::vector<Player> most;
    while (s.step()) most.push_back(readPlayer(s));
    s.reset();
    return most;
}

// Places start at 1, and equal counts are parted by id. With three players above, and two of the
// same count with lower ids, the place is 3 + 2 + 1 = 6. The count is taken from `p`, so it should
// be as saved.
uint32_t World::deedsPlace(Deeds deeds, const Player& p) {
    // Two counts over the index, each a range of it.
    Statement& s = mDb.prepare(
        deeds == Deeds::Good
            ? "SELECT (SELECT COUNT(*) FROM players WHERE good > ?1) + "
              "(SELECT COUNT(*) FROM players WHERE good = ?1 AND id < ?2)"
            : "SELECT (SELECT COUNT(*) FROM players WHERE evil > ?1) + "
              "(SELECT COUNT(*) FROM players WHERE evil = ?1 AND id < ?2)");
    s.bind(1, deeds == Deeds::Good ? p.good : p.evil).bind(2, static_cast<int64_t>(p.id));
    const uint32_t before = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return before + 1;
}

// Writes every column from `p`, so a copy read before some other change puts the old values back:
// read the player, change it and save it without another save between. The update keeps the row in
// place, where a replace would delete and insert it.
void World::savePlayer(const Player& p) {
    mDb.prepare("INSERT INTO players(id, account, password_hash, nickname, level, experience, money, coins, head, "
                "pay_password_hash, phone, email, good, evil, twin, city) VALUES(?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET account = excluded.account, "
                "password_hash = excluded.password_hash, "
                "nickname = excluded.nickname, level = excluded.level, experience = excluded.experience, "
                "money = excluded.money, coins = excluded.coins, head = excluded.head, "
                "pay_password_hash = excluded.pay_password_hash, phone = excluded.phone, "
                "email = excluded.email, good = excluded.good, evil = excluded.evil, twin = excluded.twin, "
                "city = excluded.city")
        .bind(1, static_cast<int64_t>(p.id))
        .bind(2, p.account)
        .bind(3, p.passwordHash)
        .bind(4, p.nickname)
        .bind(5, p.level)
        .bind(6, p.experience)
        .bind(7, p.money)
        .bind(8, p.coins)
        .bind(9, p.head)
        .bind(10, p.payPasswordHash)
        .bind(11, p.phone)
        .bind(12, p.email)
        .bind(13, p.good)
        .bind(14, p.evil)
        .bind(15, static_cast<int64_t>(p.twin))
        .bind(16, p.city)
        .run();
}

// Changes `p` alone; the caller saves it. The level is worked out afresh from the total, so one
// large gain can pass several levels.
void World::gainExperience(Player& p, uint32_t amount) {
    p.experience += amount;
    p.level = levelFor(p.experience);
}

// A player is played when it has a password itself or is the twin of one who has. Id 0 is refused
// first, since the second half would otherwise match any player with a password whose twin is 0.
bool World::played(uint64_t id) {
    if (id == 0) return false;
    Statement& s = mDb.prepare(
        "SELECT 1 FROM players WHERE id = ?1 AND password_hash <> '' UNION ALL "
        "SELECT 1 FROM players WHERE twin = ?1 AND password_hash <> '' LIMIT 1");
    s.bind(1, static_cast<int64_t>(id));
    const bool found = s.step();
    s.reset();
    return found;
}

// Player 17 and kind 3 use the keys "batch_3_17_friends" and "batch_3_17_after". Marks never set
// read as 0, and a negative value is raised to 0 before the cast could make it huge.
World::BatchMark World::batchMark(uint64_t id, uint32_t kind) {
    const std::string key = "batch_" + std::to_string(kind) + "_" + std::to_string(id);
    BatchMark mark;
    mark.friendsShown = u32(std::max<int64_t>(0, meta(key + "_friends", 0)));
    mark.lastOther = static_cast<uint64_t>(std::max<int64_t>(0, meta(key + "_after", 0)));
    return mark;
}

// The key must be built just as in batchMark, or the mark is written where it is never read.
void World::setBatchMark(uint64_t id, uint32_t kind, const BatchMark& mark) {
    const std::string key = "batch_" + std::to_string(kind) + "_" + std::to_string(id);
    setMeta(key + "_friends", mark.friendsShown);
    setMeta(key + "_after", static_cast<int64_t>(mark.lastOther));
}

namespace {

// The first column of every row, as ids.
std::vector<uint64_t> idColumn(Statement& s) {
    std::vector<uint64_t> all;
    while (s.step()) all.push_back(static_cast<uint64_t>(s.integer(0)));
    s.reset();
    return all;
}

}  // namespace

// A row in friends is one player's ask, and two players are friends when both rows exist; the join
// keeps the asks that were answered. SQLite takes a negative limit as no limit.
std::vector<uint64_t> World::friendsOf(uint64_t id, int64_t limit) {
    Statement& s = mDb.prepare("SELECT f.friend FROM friends f JOIN friends back "
                               "ON back.player = f.friend AND back.friend = f.player "
                               "WHERE f.player = ? ORDER BY f.friend LIMIT ?");
    s.bind(1, static_cast<int64_t>(id)).bind(2, limit);
    return idColumn(s);
}

// No player is its own friend, whatever rows there are.
bool World::areFriends(uint64_t a, uint64_t b) { return a != b && hasAsked(a, b) && hasAsked(b, a); }

bool World::hasAsked(uint64_t from, uint64_t to) {
    Statement& s = mDb.prepare("SELECT 1 FROM friends WHERE player = ? AND friend = ?");
    s.bind(1, static_cast<int64_t>(from)).bind(2, static_cast<int64_t>(to));
    const bool found = s.step();
    s.reset();
    return found;
}

// Returns whether the two are friends now, that is, whether the other had asked before. A repeated
// ask changes nothing: the ignored insert keeps the old row, so it does not move to the front of
// askersOf either.
bool World::askFriend(uint64_t from, uint64_t to) {
    if (from == to) return false;
    mDb.prepare("INSERT OR IGNORE INTO friends(player, friend) VALUES(?, ?)")
        .bind(1, static_cast<int64_t>(from))
        .bind(2, static_cast<int64_t>(to))
        .run();
    return hasAsked(to, from);
}

// Lists the asks still without an answer; an ask leaves this list once the row going the other way
// exists. The plain ? is parameter 1, so the limit is ?2.
std::vector<uint64_t> World::askersOf(uint64_t id) {
    // The newest ask first.
    Statement& s = mDb.prepare("SELECT f.player FROM friends f WHERE f.friend = ? AND NOT EXISTS "
                               "(SELECT 1 FROM friends back WHERE back.player = f.friend AND back.friend = f.player) "
                               "ORDER BY f.rowid DESC LIMIT ?2");
    s.bind(1, static_cast<int64_t>(id)).bind(2, static_cast<int64_t>(Bounds::kListedAsks));
    return idColumn(s);
}

// The other side of askersOf: those this player asked who have not asked back. It is cut at the
// same bound, so use pendingAsksOf for the full number.
std::vector<uint64_t> World::askedBy(uint64_t id) {
    Statement& s = mDb.prepare("SELECT f.friend FROM friends f WHERE f.player = ? AND NOT EXISTS "
                               "(SELECT 1 FROM friends back WHERE back.player = f.friend AND back.friend = f.player) "
                               "ORDER BY f.rowid DESC LIMIT ?2");
    s.bind(1, static_cast<int64_t>(id)).bind(2, static_cast<int64_t>(Bounds::kListedAsks));
    return idColumn(s);
}

// Uses the same join as friendsOf but has no limit, so it may be more than the length of a list
// cut short there.
std::size_t World::friendCount(uint64_t id) {
    Statement& s = mDb.prepare("SELECT COUNT(*) FROM friends f JOIN friends back "
                               "ON back.player = f.friend AND back.friend = f.player WHERE f.player = ?");
    s.bind(1, static_cast<int64_t>(id));
    const std::size_t n = s.step() ? static_cast<std::size_t>(s.integer(0)) : 0;
    s.reset();
    return n;
}

// Two asks, one each way, make the friendship. Either may be there already, and for the same id
// twice nothing is written.
void World::makeFriends(uint64_t a, uint64_t b) {
    askFriend(a, b);
    askFriend(b, a);
}

// --- farms ------------------------------------------------------------------

std::vector<Animal> World::animals(uint64_t owner) {
    // Brings the farm up to date before reading. readAnimals, like readPen and readProducts, gives
    // the rows as they stand.
    touch(owner);
    return readAnimals(owner);
}

std::vector<Animal> World::readAnimals(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT id, land, type, age, total, ill, hungry, last_meal, name FROM animals "
                               "WHERE owner = ? ORDER BY id");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<Animal> all;
    while (s.step()) {
        Animal a;
        a.id = u32(s.integer(0));
        a.land = u32(s.integer(1));
        a.type = u32(s.integer(2));
        a.age = u32(s.integer(3));
        a.total = u32(s.integer(4));
        a.ill = s.integer(5) != 0;
        a.hungry = s.integer(6) != 0;
        a.lastMeal = static_cast<uint64_t>(s.integer(7));
        a.name = s.text(8);
        all.push_back(a);
    }
    s.reset();
    // Props come from a second query and are matched to the herd in memory, in order of kind; a
    // prop whose animal is not in the herd is passed over.
    Statement& props = mDb.prepare("SELECT animal, kind, goods FROM animal_props WHERE owner = ? ORDER BY animal, kind");
    props.bind(1, static_cast<int64_t>(owner));
    while (props.step()) {
        for (Animal& a : all)
            if (a.id == u32(props.integer(0))) a.props.push_back({u32(props.integer(1)), u32(props.integer(2))});
    }
    props.reset();
    return all;
}

// Reads the whole herd, with the touch that goes with it, so for several animals of one farm it is
// cheaper to call animals() once.
std::optional<Animal> World::animal(uint64_t owner, uint32_t id) {
    for (const Animal& a : animals(owner))
        if (a.id == id) return a;
    return std::nullopt;
}

// The animal's id is its key within the farm, so saving a new animal under a used id takes over
// that row. With `withProps` false the stored props stay, which suits a change of age or illness;
// a new animal on an old one's land needs true, or it inherits the old props.
void World::saveAnimal(uint64_t owner, const Animal& a, bool withProps) {
    touch(owner);
    mDb.prepare("INSERT INTO animals(owner, id, land, type, age, total, ill, hungry, last_meal, name) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(owner, id) DO UPDATE SET land = excluded.land, "
                "type = excluded.type, age = excluded.age, total = excluded.total, "
                "ill = excluded.ill, hungry = excluded.hungry, last_meal = excluded.last_meal, name = excluded.name")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, a.id)
        .bind(3, a.land)
        .bind(4, a.type)
        .bind(5, a.age)
        .bind(6, a.total)
        .bind(7, a.ill ? 1 : 0)
        .bind(8, a.hungry ? 1 : 0)
        .bind(9, static_cast<int64_t>(a.lastMeal))
        .bind(10, a.name)
        .run();
    markFarm(owner);
    if (!withProps) return;
    // The old props are deleted first, so one missing from a.props is gone afterwards and the
    // inserts meet no earlier rows.
    mDb.prepare("DELETE FROM animal_props WHERE owner = ? AND animal = ?")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, a.id)
        .run();
    for (const auto& prop : a.props)
        mDb.prepare("INSERT INTO animal_props(owner, animal, kind, goods) VALUES(?, ?, ?, ?)")
            .bind(1, static_cast<int64_t>(owner))
            .bind(2, a.id)
            .bind(3, prop.first)
            .bind(4, prop.second)
            .run();
}

Pen World::pen(uint64_t owner) {
    touch(owner);
    return readPen(owner);
}

Pen World::readPen(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT grass, capacity, level FROM pens WHERE owner = ?");
    s.bind(1, static_cast<int64_t>(owner));
    // An owner without a row gets a Pen with its default values, so the result alone does not tell
    // whether a pen was ever saved.
    Pen p;
    if (s.step()) {
        p.grass = u32(s.integer(0));
        p.capacity = u32(s.integer(1));
        p.level = u32(s.integer(2));
    }
    s.reset();
    return p;
}

// Replaces grass, capacity and level together, so a caller that changes one of them must fill in
// the others from a fresh pen().
void World::savePen(uint64_t owner, const Pen& p) {
    touch(owner);
    mDb.prepare("INSERT INTO pens(owner, grass, capacity, level) VALUES(?, ?, ?, ?) ON CONFLICT(owner) DO UPDATE SET "
                "grass = excluded.grass, capacity = excluded.capacity, level = excluded.level")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, p.grass)
        .bind(3, p.capacity)
        .bind(4, p.level)
        .run();
    markFarm(owner);
}

void World::markFarm(uint64_t owner) {
    // A new farm starts at the clock.
    mDb.prepare("INSERT OR IGNORE INTO farm_clocks(owner, clock) VALUES(?, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, clock())
        .run();
}

std::vector<Held> World::products(uint64_t owner) {
    touch(owner);
    return readProducts(owner);
}

std::vector<Held> World::readProducts(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT goods, count FROM products WHERE owner = ? ORDER BY goods");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<Held> all;
    while (s.step()) all.push_back({u32(s.integer(0)), u32(s.integer(1))});
    s.reset();
    return all;
}

// Goods without a row and goods with a row of 0 both give 0.
uint32_t World::productCount(uint64_t owner, uint32_t goods) {
    for (const Held& h : products(owner))
        if (h.goods == goods) return h.count;
    return 0;
}

// Sets the count itself, not a change to it, so adding one means reading productCount first, as
// keepFriendTargets does. A count of 0 keeps its row, unlike in changeHeld.
void World::setProduct(uint64_t owner, uint32_t goods, uint32_t count) {
    touch(owner);
    mDb.prepare("INSERT INTO products(owner, goods, count) VALUES(?, ?, ?) ON CONFLICT(owner, goods) DO UPDATE SET "
                "count = excluded.count")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, goods)
        .bind(3, count)
        .run();
}

std::vector<Held> World::held(uint64_t owner, Place place) {
    // The friends of the world harvest into a storehouse.
    if (place == Place::Storehouse) touch(owner);
    // Ordered by rowid, so goods stand in the order they were first put there; a change of count
    // keeps the place, while goods used up and got again count as new.
    Statement& s =
        mDb.prepare("SELECT goods, count FROM holdings WHERE owner = ? AND place = ? AND count > 0 ORDER BY rowid");
    s.bind(1, static_cast<int64_t>(owner)).bind(2, static_cast<int64_t>(place));
    std::vector<Held> all;
    while (s.step()) all.push_back({u32(s.integer(0)), u32(s.integer(1))});
    s.reset();
    return all;
}

uint32_t World::heldCount(uint64_t owner, Place place, uint32_t goods) {
    for (const Held& h : held(owner, place))
        if (h.goods == goods) return h.count;
    return 0;
}

// Adds `delta`, which may be negative. With 3 held, -5 returns false and writes nothing, -3
// deletes the row and -1 leaves 2. A caller taking goods must look at the result before giving
// anything in return.
bool World::changeHeld(uint64_t owner, Place place, uint32_t goods, int64_t delta) {
    if (place == Place::Storehouse) touch(owner);
    // Held as a signed 64-bit number, so taking more than there is gives a negative sum to test,
    // where unsigned counts would wrap.
    const int64_t now = heldCount(owner, place, goods);
    if (now + delta < 0) return false;
    if (now + delta == 0) {
        mDb.prepare("DELETE FROM holdings WHERE owner = ? AND place = ? AND goods = ?")
            .bind(1, static_cast<int64_t>(owner))
            .bind(2, static_cast<int64_t>(place))
            .bind(3, goods)
            .run();
        return true;
    }
    mDb.prepare("INSERT INTO holdings(owner, place, goods, count) VALUES(?, ?, ?, ?) ON CONFLICT(owner, place, goods) "
                "DO UPDATE SET count = excluded.count")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, static_cast<int64_t>(place))
        .bind(3, goods)
        .bind(4, now + delta)
        .run();
    return true;
}

std::vector<OwnedOrnament> World::ornaments(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT goods, used, time FROM themes WHERE owner = ? ORDER BY goods");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<OwnedOrnament> all;
    while (s.step()) all.push_back({u32(s.integer(0)), s.integer(1) != 0, s.integer(2)});
    s.reset();
    return all;
}

// False means that it was owned already, and its time and use stay as they were. A new one starts
// out unused.
bool World::ownOrnament(uint64_t owner, uint32_t goods) {
    for (const OwnedOrnament& o : ornaments(owner))
        if (o.goods == goods) return false;
    mDb.prepare("INSERT INTO themes(owner, goods, used, time) VALUES(?, ?, 0, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, goods)
        .bind(3, now())
        .run();
    return true;
}

// Works only on ornaments the owner has: both updates leave goods without a row alone, so nothing
// is granted here.
void World::useOrnament(uint64_t owner, uint32_t goods, bool used) {
    int place = 0;
    // `place` is the part's position within its theme. For a part at position 1, the owner's parts
    // at position 1 of all themes are cleared, and the update below then sets the chosen one; the
    // other order would clear it again.
    if (used && findThemePart(goods, &place)) {
        // One scene and one model per slot: the same place of every theme.
        for (const Theme& t : DemoCatalog::themes())
            mDb.prepare("UPDATE themes SET used = 0 WHERE owner = ? AND goods = ?")
                .bind(1, static_cast<int64_t>(owner))
                .bind(2, t.parts[place].goodsId)
                .run();
    }
    mDb.prepare("UPDATE themes SET used = ? WHERE owner = ? AND goods = ?")
        .bind(1, used ? 1 : 0)
        .bind(2, static_cast<int64_t>(owner))
        .bind(3, goods)
        .run();
}

void World::markNewAccount(uint64_t id) { setMeta("new_account_" + std::to_string(id), 1); }

// Answers true once for each markNewAccount: the mark is set to 0 before returning, so the next
// login gets false, as does an account never marked.
bool World::takeFirstLogin(uint64_t id) {
    const std::string key = "new_account_" + std::to_string(id);
    if (meta(key, 0) == 0) return false;
    setMeta(key, 0);
    return true;
}

// 0 until setEncouragedLevel has been called for the player.
uint32_t World::encouragedLevel(uint64_t id) {
    return static_cast<uint32_t>(meta("encouraged_level_" + std::to_string(id), 0));
}

void World::setEncouragedLevel(uint64_t id, uint32_t level) { setMeta("encouraged_level_" + std::to_string(id), level); }

namespace {

// For a bound COUNT query: reads its one number and resets the statement.
std::size_t countOf(Statement& s) {
    const std::size_t n = s.step() ? static_cast<std::size_t>(s.integer(0)) : 0;
    s.reset();
    return n;
}

}  // namespace

std::size_t World::contactCount(uint64_t owner) {
    return countOf(mDb.prepare("SELECT COUNT(*) FROM contacts WHERE owner = ?").bind(1, static_cast<int64_t>(owner)));
}

std::size_t World::invitationCount(uint64_t owner) {
    return countOf(
        mDb.prepare("SELECT COUNT(*) FROM invitations WHERE owner = ?").bind(1, static_cast<int64_t>(owner)));
}

// The same condition as askedBy without its limit, so the whole number is there to hold against a
// bound.
std::size_t World::pendingAsksOf(uint64_t from) {
    return countOf(mDb.prepare("SELECT COUNT(*) FROM friends f WHERE f.player = ? AND NOT EXISTS "
                               "(SELECT 1 FROM friends back WHERE back.player = f.friend AND back.friend = f.player)")
                       .bind(1, static_cast<int64_t>(from)));
}

// The same address twice for one owner is kept once, so invitationCount does not grow with a
// repeat; addContact does likewise.
void World::addInvitation(uint64_t owner, const std::string& address) {
    mDb.prepare("INSERT OR IGNORE INTO invitations(owner, address) VALUES(?, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, address)
        .run();
}

std::vector<std::string> World::invitations(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT address FROM invitations WHERE owner = ? ORDER BY address");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<std::string> all;
    while (s.step()) all.push_back(s.text(0));
    s.reset();
    return all;
}

void World::addContact(uint64_t owner, const std::string& address) {
    mDb.prepare("INSERT OR IGNORE INTO contacts(owner, address) VALUES(?, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, address)
        .run();
}

std::vector<Player> World::playersInContacts(uint64_t owner) {
    std::vector<uint64_t> ids;
    // DISTINCT matters for a player whose phone and email are both among the contacts: the join
    // finds it twice. The owner is left out even when its own address is there.
    Statement& s = mDb.prepare("SELECT DISTINCT p.id FROM players p JOIN contacts c ON c.owner = ? AND "
                               "(c.address = p.phone OR c.address = p.email) WHERE p.id <> ? ORDER BY p.id");
    s.bind(1, static_cast<int64_t>(owner)).bind(2, static_cast<int64_t>(owner));
    while (s.step()) ids.push_back(static_cast<uint64_t>(s.integer(0)));
    s.reset();
    std::vector<Player> found;
    // The players are read after the first query has been reset, so the two queries do not run
    // inside each other.
    for (uint64_t id : ids)
        if (std::optional<Player> p = player(id)) found.push_back(*p);
    return found;
}

void World::addFeedback(const std::string& place, const std::string& contact, const std::string& content) {
    mDb.prepare("INSERT INTO feedback(place, time, contact, content) VALUES(?, ?, ?, ?)")
        .bind(1, place)
        .bind(2, now())
        .bind(3, contact)
        .bind(4, content)
        .run();
    // The offset finds the newest row that is one too many, and it goes with all older ones of the
    // place. With a bound of 3 and ids 1 to 4 that is id 1, and 2, 3 and 4 stay. With no row at
    // that offset the comparison is with null and nothing is deleted.
    mDb.prepare("DELETE FROM feedback WHERE place = ?1 AND id <= (SELECT id FROM feedback WHERE place = ?1 "
                "ORDER BY id DESC LIMIT 1 OFFSET ?2)")
        .bind(1, place)
        .bind(2, static_cast<int64_t>(Bounds::kFeedbackPerPlace))
        .run();
    // The same cut over all places together, so many places with a few rows each cannot fill the
    // table.
    mDb.prepare("DELETE FROM feedback WHERE id <= (SELECT id FROM feedback ORDER BY id DESC LIMIT 1 OFFSET ?)")
        .bind(1, static_cast<int64_t>(Bounds::kFeedback))
        .run();
}

uint32_t World::standing(uint64_t owner, uint32_t type) {
    // Only a demo friend's farm changes its herd as it catches up.
    if (std::find(std::begin(DemoCatalog::kFriendIds), std::end(DemoCatalog::kFriendIds), owner) !=
        std::end(DemoCatalog::kFriendIds))
        touch(owner);
    // Type 0 counts the animals of all kinds. SUM over no rows is null, which COALESCE turns into
    // 0 for an owner without animals.
    Statement& s = mDb.prepare("SELECT COALESCE(SUM(animals), 0) FROM herds WHERE owner = ?1 AND (?2 = 0 OR type = ?2)");
    s.bind(1, static_cast<int64_t>(owner)).bind(2, type);
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return count;
}

}  // namespace DevServer
