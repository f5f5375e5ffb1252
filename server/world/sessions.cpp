// server/world/sessions.cpp
// Session keys: handed out at a login, kept in the world only as a hash, so
// that a copy of the world file opens no farm; a key ends when it has not
// been used for the session life, and every key of an account ends when its
// password changes.
#include <sodium.h>

#include "protocol/request_packet.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

// A key is 128 random bits, so one fast hash is enough: there is nothing to
// guess that a slow one would guard.
std::string World::sessionKeyHash(const std::string& key) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nullptr, 0);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

static_assert(2 * World::kSessionKeyBytes == Korrin::kSessionKeySize,
              "a key's hex text fills the request's key field");

std::string World::openSession(uint64_t id) {
    if (!sodiumReady()) {
        mDb.noteFailure("no random source for a session key");
        return std::string();
    }
    unsigned char bits[kSessionKeyBytes];
    randombytes_buf(bits, sizeof bits);
    char hex[2 * kSessionKeyBytes + 1];
    sodium_bin2hex(hex, sizeof hex, bits, sizeof bits);
    openSession(id, hex);
    return hex;
}

void World::openSession(uint64_t id, const std::string& key) {
    const int64_t nowMs = now();
    // Keys nobody used for the session life are gone for good: their rows go
    // here, so the table holds the live keys and a few more.
    mDb.prepare("DELETE FROM sessions WHERE used < ?").bind(1, nowMs - kSessionLifeMs).run();
    mDb.prepare("INSERT OR REPLACE INTO sessions(key_hash, player, used) VALUES(?, ?, ?)")
        .bind(1, sessionKeyHash(key))
        .bind(2, static_cast<int64_t>(id))
        .bind(3, nowMs)
        .run();
    // Each login opens a key: past the account's bound its oldest end.
    mDb.prepare("DELETE FROM sessions WHERE player = ?1 AND key_hash NOT IN (SELECT key_hash FROM sessions "
                "WHERE player = ?1 ORDER BY used DESC, rowid DESC LIMIT ?2)")
        .bind(1, static_cast<int64_t>(id))
        .bind(2, static_cast<int64_t>(Bounds::kSessions))
        .run();
}

std::optional<Player> World::playerBySession(const std::string& key, int64_t nowMs) {
    if (key.empty()) return std::nullopt;
    Statement& s = mDb.prepare("SELECT player, used FROM sessions WHERE key_hash = ?");
    s.bind(1, sessionKeyHash(key));
    const bool found = s.step();
    const uint64_t id = found ? static_cast<uint64_t>(s.integer(0)) : 0;
    const int64_t used = found ? s.integer(1) : -1;
    s.reset();
    if (!found || !sessionLive(used, nowMs)) return std::nullopt;
    return player(id);
}

void World::noteSessionUse(const std::string& key, uint64_t id, int64_t nowMs) {
    mDb.prepare("UPDATE sessions SET used = ?1 WHERE key_hash = ?2 AND player = ?3 AND used <> ?1")
        .bind(1, nowMs)
        .bind(2, sessionKeyHash(key))
        .bind(3, static_cast<int64_t>(id))
        .run();
    noteSessionUse(id, nowMs);
}

void World::noteSessionUse(uint64_t id, int64_t nowMs) { setMeta("session_used_" + std::to_string(id), nowMs); }

bool World::sessionLive(int64_t usedMs, int64_t nowMs) {
    // A key used "later" than now (a clock set back) is taken as used now.
    return usedMs >= 0 && nowMs - usedMs <= kSessionLifeMs;
}

void World::endSessions(uint64_t id) {
    mDb.prepare("DELETE FROM sessions WHERE player = ?").bind(1, static_cast<int64_t>(id)).run();
}

}  // namespace DevServer
