// server/world/world.cpp
#include "server/world/world.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "server/storage/schema.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

uint32_t u32(int64_t value) { return static_cast<uint32_t>(value); }

// SQLite's row ids are signed: no row lies past this one.
constexpr uint64_t kLastRowId = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// The real time at which the local day holding `ms` began.
int64_t dayStartMs(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts)) * 1000;
}

// The animal kinds in catalogue order, for farms with several kinds.
std::vector<const Goods*> animalKinds() {
    std::vector<const Goods*> kinds;
    for (const Goods& g : goods())
        if (g.goodsType == kGoodsAnimal) kinds.push_back(&g);
    return kinds;
}

}  // namespace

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
    if (level <= 1 || grades.empty()) return kStartLands;
    return grades[std::min<std::size_t>(level - 2, grades.size() - 1)].lands;
}

namespace {

// The passwords an older world kept as text (the seeded accounts', login
// and payment) or as the login cipher (registered accounts') become hashes
// of the login cipher, and the columns that held them go.
bool hashKeptPasswords(Database& db) {
    struct Kept {
        int64_t id;
        std::string login, pay;
    };
    std::vector<Kept> kept;
    Statement& read = db.prepare("SELECT id, password, login_cipher, pay_password FROM players "
                                 "WHERE password != '' OR login_cipher != '' OR pay_password != ''");
    while (read.step()) {
        const std::string password = read.text(1), pay = read.text(3);
        kept.push_back({read.integer(0), password.empty() ? read.text(2) : cipherOf(password, Korrin::kLoginKeyText),
                        pay.empty() ? std::string() : cipherOf(pay, Korrin::kLoginKeyText)});
    }
    read.reset();
    for (const Kept& k : kept) {
        const std::string login = k.login.empty() ? std::string() : passwordHashOf(k.login);
        const std::string pay = k.pay.empty() ? std::string() : passwordHashOf(k.pay);
        if (login.empty() != k.login.empty() || pay.empty() != k.pay.empty()) {
            db.noteFailure("a password could not be hashed");
            return false;
        }
        db.prepare("UPDATE players SET password_hash = ?, pay_password_hash = ? WHERE id = ?")
            .bind(1, login)
            .bind(2, pay)
            .bind(3, k.id)
            .run();
    }
    return db.failure().empty() && db.exec("ALTER TABLE players DROP COLUMN password") &&
           db.exec("ALTER TABLE players DROP COLUMN pay_password") &&
           db.exec("ALTER TABLE players DROP COLUMN login_cipher");
}

// What brings a world of each older schema to the next: its SQL, then its
// code, both in the upgrade's one transaction. A new schema appends its
// step. A world older than the first row is refused.
struct SchemaStep {
    int from;
    const char* sql;                       // or null
    bool (*code)(Database& db) = nullptr;  // or null; false refuses the upgrade
};
constexpr SchemaStep kSchemaSteps[] = {
    {2, "ALTER TABLE animals DROP COLUMN food"},
    {3,
     "ALTER TABLE players ADD COLUMN password_hash TEXT NOT NULL DEFAULT '';"
     "ALTER TABLE players ADD COLUMN pay_password_hash TEXT NOT NULL DEFAULT ''",
     hashKeptPasswords},
    // Each farm's own mark of the clock, from where the world's clock stood;
    // the indexes that find a played account and a session among many.
    {4, "CREATE TABLE IF NOT EXISTS farm_clocks(owner INTEGER PRIMARY KEY, clock INTEGER NOT NULL);"
        "INSERT OR IGNORE INTO farm_clocks(owner, clock) SELECT owner, COALESCE((SELECT value FROM meta WHERE "
        "key = 'clock'), 0) FROM (SELECT owner FROM pens UNION SELECT owner FROM animals);"
        "CREATE INDEX IF NOT EXISTS players_twin ON players(twin);"
        "CREATE INDEX IF NOT EXISTS players_session ON players(session);"
        "DELETE FROM meta WHERE key IN ('next_friend_act', 'friend_turn')"},
};

// `base` + ".bak", or with the first number that names no file yet.
std::string unusedName(const std::string& base) {
    struct stat st;
    std::string name = base + ".bak";
    for (int n = 1; stat(name.c_str(), &st) == 0; ++n) name = base + "." + std::to_string(n) + ".bak";
    return name;
}

}  // namespace

