// server/storage/schema.cpp
#include "server/storage/schema.h"

namespace DevServer {

// Every 1-, 2- and 3-byte piece of the nickname and the account of each row
// of `rows` (columns id, nickname, account), as (gram, player): a key search
// finds the players holding a short key in its own list and a longer key
// among the players holding its rarest 3-byte piece. Bytes, not characters:
// the search compares bytes. The offsets come from a JSON array as long as
// the name, since a trigger may not use a recursive query.
#define ZORVO_NAME_GRAMS(rows)                                                                          \
    "SELECT substr(n.b, o.key + 1, w.value) AS gram, n.id AS player FROM "                             \
    "(SELECT id, CAST(nickname AS BLOB) AS b FROM " rows " UNION ALL "                                  \
    "SELECT id, CAST(account AS BLOB) FROM " rows ") n, "                                               \
    "json_each('[' || substr(replace(hex(zeroblob(length(n.b))), '00', ',0'), 2) || ']') o, "           \
    "json_each('[1,2,3]') w WHERE o.key + w.value <= length(n.b)"
// A trigger's own conflict clause yields to the statement that fired it (an
// upsert of the player), so the pieces a player holds already are left out
// by hand.
#define ZORVO_ADD_GRAMS(rows)                                                                          \
    "INSERT INTO name_grams(gram, player) SELECT DISTINCT gram, player FROM (" ZORVO_NAME_GRAMS(rows) ") g " \
    "WHERE NOT EXISTS (SELECT 1 FROM name_grams h WHERE h.gram = g.gram AND h.player = g.player);"
// The row a trigger is firing for, shaped as a one-row table so that the name-piece query can read
// it just as it reads "players" when kLookupsSql fills the index. The aliases must stay id,
// nickname and account, since the query selects by those names, and it must stay a string literal,
// since it is pasted into the SQL twice. Usable only in insert and update triggers, where new
// exists. Example: nickname "abc" and account "ab" give a, b, c, ab, bc, abc and again a, b, ab;
// DISTINCT leaves six rows for the player. An empty nickname gives '[]' for its offsets and so no
// piece.
#define ZORVO_NEW_ROW "(SELECT new.id AS id, new.nickname AS nickname, new.account AS account)"
// The same for the row as it was, for update and delete triggers. The pieces to delete are cut
// again from the old names instead of being found by player alone: the key of name_grams starts
// with gram, so a delete by player only would read the whole table. This holds only while old
// names are cut just as they were when inserted; a change to the cutting needs the index filled
// afresh, or stale pieces stay behind. A rename deletes the old pieces before it adds the new, so
// a piece in both names is counted down and up again, ending unchanged.
#define ZORVO_OLD_ROW "(SELECT old.id AS id, old.nickname AS nickname, old.account AS account)"

// The lookups that keep a request from reading every account: the name
// pieces above with how many players hold each, and the animals standing on
// lands by farm and kind and by kind alone (land 2 holds an animal), each
// kept by triggers so that every writer of the world keeps them right.
#define ZORVO_LOOKUPS_SQL                                                                                \
    "CREATE TABLE IF NOT EXISTS name_grams(gram BLOB NOT NULL, player INTEGER NOT NULL, "               \
    "PRIMARY KEY(gram, player)) WITHOUT ROWID;"                                                         \
    "CREATE TABLE IF NOT EXISTS name_gram_counts(gram BLOB PRIMARY KEY, players INTEGER NOT NULL) "     \
    "WITHOUT ROWID;"                                                                                    \
    "CREATE TRIGGER IF NOT EXISTS name_gram_counted AFTER INSERT ON name_grams BEGIN "                  \
    "INSERT INTO name_gram_counts(gram, players) VALUES(new.gram, 1) "                                  \
    "ON CONFLICT(gram) DO UPDATE SET players = players + 1; END;"                                       \
    "CREATE TRIGGER IF NOT EXISTS name_gram_uncounted AFTER DELETE ON name_grams BEGIN "                \
    "UPDATE name_gram_counts SET players = players - 1 WHERE gram = old.gram; END;"                     \
    "CREATE TRIGGER IF NOT EXISTS player_named AFTER INSERT ON players BEGIN "                          \
    ZORVO_ADD_GRAMS(ZORVO_NEW_ROW) "END;"                                                              \
    "CREATE TRIGGER IF NOT EXISTS player_renamed AFTER UPDATE OF id, nickname, account ON players "     \
    "WHEN old.id IS NOT new.id OR old.nickname IS NOT new.nickname OR old.account IS NOT new.account "  \
    "BEGIN DELETE FROM name_grams WHERE player = old.id AND gram IN "                                   \
    "(SELECT gram FROM (" ZORVO_NAME_GRAMS(ZORVO_OLD_ROW) "));"                                         \
    ZORVO_ADD_GRAMS(ZORVO_NEW_ROW) "END;"                                                              \
    "CREATE TRIGGER IF NOT EXISTS player_gone AFTER DELETE ON players BEGIN "                           \
    "DELETE FROM name_grams WHERE player = old.id AND gram IN "                                         \
    "(SELECT gram FROM (" ZORVO_NAME_GRAMS(ZORVO_OLD_ROW) ")); END;"                                    \
    "CREATE TABLE IF NOT EXISTS herds(owner INTEGER NOT NULL, type INTEGER NOT NULL, "                  \
    "animals INTEGER NOT NULL, PRIMARY KEY(owner, type)) WITHOUT ROWID;"                                \
    "CREATE INDEX IF NOT EXISTS herds_size ON herds(type, animals);"                                    \
    "CREATE TABLE IF NOT EXISTS kind_totals(type INTEGER PRIMARY KEY, animals INTEGER NOT NULL);"       \
    "CREATE TRIGGER IF NOT EXISTS animal_landed AFTER INSERT ON animals WHEN new.land = 2 BEGIN "       \
    ZORVO_HERD_ADD "END;"                                                                               \
    "CREATE TRIGGER IF NOT EXISTS animal_moved AFTER UPDATE OF owner, land, type ON animals "           \
    "WHEN old.owner IS NOT new.owner OR (old.land = 2) IS NOT (new.land = 2) OR old.type IS NOT new.type " \
    "BEGIN " ZORVO_HERD_TAKE ZORVO_HERD_ADD "END;"                                                      \
    "CREATE TRIGGER IF NOT EXISTS animal_gone AFTER DELETE ON animals WHEN old.land = 2 BEGIN "         \
    ZORVO_HERD_TAKE "END;"
// Counts one animal in, under its owner and kind and under its kind alone. It counts rows of
// animals, not their total column, to agree with the COUNT(*) that fills the tables in
// kLookupsSql. The first animal of a kind on a farm makes a row of 1; with 4 there already the
// conflict branch makes it 5, animals there being the stored value. The test on new.land repeats
// the WHEN of animal_landed but is needed in animal_moved, which also fires for an animal leaving
// land 2 and must then add nothing. The last semicolon belongs to the text, as END follows
// directly.
#define ZORVO_HERD_ADD                                                                                   \
    "INSERT INTO herds(owner, type, animals) SELECT new.owner, new.type, 1 WHERE new.land = 2 "         \
    "ON CONFLICT(owner, type) DO UPDATE SET animals = animals + 1;"                                     \
    "INSERT INTO kind_totals(type, animals) SELECT new.type, 1 WHERE new.land = 2 "                     \
    "ON CONFLICT(type) DO UPDATE SET animals = animals + 1;"
// Counts one animal out of where it stood; in animal_moved it runs together with the add, each
// testing its own side. Land 1 to 2: nothing taken, one added. Land 2 to 1: one taken, nothing
// added. Owner 7 to 9, both on land 2: the herd of 7 loses one, that of 9 gains one, and the
// kind's total goes down and up to the same figure. Land 1 to 3 with owner and type kept does not
// fire the trigger. A row that reaches 0 stays, while a fresh fill writes no row for an empty
// herd, so readers must take 0 and a missing row alike.
#define ZORVO_HERD_TAKE                                                                                  \
    "UPDATE herds SET animals = animals - 1 WHERE owner = old.owner AND type = old.type AND old.land = 2;" \
    "UPDATE kind_totals SET animals = animals - 1 WHERE type = old.type AND old.land = 2;"

// Written afresh (a file may hold them already), the name pieces in the
// index's order, as one pass over it.
const char* const kLookupsSql = ZORVO_LOOKUPS_SQL
    "DELETE FROM name_grams; DELETE FROM name_gram_counts; DELETE FROM herds; DELETE FROM kind_totals;"
    "INSERT INTO name_grams(gram, player) SELECT DISTINCT gram, player FROM (" ZORVO_NAME_GRAMS("players") ") "
    "ORDER BY gram, player;"
    "INSERT INTO herds(owner, type, animals) "
    "SELECT owner, type, COUNT(*) FROM animals WHERE land = 2 GROUP BY owner, type;"
    "INSERT INTO kind_totals(type, animals) "
    "SELECT type, COUNT(*) FROM animals WHERE land = 2 GROUP BY type;";

// The lookups come last because a trigger can only be created on a table that exists. IF NOT
// EXISTS lets the text run over a file that has the tables, but it then changes nothing in them: a
// new column here reaches older files only through a schema step. Nor does it fill the lookups for
// rows already present, as kLookupsSql does. No table declares a reference to players, so deleting
// a player takes along only the name pieces, and whoever deletes one must clear the other tables.
// In daily_acts the day is outside the key: one row per actor and kind, holding a single day's
// count.
const char* const kSchemaSql = R"SQL(
CREATE TABLE IF NOT EXISTS meta(
  key TEXT PRIMARY KEY,
  value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY,
  account TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL,
  level INTEGER NOT NULL,
  experience INTEGER NOT NULL,
  money INTEGER NOT NULL,
  coins INTEGER NOT NULL DEFAULT 0,
  head INTEGER NOT NULL DEFAULT 1,
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  good INTEGER NOT NULL DEFAULT 0,
  evil INTEGER NOT NULL DEFAULT 0,
  twin INTEGER NOT NULL DEFAULT 0,
  city TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL DEFAULT '',
  pay_password_hash TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS friends(
  player INTEGER NOT NULL,
  friend INTEGER NOT NULL,
  PRIMARY KEY(player, friend));
CREATE TABLE IF NOT EXISTS animals(
  owner INTEGER NOT NULL,
  id INTEGER NOT NULL,
  land INTEGER NOT NULL,
  type INTEGER NOT NULL,
  age INTEGER NOT NULL,
  total INTEGER NOT NULL,
  ill INTEGER NOT NULL DEFAULT 0,
  hungry INTEGER NOT NULL DEFAULT 0,
  last_meal INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL,
  PRIMARY KEY(owner, id));
CREATE TABLE IF NOT EXISTS animal_props(
  owner INTEGER NOT NULL,
  animal INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  PRIMARY KEY(owner, animal, kind));
CREATE TABLE IF NOT EXISTS pens(
  owner INTEGER PRIMARY KEY,
  grass INTEGER NOT NULL,
  capacity INTEGER NOT NULL,
  level INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS products(
  owner INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(owner, goods));
CREATE TABLE IF NOT EXISTS holdings(
  owner INTEGER NOT NULL,
  place INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(owner, place, goods));
CREATE TABLE IF NOT EXISTS farm_log(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner INTEGER NOT NULL,
  time INTEGER NOT NULL,
  actor INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  count INTEGER NOT NULL,
  text TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS notices(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner INTEGER NOT NULL,
  time INTEGER NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  seen INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS messages(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sender INTEGER NOT NULL,
  receiver INTEGER NOT NULL,
  time INTEGER NOT NULL,
  text TEXT NOT NULL,
  seen INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS presents(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sender INTEGER NOT NULL,
  receiver INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  count INTEGER NOT NULL,
  text TEXT NOT NULL,
  opened INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS purchases(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner INTEGER NOT NULL,
  time INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  count INTEGER NOT NULL,
  cost INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS harvests(
  owner INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  reaped INTEGER NOT NULL,
  stolen INTEGER NOT NULL,
  PRIMARY KEY(owner, goods));
CREATE TABLE IF NOT EXISTS themes(
  owner INTEGER NOT NULL,
  goods INTEGER NOT NULL,
  used INTEGER NOT NULL,
  time INTEGER NOT NULL,
  PRIMARY KEY(owner, goods));
CREATE TABLE IF NOT EXISTS invitations(
  owner INTEGER NOT NULL,
  address TEXT NOT NULL,
  PRIMARY KEY(owner, address));
CREATE TABLE IF NOT EXISTS farm_clocks(
  owner INTEGER PRIMARY KEY,
  clock INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS players_twin ON players(twin);
CREATE TABLE IF NOT EXISTS sessions(
  key_hash TEXT PRIMARY KEY,
  player INTEGER NOT NULL,
  used INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_player ON sessions(player);
CREATE INDEX IF NOT EXISTS sessions_used ON sessions(used);
CREATE INDEX IF NOT EXISTS players_account ON players(account COLLATE NOCASE);
CREATE INDEX IF NOT EXISTS players_email ON players(email);
CREATE INDEX IF NOT EXISTS players_city ON players(city, id);
CREATE INDEX IF NOT EXISTS players_phone ON players(phone);
CREATE INDEX IF NOT EXISTS players_good ON players(good DESC, id);
CREATE INDEX IF NOT EXISTS players_evil ON players(evil DESC, id);
CREATE TABLE IF NOT EXISTS contacts(
  owner INTEGER NOT NULL,
  address TEXT NOT NULL,
  PRIMARY KEY(owner, address));
CREATE INDEX IF NOT EXISTS farm_log_owner ON farm_log(owner, id);
CREATE INDEX IF NOT EXISTS messages_receiver ON messages(receiver, id);
CREATE INDEX IF NOT EXISTS presents_receiver ON presents(receiver, opened);
CREATE INDEX IF NOT EXISTS purchases_owner ON purchases(owner, id);
CREATE TABLE IF NOT EXISTS daily_acts(
  actor INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(actor, kind)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS feedback(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  place TEXT NOT NULL,
  time INTEGER NOT NULL,
  contact TEXT NOT NULL,
  content TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS feedback_place ON feedback(place, id);
)SQL" ZORVO_LOOKUPS_SQL;

}  // namespace DevServer
