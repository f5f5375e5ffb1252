// server/world/world_history.cpp
// What happened in the world, kept for the players to read: each farm's
// log and the day's counts kept beside it, the system's notices, the
// messages on a farm's board, presents waiting, purchases and harvest
// totals. The rows that grow with play keep only their newest.
#include <ctime>
#include <limits>

#include "server/world/world.h"

namespace DevServer {

namespace {

// SQLite hands integers back as signed 64-bit values. The cast keeps the low 32 bits, so a value
// has to lie in 0 to 4294967295 to come through unchanged.
uint32_t u32(int64_t value) { return static_cast<uint32_t>(value); }

// The rows of one owner past its newest ?2, through the (owner, id)
// index: the ?2-th newest row's id, then the rows at or below it.
const char kDropOldestLog[] =
    "DELETE FROM farm_log WHERE owner = ?1 AND id <= "
    "(SELECT id FROM farm_log WHERE owner = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)";
// With a receiver's rows 3, 5, 8 and 9 and ?2 = 2, the offset skips 9 and 8 and lands on 5, so 5
// and 3 go. With two rows or fewer the inner SELECT finds nothing, the comparison is with NULL,
// and no row is deleted.
const char kDropOldestMessages[] =
    "DELETE FROM messages WHERE receiver = ?1 AND id <= "
    "(SELECT id FROM messages WHERE receiver = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)";
const char kDropOldestPurchases[] =
    "DELETE FROM purchases WHERE owner = ?1 AND id <= "
    "(SELECT id FROM purchases WHERE owner = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)";

// SQLite's row ids are signed: no row lies past this one.
constexpr uint64_t kLastRowId = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// The real time at which the local day holding `ms` began.
int64_t dayStartMs(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    // The flag localtime_r filled in belongs to `ms`, not to midnight. On a day the clocks change
    // the two can differ, so -1 has mktime work it out again for midnight.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts)) * 1000;
}

}  // namespace

// Files the row under the farm's owner but counts the act for whoever did it: when player 7 acts
// on farm 3, farm 3's log grows and player 7's count for the day goes up.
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
    // Trimmed after the insert, so the new row is among those kept and the owner's log ends at no
    // more than Bounds::kFarmLog rows.
    dropOldest(kDropOldestLog, owner, Bounds::kFarmLog);
    countToday(actor, static_cast<uint32_t>(kind));
}

// `sql` has to take the owner's id as ?1 and the number of rows to keep as ?2, as the kDropOldest
// statements above do.
void World::dropOldest(const char* sql, uint64_t id, std::size_t kept) {
    mDb.prepare(sql).bind(1, static_cast<int64_t>(id)).bind(2, static_cast<int64_t>(kept)).run();
}

// Keeps one row for each actor and kind, so the table does not grow by the day. A count of 4
// becomes 5 if its day is today's; if it is from an earlier day it starts again at 1. Both
// assignments read the row as it was before the update, so the CASE still compares the old day.
void World::countToday(uint64_t actor, uint32_t kind) {
    mDb.prepare("INSERT INTO daily_acts(actor, kind, day, count) VALUES(?, ?, ?, 1) ON CONFLICT(actor, kind) DO "
                "UPDATE SET count = CASE WHEN day = excluded.day THEN count + 1 ELSE 1 END, day = excluded.day")
        .bind(1, static_cast<int64_t>(actor))
        .bind(2, static_cast<int64_t>(kind))
        .bind(3, dayStartMs(now()))
        .run();
}

// A row left from an earlier day does not match today's start and reads as 0, so nothing has to
// clear the counts at midnight. The counts also stand apart from the log, whose trimming does not
// lower them.
uint32_t World::countedToday(uint64_t actor, uint32_t kind) {
    Statement& s = mDb.prepare("SELECT count FROM daily_acts WHERE actor = ? AND kind = ? AND day = ?");
    s.bind(1, static_cast<int64_t>(actor)).bind(2, static_cast<int64_t>(kind)).bind(3, dayStartMs(now()));
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    // The SELECT was stepped once and not run to its end, so the reset is what ends the read. The
    // count is copied out before it.
    s.reset();
    return count;
}

uint32_t World::actionsToday(uint64_t actor, LogKind kind) { return countedToday(actor, static_cast<uint32_t>(kind)); }

// Messages share the kind column with the log's kinds, so kMessageLeft has to differ from the
// LogKind values, or the two would be counted together.
uint32_t World::messagesToday(uint64_t sender) { return countedToday(sender, kMessageLeft); }

// `kinds` is a bit mask in which bit n lets kind n through: 6, binary 110, gives kinds 1 and 2,
// and 0 gives nothing. A kind of 32 or more has no bit in it. The newest rows come first, and
// `limit` counts only rows that pass the mask.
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

// Owner 0 marks a notice as the system's, the value systemNotices and systemNoticeCount look for.
void World::addNotice(const std::string& title, const std::string& content) {
    mDb.prepare("INSERT INTO notices(owner, time, title, content) VALUES(0, ?, ?, ?)")
        .bind(1, now())
        .bind(2, title)
        .bind(3, content)
        .run();
}