bool World::upgrade(const std::string& path, int64_t stored, std::string* error) {
    const std::string versions =
        "schema " + std::to_string(stored) + " (this server's is " + std::to_string(kSchemaVersion) + ")";
    for (int64_t version = stored; version < kSchemaVersion; ++version) {
        bool known = false;
        for (const SchemaStep& s : kSchemaSteps) known = known || s.from == version;
        if (!known) {
            *error = "the world is of " + versions + ", too old to bring up to date; the file is left as it was";
            return false;
        }
    }
    // A player's farm outlives an update of the game, and a copy outlives a
    // failed or unwanted upgrade.
    const std::string copy = unusedName(path + ".schema" + std::to_string(stored));
    if (!mDb.copyTo(copy)) {
        *error = "no copy of the world of " + versions + " could be made before its upgrade: " + mDb.error() +
                 "; the file is left as it was";
        return false;
    }
    const auto fail = [&](const std::string& why) {
        std::remove(copy.c_str());
        *error = "the world of " + versions + " could not be brought up to date: " + why + "; the file is left as it was";
        return false;
    };
    if (!mDb.begin()) return fail(mDb.error());
    for (const SchemaStep& step : kSchemaSteps) {
        if (step.from < stored) continue;
        if ((step.sql && !mDb.exec(step.sql)) || (step.code && !step.code(mDb))) {
            const std::string why = mDb.failure().empty() ? mDb.error() : mDb.failure();
            mDb.rollback();
            return fail(why);
        }
    }
    setMeta("schema", kSchemaVersion);
    if (!mDb.failure().empty() || !mDb.commit()) {
        const std::string why = mDb.failure().empty() ? mDb.error() : mDb.failure();
        mDb.rollback();
        return fail(why);
    }
    mOpenNote = "world brought from schema " + std::to_string(stored) + " to " + std::to_string(kSchemaVersion) +
                "; the world as it was is kept in " + copy + " (it may hold passwords this world no longer keeps)";
    return true;
}

bool World::open(const std::string& path, bool reset, std::string* error) {
    mOpenNote.clear();
    if (!mDb.open(path)) {
        *error = mDb.error() + "; the file is left as it was";
        return false;
    }
    // What the file holds, read before anything is written to it.
    if (!mDb.exec("SELECT count(*) FROM sqlite_master")) {
        *error = "not a world file: " + mDb.error() + "; the file is left as it was";
        return false;
    }
    std::vector<std::string> tables;
    Statement& list = mDb.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (list.step()) tables.push_back(list.text(0));
    list.reset();
    const bool empty = tables.empty();
    const int64_t stored = std::find(tables.begin(), tables.end(), "meta") != tables.end() ? meta("schema", 0) : 0;
    if (!empty && !reset) {
        if (stored <= 0) {
            *error = "the file holds tables but no world; it is left as it was";
            return false;
        }
        if (stored > kSchemaVersion) {
            *error = "the world is of schema " + std::to_string(stored) + ", newer than this server's schema " +
                     std::to_string(kSchemaVersion) + " (a newer server made it); the file is left as it was";
            return false;
        }
        if (stored < kSchemaVersion && !upgrade(path, stored, error)) return false;
    }
    if (reset && !empty) {
        // Asked for by the host, yet no world is thrown away: the one replaced
        // stays beside it.
        const std::string copy = unusedName(path + ".reset");
        if (!mDb.copyTo(copy)) {
            *error = "no copy of the world could be made before the reset: " + mDb.error() + "; the file is left as it was";
            return false;
        }
        mOpenNote = "world reset; the world it replaced is kept in " + copy;
    }
    if (!mDb.useWriteAheadLog() || !mDb.begin()) {
        *error = mDb.error();
        return false;
    }
    bool made = true;
    if (reset)
        for (const std::string& table : tables) made = made && mDb.exec(("DROP TABLE \"" + table + "\"").c_str());
    const bool fresh = empty || reset;
    made = made && mDb.exec(kSchemaSql);
    if (made && fresh) {
        seed();
        setMeta("schema", kSchemaVersion);
    }
    made = made && mDb.failure().empty();
    if (!made) {
        *error = (fresh ? "the first world was not written: " : "the world's tables were not made: ") +
                 (mDb.failure().empty() ? mDb.error() : mDb.failure());
        mDb.rollback();
        return false;
    }
    if (!mDb.commit()) {
        *error = mDb.error();
        mDb.rollback();
        return false;
    }
    return true;
}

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
    for (uint64_t id : friends)
        if (std::optional<Player> p = player(id)) acting.push_back(*p);
    return acting;
}

