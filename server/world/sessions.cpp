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
    // What follows reads the uses: the file holds them all first.
    writeSessionUses();
    mKeyUses.erase(sessionKeyHash(key));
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
    const std::string hash = sessionKeyHash(key);
    Statement& s = mDb.prepare("SELECT player, used FROM sessions WHERE key_hash = ?");
    s.bind(1, hash);
    const bool found = s.step();
    const uint64_t id = found ? static_cast<uint64_t>(s.integer(0)) : 0;
    int64_t used = found ? s.integer(1) : -1;
    s.reset();
    if (found) {
        const auto noted = mKeyUses.find(hash);
        if (noted != mKeyUses.end()) used = noted->second.latest;
    }
    if (!found || !sessionLive(used, nowMs)) return std::nullopt;
    return player(id);
}

namespace {

// Whether a use at `nowMs` goes to the file now: its first, one a step past
// what the file holds, or one earlier than it (a clock set back).
bool writesNow(int64_t written, int64_t nowMs) {
    return written < 0 || nowMs < written || nowMs - written >= World::kUseWriteStepMs;
}

}  // namespace

void World::noteSessionUse(const std::string& key, uint64_t id, int64_t nowMs) {
    if (mKeyUses.size() >= kUseMarksKept) {
        writeSessionUses();
        mKeyUses.clear();
    }
    const std::string hash = sessionKeyHash(key);
    UseMark& mark = mKeyUses[hash];
    mark.player = id;
    mark.latest = nowMs;
    if (writesNow(mark.written, nowMs)) {
        mDb.prepare("UPDATE sessions SET used = ?1 WHERE key_hash = ?2 AND player = ?3 AND used <> ?1")
            .bind(1, nowMs)
            .bind(2, hash)
            .bind(3, static_cast<int64_t>(id))
            .run();
        mark.written = nowMs;
    }
    noteSessionUse(id, nowMs);
}

void World::noteSessionUse(uint64_t id, int64_t nowMs) {
    if (mPlayerUses.size() >= kUseMarksKept) {
        writeSessionUses();
        mPlayerUses.clear();
    }
    UseMark& mark = mPlayerUses[id];
    mark.player = id;
    mark.latest = nowMs;
    if (writesNow(mark.written, nowMs)) {
        setMeta("session_used_" + std::to_string(id), nowMs);
        mark.written = nowMs;
    }
}

void World::writeSessionUses() {
    for (auto& [hash, mark] : mKeyUses) {
        if (mark.latest == mark.written) continue;
        mDb.prepare("UPDATE sessions SET used = ?1 WHERE key_hash = ?2 AND player = ?3 AND used <> ?1")
            .bind(1, mark.latest)
            .bind(2, hash)
            .bind(3, static_cast<int64_t>(mark.player))
            .run();
        mark.written = mark.latest;
    }
    for (auto& [id, mark] : mPlayerUses) {
        if (mark.latest == mark.written) continue;
        setMeta("session_used_" + std::to_string(id), mark.latest);
        mark.written = mark.latest;
    }
}

bool World::sessionLive(int64_t usedMs, int64_t nowMs) {
    // A key used "later" than now (a clock set back) is taken as used now.
    return usedMs >= 0 && nowMs - usedMs <= kSessionLifeMs;
}

void World::endSessions(uint64_t id) {
    mDb.prepare("DELETE FROM sessions WHERE player = ?").bind(1, static_cast<int64_t>(id)).run();
}

}  // namespace DevServer
