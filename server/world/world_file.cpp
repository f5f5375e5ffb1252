// server/world/world_file.cpp
// Opening a world file: a new world seeded, an older schema brought up to
// date in one transaction after a copy, anything else refused untouched.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "server/storage/schema.h"
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {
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

// The seeded accounts whose passwords are still the printed ones log in
// only from the host's machine: an older world marks them as a new one does.
bool markPublishedPasswords(Database& db) {
    const struct {
        uint64_t id;
        const char* password;
    } seeded[] = {{DemoCatalog::kPlayerId, DemoCatalog::kPassword},
                  {DemoCatalog::kSecondPlayerId, DemoCatalog::kSecondPassword}};
    for (const auto& s : seeded) {
        Statement& read = db.prepare("SELECT password_hash FROM players WHERE id = ?");
        read.bind(1, static_cast<int64_t>(s.id));
        const std::string hash = read.step() ? read.text(0) : std::string();
        read.reset();
        if (hash.empty() || !hashMatches(hash, cipherOf(s.password, Korrin::kLoginKeyText))) continue;
        db.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?, 1)")
            .bind(1, World::publishedKey(s.id))
            .run();
    }
    return db.failure().empty();
}

// What brings a world of each older schema to the next: its SQL, then its
// code, both in the upgrade's one transaction. A new schema appends its
// step. A world older than the first row is refused.
struct SchemaStep {
    int from;
    const char* sql;                       // or null
    bool (*code)(Database& db) = nullptr;  // or null; false refuses the upgrade
};
const SchemaStep kSchemaSteps[] = {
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
    // Session keys kept in clear go (their players log in again; the world
    // keeps only hashes of keys from now on), and the printed passwords are
    // marked.
    {5, "DROP INDEX IF EXISTS players_session; ALTER TABLE players DROP COLUMN session", markPublishedPasswords},
    // The name pieces and herd sizes that searches, the animal ranking and
    // the expert tables read instead of every account.
    {6, kLookupsSql},
};

// A copy of the world keeps its farms for a host who wants them back, but
// nothing that opens an account: the passwords and session keys older
// servers kept in clear are emptied, and the file rewritten so that no
// byte of them stays. The hashes a current world keeps stay.
bool scrubCopy(const std::string& path, std::string* error) {
    Database copy;
    if (!copy.open(path)) {
        *error = copy.error();
        return false;
    }
    std::vector<std::string> clear;
    Statement& columns = copy.prepare("SELECT name FROM pragma_table_info('players') "
                                      "WHERE name IN ('password', 'pay_password', 'login_cipher', 'session')");
    while (columns.step()) clear.push_back(columns.text(0));
    columns.reset();
    bool done = copy.failure().empty();
    for (const std::string& column : clear)
        done = done && copy.exec(("UPDATE players SET \"" + column + "\" = ''").c_str());
    done = done && copy.exec("VACUUM");
    if (!done) *error = copy.failure().empty() ? copy.error() : copy.failure();
    copy.close();
    return done;
}

// `base` + ".bak", or with the first number that names no file yet.
std::string unusedName(const std::string& base) {
    struct stat st;
    std::string name = base + ".bak";
    for (int n = 1; stat(name.c_str(), &st) == 0; ++n) name = base + "." + std::to_string(n) + ".bak";
    return name;
}

// Where a copy is made and scrubbed before it takes its name: a copy under
// its name never held a password, and what a crash left here (with the
// scrub's journal) is removed at the next open.
std::string unscrubbedName(const std::string& path) { return path + ".copying"; }

void removeUnscrubbed(const std::string& path) {
    const std::string name = unscrubbedName(path);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((name + suffix).c_str());
}

void (*sCopyMadeHook)(const std::string&) = nullptr;

}  // namespace

void World::setCopyMadeHookForTests(void (*hook)(const std::string& unscrubbed)) { sCopyMadeHook = hook; }

bool World::copyScrubbed(const std::string& path, const std::string& copy, std::string* error) {
    const std::string unscrubbed = unscrubbedName(path);
    removeUnscrubbed(path);
    if (!mDb.copyTo(unscrubbed)) {
        *error = mDb.error();
        return false;
    }
    if (sCopyMadeHook) sCopyMadeHook(unscrubbed);
    std::string scrubError;
    if (!scrubCopy(unscrubbed, &scrubError)) {
        *error = scrubError;
        removeUnscrubbed(path);
        return false;
    }
    // A hard link names the copy without ever replacing a file of that name.
    if (::link(unscrubbed.c_str(), copy.c_str()) != 0) {
        *error = copy + ": cannot be named";
        removeUnscrubbed(path);
        return false;
    }
    removeUnscrubbed(path);
    return true;
}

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
    std::string copyError;
    if (!copyScrubbed(path, copy, &copyError)) {
        *error = "no copy of the world of " + versions + " could be made before its upgrade: " + copyError +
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
                "; the world as it was is kept in " + copy + " (without its passwords and session keys)";
    return true;
}

bool World::readTables(std::vector<std::string>* tables, int64_t* stored, std::string* error) {
    if (!mDb.exec("SELECT count(*) FROM sqlite_master")) {
        *error = "not a world file: " + mDb.error() + "; the file is left as it was";
        return false;
    }
    tables->clear();
    Statement& list = mDb.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (list.step()) tables->push_back(list.text(0));
    list.reset();
    *stored = std::find(tables->begin(), tables->end(), "meta") != tables->end() ? meta("schema", 0) : 0;
    return true;
}

World::ReadOpen World::openToRead(const std::string& path, std::string* error) {
    mOpenNote.clear();
    std::vector<std::string> tables;
    int64_t stored = 0;
    if (!mDb.openToRead(path)) {
        *error = mDb.error();
        return ReadOpen::kNotOpened;
    }
    if (!readTables(&tables, &stored, error)) return ReadOpen::kNotOpened;
    if (stored <= 0) {
        *error = "the file holds no world";
        return ReadOpen::kNotOpened;
    }
    if (stored != kSchemaVersion) {
        *error = "the world is of schema " + std::to_string(stored) + ", " +
                 (stored < kSchemaVersion ? "older" : "newer") + " than this server's schema " +
                 std::to_string(kSchemaVersion) + "; it was not read, and is left as it was" +
                 (stored < kSchemaVersion ? " until a server starts on it and brings it up to date" : "");
        return ReadOpen::kSchemaDiffers;
    }
    return ReadOpen::kOpened;
}

void World::close() {
    // Outside a transaction each stands alone; a failed write loses no
    // more than a step of a session's use.
    if (mDb.failure().empty()) writeSessionUses();
    mKeyUses.clear();
    mPlayerUses.clear();
    mDb.close();
}

bool World::open(const std::string& path, bool reset, std::string* error) {
    mOpenNote.clear();
    mKeyUses.clear();
    mPlayerUses.clear();
    if (!mDb.open(path)) {
        *error = mDb.error() + "; the file is left as it was";
        return false;
    }
    // A copy a crash cut short before its passwords went.
    removeUnscrubbed(path);
    // What the file holds, read before anything is written to it.
    std::vector<std::string> tables;
    int64_t stored = 0;
    if (!readTables(&tables, &stored, error)) return false;
    const bool empty = tables.empty();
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
        std::string copyError;
        if (!copyScrubbed(path, copy, &copyError)) {
            *error = "no copy of the world could be made before the reset: " + copyError +
                     "; the file is left as it was";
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

}  // namespace DevServer