void World::friendsAct(uint64_t owner, const std::vector<Player>& friends, FarmState& farm, uint64_t at) {
    // The friends take turns with the clock's acts, the first at
    // kFriendActionSeconds.
    const uint64_t turn = at / kFriendActionSeconds - 1;
    if (friends.empty()) return;
    const Player* const buddy = &friends[static_cast<std::size_t>(turn % friends.size())];
    switch (turn % 5) {
    case 0:
        addLog(owner, buddy->id, LogKind::Visit, 0, 0, buddy->nickname + "来农场逛了逛");
        break;
    case 1: {
        // Takes one product from the trough when there is one.
        for (Held& h : farm.trough) {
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

constexpr const char* kPlayerColumns =
    "id, account, password_hash, nickname, level, experience, money, coins, head, pay_password_hash, session, phone, "
    "email, good, evil, twin, city";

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
    p.session = s.text(10);
    p.phone = s.text(11);
    p.email = s.text(12);
    p.good = u32(s.integer(13));
    p.evil = u32(s.integer(14));
    p.twin = static_cast<uint64_t>(s.integer(15));
    p.city = s.text(16);
    return p;
}

std::optional<Player> onePlayer(Statement& s) {
    std::optional<Player> found;
    if (s.step()) found = readPlayer(s);
    s.reset();
    return found;
}

}  // namespace

std::optional<Player> World::player(uint64_t id) {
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

std::optional<Player> World::playerBySession(const std::string& session) {
    if (session.empty()) return std::nullopt;
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE session = ?";
    Statement& s = mDb.prepare(sql.c_str());
    s.bind(1, session);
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

void World::savePlayer(const Player& p) {
    mDb.prepare("INSERT INTO players(id, account, password_hash, nickname, level, experience, money, coins, head, "
                "pay_password_hash, session, phone, email, good, evil, twin, city) VALUES(?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET account = excluded.account, "
                "password_hash = excluded.password_hash, "
                "nickname = excluded.nickname, level = excluded.level, experience = excluded.experience, "
                "money = excluded.money, coins = excluded.coins, head = excluded.head, "
                "pay_password_hash = excluded.pay_password_hash, session = excluded.session, phone = excluded.phone, "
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
        .bind(11, p.session)
        .bind(12, p.phone)
        .bind(13, p.email)
        .bind(14, p.good)
        .bind(15, p.evil)
        .bind(16, static_cast<int64_t>(p.twin))
        .bind(17, p.city)
        .run();
}

void World::gainExperience(Player& p, uint32_t amount) {
    p.experience += amount;
    p.level = levelFor(p.experience);
}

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

void World::noteSessionUse(uint64_t id, int64_t nowMs) { setMeta("session_used_" + std::to_string(id), nowMs); }

bool World::sessionLive(const Player& p, int64_t nowMs) {
    if (p.session.empty()) return false;
    const int64_t used = meta("session_used_" + std::to_string(p.id), -1);
    return used >= 0 && used <= nowMs && nowMs - used <= kSessionLifeMs;
}

uint32_t World::nextBatchStart(uint64_t id, uint32_t kind, uint32_t size, uint32_t total) {
    const std::string key = "batch_" + std::to_string(kind) + "_" + std::to_string(id);
    const int64_t start = meta(key, 0);
    const uint32_t first = start >= 0 && start < total ? static_cast<uint32_t>(start) : 0;
    setMeta(key, first + size);
    return first;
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

std::vector<uint64_t> World::friendsOf(uint64_t id) {
    Statement& s = mDb.prepare("SELECT f.friend FROM friends f JOIN friends back "
                               "ON back.player = f.friend AND back.friend = f.player "
                               "WHERE f.player = ? ORDER BY f.friend");
    s.bind(1, static_cast<int64_t>(id));
    return idColumn(s);
}

bool World::areFriends(uint64_t a, uint64_t b) { return a != b && hasAsked(a, b) && hasAsked(b, a); }

bool World::hasAsked(uint64_t from, uint64_t to) {
    Statement& s = mDb.prepare("SELECT 1 FROM friends WHERE player = ? AND friend = ?");
    s.bind(1, static_cast<int64_t>(from)).bind(2, static_cast<int64_t>(to));
    const bool found = s.step();
    s.reset();
    return found;
}

bool World::askFriend(uint64_t from, uint64_t to) {
    if (from == to) return false;
    mDb.prepare("INSERT OR IGNORE INTO friends(player, friend) VALUES(?, ?)")
        .bind(1, static_cast<int64_t>(from))
        .bind(2, static_cast<int64_t>(to))
        .run();
    return hasAsked(to, from);
}

std::vector<uint64_t> World::askersOf(uint64_t id) {
    // Rows keep the order they were written in.
    Statement& s = mDb.prepare("SELECT f.player FROM friends f WHERE f.friend = ? AND NOT EXISTS "
                               "(SELECT 1 FROM friends back WHERE back.player = f.friend AND back.friend = f.player) "
                               "ORDER BY f.rowid DESC");
    s.bind(1, static_cast<int64_t>(id));
    return idColumn(s);
}

void World::makeFriends(uint64_t a, uint64_t b) {
    askFriend(a, b);
    askFriend(b, a);
}

// --- farms ------------------------------------------------------------------

std::vector<Animal> World::animals(uint64_t owner) {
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
    Statement& props = mDb.prepare("SELECT animal, kind, goods FROM animal_props WHERE owner = ? ORDER BY animal, kind");
    props.bind(1, static_cast<int64_t>(owner));
    while (props.step()) {
        for (Animal& a : all)
            if (a.id == u32(props.integer(0))) a.props.push_back({u32(props.integer(1)), u32(props.integer(2))});
    }
    props.reset();
    return all;
}

std::optional<Animal> World::animal(uint64_t owner, uint32_t id) {
    for (const Animal& a : animals(owner))
        if (a.id == id) return a;
    return std::nullopt;
}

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
    Pen p;
    if (s.step()) {
        p.grass = u32(s.integer(0));
        p.capacity = u32(s.integer(1));
        p.level = u32(s.integer(2));
    }
    s.reset();
    return p;
}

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

uint32_t World::productCount(uint64_t owner, uint32_t goods) {
    for (const Held& h : products(owner))
        if (h.goods == goods) return h.count;
    return 0;
}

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

bool World::changeHeld(uint64_t owner, Place place, uint32_t goods, int64_t delta) {
    if (place == Place::Storehouse) touch(owner);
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

// --- what happened ------------------------------------------------------------

void World::addLog(uint64_t owner, uint64_t actor, LogKind kind, uint32_t goods, uint32_t count,
                   const std::string& text) {
    touch(owner);
    mDb.prepare("INSERT INTO farm_log(owner, time, actor, kind, goods, count, text) VALUES(?, ?, ?, ?, ?, ?, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, now())
        .bind(3, static_cast<int64_t>(actor))
        .bind(4, static_cast<int64_t>(kind))
        .bind(5, goods)
        .bind(6, count)
        .bind(7, text)
        .run();
}

uint32_t World::actionsToday(uint64_t actor, LogKind kind) {
    Statement& s = mDb.prepare("SELECT COUNT(*) FROM farm_log WHERE actor = ? AND kind = ? AND time >= ?");
    s.bind(1, static_cast<int64_t>(actor)).bind(2, static_cast<int64_t>(kind)).bind(3, dayStartMs(now()));
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return count;
}

std::vector<LogEntry> World::logs(uint64_t owner, uint32_t limit, uint32_t kinds) {
    touch(owner);
    Statement& s = mDb.prepare(
        "SELECT id, actor, time, kind, goods, count, text FROM farm_log WHERE owner = ? AND ((1 << kind) & ?) <> 0 "
        "ORDER BY id DESC LIMIT ?");
    s.bind(1, static_cast<int64_t>(owner)).bind(2, static_cast<int64_t>(kinds)).bind(3, limit);
    std::vector<LogEntry> all;
    while (s.step()) {
        LogEntry e;
        e.id = static_cast<uint64_t>(s.integer(0));
        e.actor = static_cast<uint64_t>(s.integer(1));
        e.time = s.integer(2);
        e.kind = u32(s.integer(3));
        e.goods = u32(s.integer(4));
        e.count = u32(s.integer(5));
        e.text = s.text(6);
        all.push_back(e);
    }
    s.reset();
    return all;
}

void World::addNotice(const std::string& title, const std::string& content) {
    mDb.prepare("INSERT INTO notices(owner, time, title, content) VALUES(0, ?, ?, ?)")
        .bind(1, now())
        .bind(2, title)
        .bind(3, content)
        .run();
}

std::vector<Notice> World::systemNotices(uint64_t after, uint32_t limit) {
    std::vector<Notice> found;
    if (after > kLastRowId) return found;
    Statement& s = mDb.prepare(
        "SELECT id, time, title, content FROM notices WHERE owner = 0 AND id > ? ORDER BY id LIMIT ?");
    s.bind(1, static_cast<int64_t>(after)).bind(2, static_cast<int64_t>(limit));
    while (s.step()) found.push_back({static_cast<uint64_t>(s.integer(0)), s.integer(1), s.text(2), s.text(3)});
    s.reset();
    return found;
}

uint32_t World::systemNoticeCount(uint64_t after) {
    if (after > kLastRowId) return 0;
    Statement& s = mDb.prepare("SELECT COUNT(*) FROM notices WHERE owner = 0 AND id > ?");
    s.bind(1, static_cast<int64_t>(after));
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return count;
}

void World::markNoticeSeen(uint64_t owner, uint64_t id) {
    mDb.prepare("UPDATE notices SET seen = 1 WHERE id = ? AND (owner = ? OR owner = 0)")
        .bind(1, static_cast<int64_t>(id))
        .bind(2, static_cast<int64_t>(owner))
        .run();
}

void World::addMessage(uint64_t sender, uint64_t receiver, const std::string& text) {
    touch(receiver);
    mDb.prepare("INSERT INTO messages(sender, receiver, time, text) VALUES(?, ?, ?, ?)")
        .bind(1, static_cast<int64_t>(sender))
        .bind(2, static_cast<int64_t>(receiver))
        .bind(3, now())
        .bind(4, text)
        .run();
}

std::vector<Message> World::messages(uint64_t receiver, uint32_t limit, uint32_t skip) {
    touch(receiver);
    Statement& s = mDb.prepare("SELECT id, sender, receiver, time, text FROM messages WHERE receiver = ? "
                               "ORDER BY id DESC LIMIT ? OFFSET ?");
    s.bind(1, static_cast<int64_t>(receiver)).bind(2, limit).bind(3, skip);
    std::vector<Message> all;
    while (s.step())
        all.push_back({static_cast<uint64_t>(s.integer(0)), static_cast<uint64_t>(s.integer(1)),
                       static_cast<uint64_t>(s.integer(2)), s.integer(3), s.text(4)});
    s.reset();
    return all;
}

uint32_t World::messageCount(uint64_t receiver) {
    touch(receiver);
    Statement& s = mDb.prepare("SELECT COUNT(*) FROM messages WHERE receiver = ?");
    s.bind(1, static_cast<int64_t>(receiver));
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return count;
}

void World::markMessagesSeen(uint64_t receiver) {
    touch(receiver);
    mDb.prepare("UPDATE messages SET seen = 1 WHERE receiver = ?").bind(1, static_cast<int64_t>(receiver)).run();
}

void World::addPresent(uint64_t sender, uint64_t receiver, uint32_t goods, uint32_t count, const std::string& text) {
    touch(receiver);
    mDb.prepare("INSERT INTO presents(sender, receiver, goods, count, text) VALUES(?, ?, ?, ?, ?)")
        .bind(1, static_cast<int64_t>(sender))
        .bind(2, static_cast<int64_t>(receiver))
        .bind(3, goods)
        .bind(4, count)
        .bind(5, text)
        .run();
}

std::vector<Present> World::presents(uint64_t receiver) {
    touch(receiver);
    Statement& s = mDb.prepare(
        "SELECT id, sender, goods, count, text FROM presents WHERE receiver = ? AND opened = 0 ORDER BY id");
    s.bind(1, static_cast<int64_t>(receiver));
    std::vector<Present> all;
    while (s.step())
        all.push_back({static_cast<uint64_t>(s.integer(0)), static_cast<uint64_t>(s.integer(1)), u32(s.integer(2)),
                       u32(s.integer(3)), s.text(4)});
    s.reset();
    return all;
}

void World::markPresentsOpened(uint64_t receiver) {
    touch(receiver);
    mDb.prepare("UPDATE presents SET opened = 1 WHERE receiver = ?").bind(1, static_cast<int64_t>(receiver)).run();
}

void World::addPurchase(uint64_t owner, uint32_t goods, uint32_t count, uint32_t cost) {
    mDb.prepare("INSERT INTO purchases(owner, time, goods, count, cost) VALUES(?, ?, ?, ?, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, now())
        .bind(3, goods)
        .bind(4, count)
        .bind(5, cost)
        .run();
}

std::vector<Purchase> World::purchases(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT time, goods, count, cost FROM purchases WHERE owner = ? ORDER BY id DESC");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<Purchase> all;
    while (s.step()) all.push_back({s.integer(0), u32(s.integer(1)), u32(s.integer(2)), u32(s.integer(3))});
    s.reset();
    return all;
}

void World::addHarvest(uint64_t owner, uint32_t goods, uint32_t reaped, uint32_t stolen) {
    touch(owner);
    mDb.prepare("INSERT INTO harvests(owner, goods, reaped, stolen) VALUES(?, ?, ?, ?) ON CONFLICT(owner, goods) DO "
                "UPDATE SET reaped = reaped + excluded.reaped, stolen = stolen + excluded.stolen")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, goods)
        .bind(3, reaped)
        .bind(4, stolen)
        .run();
}

std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> World::harvests(uint64_t owner) {
    touch(owner);
    Statement& s = mDb.prepare("SELECT goods, reaped, stolen FROM harvests WHERE owner = ? ORDER BY goods");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> all;
    while (s.step()) all.push_back({u32(s.integer(0)), {u32(s.integer(1)), u32(s.integer(2))}});
    s.reset();
    return all;
}

std::vector<OwnedOrnament> World::ornaments(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT goods, used, time FROM themes WHERE owner = ? ORDER BY goods");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<OwnedOrnament> all;
    while (s.step()) all.push_back({u32(s.integer(0)), s.integer(1) != 0, s.integer(2)});
    s.reset();
    return all;
}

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

void World::useOrnament(uint64_t owner, uint32_t goods, bool used) {
    int place = 0;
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

bool World::takeFirstLogin(uint64_t id) {
    const std::string key = "new_account_" + std::to_string(id);
    if (meta(key, 0) == 0) return false;
    setMeta(key, 0);
    return true;
}

uint32_t World::encouragedLevel(uint64_t id) {
    return static_cast<uint32_t>(meta("encouraged_level_" + std::to_string(id), 0));
}

void World::setEncouragedLevel(uint64_t id, uint32_t level) { setMeta("encouraged_level_" + std::to_string(id), level); }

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
    Statement& s = mDb.prepare("SELECT DISTINCT p.id FROM players p JOIN contacts c ON c.owner = ? AND "
                               "(c.address = p.phone OR c.address = p.email) WHERE p.id <> ? ORDER BY p.id");
    s.bind(1, static_cast<int64_t>(owner)).bind(2, static_cast<int64_t>(owner));
    while (s.step()) ids.push_back(static_cast<uint64_t>(s.integer(0)));
    s.reset();
    std::vector<Player> found;
    for (uint64_t id : ids)
        if (std::optional<Player> p = player(id)) found.push_back(*p);
    return found;
}

// --- the first world ------------------------------------------------------------

void World::seedFarm(uint64_t owner, const std::vector<uint32_t>& stages, uint32_t grass, uint32_t eggs,
                     uint32_t milk) {
    static const char* const kNames[] = {"小白", "花花", "大黄", "黑豆", "点点", "阿福", "豆豆", "乐乐"};
    const std::vector<const Goods*> kinds = animalKinds();
    savePen(owner, Pen{grass, kPenCapacity, 1});
    for (std::size_t i = 0; i < stages.size(); ++i) {
        Animal a;
        a.id = static_cast<uint32_t>(i + 1);
        a.land = kLandHoldsAnimal;
        a.type = kinds[(owner + i) % kinds.size()]->goodsId;
        a.total = kGrowSeconds;
        a.age = ageForStage(stages[i], kGrowSeconds);
        a.name = kNames[(owner + i) % (sizeof kNames / sizeof kNames[0])];
        saveAnimal(owner, a);
    }
    if (eggs) setProduct(owner, kEggGoods, eggs);
    if (milk) setProduct(owner, kMilkGoods, milk);
}

void World::seed() {
    struct Seed {
        uint64_t id;
        const char* account;
        const char* password;
        const char* nickname;
        uint32_t experience, money;
    };
    const Seed people[] = {
        {kPlayerId, kAccount, kPassword, "小农夫", 300, 5000},
        {kSecondPlayerId, kSecondAccount, kSecondPassword, "阿明", 1900, 8000},
        {10003, "13800000003", "", "小红", 150, 1500},
        {10004, "13800000004", "", "大壮", 1300, 4200},
        {10005, "13800000005", "", "青青", 900, 2600},
        {10006, "13800000006", "", "老王", 3600, 12000},
        // The demo account's second game-data set.
        {10007, "demo#2", "", "小农夫二号", 250, 800},
    };
    // The demo player's town first; the other players not living there are
    // spread over the other towns.
    static const char* const kCities[] = {kHomeCity, "北京", "上海", "广州"};
    for (const Seed& s : people) {
        Player p;
        p.city = s.id == 10004 ? kCities[1] : s.id == 10006 ? kCities[2] : kCities[0];
        p.id = s.id;
        p.account = s.account;
        if (*s.password) p.passwordHash = passwordHashOf(cipherOf(s.password, Korrin::kLoginKeyText));
        p.nickname = s.nickname;
        p.experience = s.experience;
        p.level = levelFor(s.experience);
        p.money = s.money;
        p.coins = 200;
        p.head = s.id == kPlayerId ? 1 : static_cast<uint32_t>(1 + s.id % statues().size());
        // Accounts that are phone numbers are the player's number too.
        char phone[16];
        std::snprintf(phone, sizeof phone, "138%08llu", static_cast<unsigned long long>(s.id));
        p.phone = s.account[0] == '1' ? s.account : phone;
        p.email = "farmer" + std::to_string(s.id) + "@example.com";
        p.good = static_cast<uint32_t>(s.id % 7) * 3;
        p.evil = static_cast<uint32_t>(s.id % 5) * 2;
        if (s.id == kPlayerId) {
            p.twin = 10007;
            p.payPasswordHash = passwordHashOf(cipherOf(kPayPassword, Korrin::kLoginKeyText));
        }
        if (p.passwordHash.empty() != !*s.password || (s.id == kPlayerId && p.payPasswordHash.empty()))
            mDb.noteFailure("a password could not be hashed");
        savePlayer(p);
        // Encouragement comes with the next level.
        setEncouragedLevel(p.id, p.level);
    }
    // Other players for search, recommendations and the rankings.
    static const char* const kFamily[] = {"赵", "钱", "孙", "李", "周", "吴", "郑", "王", "冯", "陈", "褚", "卫"};
    static const char* const kGiven[] = {"牧", "田", "禾", "羊"};
    for (uint32_t i = 0; i < kOtherPlayerCount; ++i) {
        Player p;
        p.id = kOtherPlayerFirst + i;
        p.city = i % 3 == 0 ? kCities[0] : kCities[1 + (i / 3) % 3];
        p.account = "139" + std::to_string(10000000 + i);
        p.nickname = std::string(kFamily[i % 12]) + kGiven[i % 4] + std::to_string(i + 1);
        p.experience = 150 * i + 37 * (i % 5);
        p.level = levelFor(p.experience);
        p.money = 700 + 331 * ((i * 7) % 36);
        p.head = 1 + i % static_cast<uint32_t>(statues().size());
        p.phone = p.account;
        p.email = "player" + std::to_string(i + 1) + "@example.com";
        p.good = (i * 5) % 23;
        p.evil = (i * 3) % 17;
        savePlayer(p);
        seedFarm(p.id, {i % 6, (i + 2) % 6, 5}, 40, i % 3, i % 2);
    }
    // The demo player's farm: every growth stage, a hungry and an ill animal,
    // two empty lands.
    seedFarm(kPlayerId, {0, 1, 2, 3, 4, 5}, 80, 4, 2);
    for (uint32_t id : {3u, 5u}) {
        Animal a = *animal(kPlayerId, id);
        (id == 3 ? a.hungry : a.ill) = true;
        saveAnimal(kPlayerId, a);
    }
    for (uint32_t land : {7u, 8u}) {
        Animal empty;
        empty.id = land;
        empty.land = kLandEmpty;
        saveAnimal(kPlayerId, empty);
    }
    seedFarm(kSecondPlayerId, {2, 3, 5, 5}, 60, 6, 0);
    seedFarm(10003, {1, 4}, 20, 0, 3);
    seedFarm(10004, {0, 2, 5}, 50, 2, 2);
    seedFarm(10005, {3, 5, 5, 1}, 70, 5, 1);
    seedFarm(10006, {5, 5, 4}, 90, 8, 6);
    seedFarm(10007, {1}, 10, 0, 0);
    for (uint64_t id = kSecondPlayerId; id <= 10006; ++id) makeFriends(kPlayerId, id);
    makeFriends(kSecondPlayerId, 10003);
    makeFriends(kSecondPlayerId, kOtherPlayerFirst);
    // Two players have asked the demo player to be friends: its 认识我的人
    // lists them until it adds them back.
    askFriend(kOtherPlayerFirst + 2, kPlayerId);
    askFriend(kOtherPlayerFirst, kPlayerId);

    // In this order the bag's props tab shows the herbage, the present, the
    // prop and the magic box (the game puts herbage and props in front).
    const struct {
        uint32_t goods, count;
        Place place;
    } holdings[] = {
        {kGrassGoods, 20, Place::Bag},    {kAnimalGoods, 1, Place::Bag},     {kMagicBoxGoods, 2, Place::Bag},
        {kPropsGoods, 3, Place::Bag},     {kHerbageGoods, 2, Place::Bag},    {kPresentGoods, 1, Place::Bag},
        {kOrnamentGoods, 1, Place::Bag},  {kEggGoods, 12, Place::Storehouse}, {kMilkGoods, 4, Place::Storehouse},
    };
    for (uint64_t owner : {kPlayerId, kSecondPlayerId})
        for (const auto& h : holdings) changeHeld(owner, h.place, h.goods, h.count);
    // The demo player dresses the farm in the first theme.
    for (const ThemePart& part : DemoCatalog::themes().front().parts) {
        ownOrnament(kPlayerId, part.goodsId);
        useOrnament(kPlayerId, part.goodsId, true);
    }

    addLog(kPlayerId, 10003, LogKind::Visit, 0, 0, "小红来农场逛了逛");
    addLog(kPlayerId, 10004, LogKind::Steal, kEggGoods, 2, "大壮偷走了产品");
    addLog(kPlayerId, kSecondPlayerId, LogKind::Feed, kGrassGoods, 5, "阿明帮忙添了牧草");
    addLog(kPlayerId, 10005, LogKind::Cure, 0, 1, "青青治好了生病的动物");
    addNotice("欢迎来到Zorvo牧场", "每天来收获产品，别忘了给动物添草。");
    addNotice("商店上新", "绵羊、小猪和兔子上架了，快去商店看看！");
    addMessage(kSecondPlayerId, kPlayerId, "有空来我的农场玩！");
    addMessage(10006, kPlayerId, "你的奶牛长得真快。");
    addMessage(kPlayerId, 10003, "谢谢你来帮忙！");
    addPresent(10005, kPlayerId, kHerbageGoods, 2, "青青送你两包饲料");
    // Earlier purchases with the account's currency, at its prices.
    std::vector<const Goods*> sold;
    for (const Goods& g : goods())
        if (g.sold) sold.push_back(&g);
    for (uint32_t i = 0; i < 12; ++i) {
        const Goods& g = *sold[i % sold.size()];
        addPurchase(kPlayerId, g.goodsId, 1 + i % 3, moneyCost(g.price, 1 + i % 3, false));
    }
    addHarvest(kPlayerId, kEggGoods, 40, 3);
    addHarvest(kPlayerId, kMilkGoods, 18, 0);
    addInvitation(kPlayerId, "friend1@example.com");
    setMeta("clock", 0);
    for (uint64_t id : kFriendIds) keepFriendTargets(id, 0);
}

}  // namespace DevServer