// Oldest first, so a reader goes on by passing the last id it got as the next `after`; 0 starts
// from the beginning.
std::vector<Notice> World::systemNotices(uint64_t after, uint32_t limit) {
    std::vector<Notice> found;
    // Cast to a signed id, a larger value would turn negative, and every notice would then count
    // as later than it.
    if (after > kLastRowId) return found;
    Statement& s = mDb.prepare(
        "SELECT id, time, title, content FROM notices WHERE owner = 0 AND id > ? ORDER BY id LIMIT ?");
    s.bind(1, static_cast<int64_t>(after)).bind(2, static_cast<int64_t>(limit));
    while (s.step()) found.push_back({static_cast<uint64_t>(s.integer(0)), s.integer(1), s.text(2), s.text(3)});
    s.reset();
    return found;
}

// Counts what systemNotices would give for the same `after` with no limit.
uint32_t World::systemNoticeCount(uint64_t after) {
    if (after > kLastRowId) return 0;
    Statement& s = mDb.prepare("SELECT COUNT(*) FROM notices WHERE owner = 0 AND id > ?");
    s.bind(1, static_cast<int64_t>(after));
    const uint32_t count = s.step() ? u32(s.integer(0)) : 0;
    s.reset();
    return count;
}

// The id of another player's notice matches no row and changes nothing. The two readers above do
// not look at `seen`, so a marked notice still comes back from them.
void World::markNoticeSeen(uint64_t owner, uint64_t id) {
    mDb.prepare("UPDATE notices SET seen = 1 WHERE id = ? AND (owner = ? OR owner = 0)")
        .bind(1, static_cast<int64_t>(id))
        .bind(2, static_cast<int64_t>(owner))
        .run();
}

// The board is trimmed for the receiver while the day's count goes to the sender, so messagesToday
// does not fall when an old message drops off a board.
void World::addMessage(uint64_t sender, uint64_t receiver, const std::string& text) {
    touch(receiver);
    mDb.prepare("INSERT INTO messages(sender, receiver, time, text) VALUES(?, ?, ?, ?)")
        .bind(1, static_cast<int64_t>(sender))
        .bind(2, static_cast<int64_t>(receiver))
        .bind(3, now())
        .bind(4, text)
        .run();
    dropOldest(kDropOldestMessages, receiver, Bounds::kBoardMessages);
    countToday(sender, kMessageLeft);
}

// Newest first: a limit of 10 with a skip of 20 gives the 21st to the 30th newest. A message that
// arrives between two pages moves the rest down by one, so the last of one page can come again on
// the next.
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

// Seen messages count too, so this is the size of the whole board, for paging through messages().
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

// Not trimmed as the log is: dropping the oldest would lose a present nobody has opened. The row
// waits until markPresentsOpened.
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

// The filter has to stay the same as in presents(), or the number would not match the list.
std::size_t World::waitingPresents(uint64_t receiver) {
    touch(receiver);
    Statement& s = mDb.prepare("SELECT COUNT(*) FROM presents WHERE receiver = ? AND opened = 0");
    s.bind(1, static_cast<int64_t>(receiver));
    const std::size_t n = s.step() ? static_cast<std::size_t>(s.integer(0)) : 0;
    s.reset();
    return n;
}

// Opening deletes the rows, so the caller has to take what it needs from presents() first;
// afterwards neither the goods nor the text can be read back.
void World::markPresentsOpened(uint64_t receiver) {
    touch(receiver);
    mDb.prepare("DELETE FROM presents WHERE receiver = ?").bind(1, static_cast<int64_t>(receiver)).run();
}

void World::addPurchase(uint64_t owner, uint32_t goods, uint32_t count, uint32_t cost) {
    mDb.prepare("INSERT INTO purchases(owner, time, goods, count, cost) VALUES(?, ?, ?, ?, ?)")
        .bind(1, static_cast<int64_t>(owner))
        .bind(2, now())
        .bind(3, goods)
        .bind(4, count)
        .bind(5, cost)
        .run();
    dropOldest(kDropOldestPurchases, owner, Bounds::kPurchases);
}

// Needs no limit of its own, since addPurchase keeps each owner's rows to Bounds::kPurchases.
std::vector<Purchase> World::purchases(uint64_t owner) {
    Statement& s = mDb.prepare("SELECT time, goods, count, cost FROM purchases WHERE owner = ? ORDER BY id DESC");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<Purchase> all;
    while (s.step()) all.push_back({s.integer(0), u32(s.integer(1)), u32(s.integer(2)), u32(s.integer(3))});
    s.reset();
    return all;
}

// `reaped` and `stolen` are amounts to add, not new totals: a row of 10 and 2 given 5 and 1
// becomes 15 and 3. The first harvest of a kind of goods makes its row.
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

// Each entry is the goods, then its reaped and stolen totals. Goods with no harvest recorded have
// no entry, not one of zeros.
std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> World::harvests(uint64_t owner) {
    touch(owner);
    Statement& s = mDb.prepare("SELECT goods, reaped, stolen FROM harvests WHERE owner = ? ORDER BY goods");
    s.bind(1, static_cast<int64_t>(owner));
    std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> all;
    while (s.step()) all.push_back({u32(s.integer(0)), {u32(s.integer(1)), u32(s.integer(2))}});
    s.reset();
    return all;
}

}  // namespace DevServer
