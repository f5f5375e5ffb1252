// server/world/world.h
// The development server's world over its SQLite file: players and their
// friends, farms (pen, trough products, animals with their props), bags and
// storehouses, the farm log, notices, leave messages, presents, purchases,
// harvest history, themes, invitations and uploaded contacts; and the world
// clock that grows, feeds and fills the farms and lets friends act on their
// own (world_clock.cpp). Built from the demo catalogue the first time (or
// with a reset).
// Each farm keeps its own mark of the world clock and is caught up to the
// clock whenever one of the accessors below reads or changes it (its
// animals, pen, trough, storehouse, log, messages, presents, harvests), so a
// request pays only for the farms it touches.
// Not thread-safe: the server holds one lock around each request, and each
// request's changes are one transaction (begin/commit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/growth_stages.h"
#include "protocol/land_states.h"
#include "protocol/password_cipher.h"
#include "server/storage/database.h"
#include "server/world/bounds.h"
#include "server/world/world_clock.h"

namespace DevServer {

// Where a player's goods lie.
enum class Place : int { Bag = 0, Storehouse = 1 };

// The land states, by the names the server's code calls them.
using ::kLandEmpty;
using ::kLandHoldsAnimal;

// Kinds of farm log entries: what another player did on the farm. Stored
// in the world file; the farm log reply turns them into the game's kinds.
enum class LogKind : uint32_t {
    Visit = 1, Steal = 2, Feed = 3, Cure = 4, Drug = 5, Present = 6, Message = 7, Hurry = 8
};
// A set of log kinds, one bit each, for reading only some of them.
constexpr uint32_t logKindBit(LogKind kind) { return 1u << static_cast<uint32_t>(kind); }
constexpr uint32_t kEveryLogKind = 0xFFFFFFFFu;

struct Player {
    uint64_t id = 0;
    std::string account, nickname, phone, email;
    uint32_t level = 1, experience = 0, money = 0, coins = 0, head = 1, good = 0, evil = 0;
    uint64_t twin = 0;  // the account's second game-data set
    std::string city;   // where the player lives: recommendations of the same city
    // The password and the payment password, each only as the hash of its
    // login cipher (server/world/passwords.h); "" for none.
    std::string passwordHash, payPasswordHash;
};

struct Animal {
    uint32_t id = 0;  // the land it stands on
    uint32_t land = kLandEmpty;
    uint32_t type = 0;
    uint32_t age = 0;    // world seconds grown
    uint32_t total = 0;  // world seconds to grow up
    bool ill = false;
    bool hungry = false;
    // The world clock at its last meal; while hungry, at the meal it missed.
    uint64_t lastMeal = 0;
    std::string name;
    std::vector<std::pair<uint32_t, uint32_t>> props;  // kind, goods id

    uint32_t stage() const;
};

// The growth stage (kStageYoung in the new animal's box, kStageMature
// grown) of an animal `age` seconds into `total`, and the age that starts a
// stage.
uint32_t stageOf(uint32_t age, uint32_t total);
uint32_t ageForStage(uint32_t stage, uint32_t total);
// The level that `experience` reaches.
uint32_t levelFor(uint32_t experience);
// The real time now, in milliseconds since the epoch.
int64_t realMs();

// An animal's times as the game counts them: its current growth stage's
// length (longer when growing by whole minutes takes longer) and the part
// of it used, and the time since the last meal (for a
// hungry animal the whole meal interval); in real seconds at the world's
// speed. The stage's time left (length - used) ends when the world moves
// the animal on, or later by less than a second.
struct AnimalTimes {
    uint32_t total = 0, used = 0, sinceMeal = 0;
};

// The grass every farm's pen holds at most.
constexpr uint32_t kPenCapacity = 100;

struct Pen {
    uint32_t grass = 0, capacity = 0, level = 1;
    // The land slots of the grade the pen reached: level 1 is the first
    // grade, each upgrade the next of the catalogue's grade rows.
    uint32_t lands() const;
};

struct Held {
    uint32_t goods = 0, count = 0;
};

struct LogEntry {
    uint64_t id = 0, actor = 0;
    int64_t time = 0;
    uint32_t kind = 0, goods = 0, count = 0;
    std::string text;
};

struct Notice {
    uint64_t id = 0;
    int64_t time = 0;
    std::string title, content;
};

struct Message {
    uint64_t id = 0, sender = 0, receiver = 0;
    int64_t time = 0;
    std::string text;
};

struct Present {
    uint64_t id = 0, sender = 0;
    uint32_t goods = 0, count = 0;
    std::string text;
};

// A theme ornament the player bought, whether it is in use and when it was bought.
struct OwnedOrnament {
    uint32_t goods = 0;
    bool used = false;
    int64_t time = 0;
};

struct Purchase {
    int64_t time = 0;
    uint32_t goods = 0, count = 0, cost = 0;
};

// A seeded account and the password the world just gave it.
struct SeededLogin {
    std::string account;
    std::string password;
};

class World {
public:
    // Pen, trough and birth-site ids of every farm.
    static constexpr uint32_t kPenId = 21;
    static constexpr uint32_t kTroughId = 31;
    static constexpr uint32_t kBirthSiteId = 61;
    // Growth of a new animal and its products, in world seconds.
    static constexpr uint32_t kGrowSeconds = 7200;
    static constexpr uint32_t kProductSeconds = 1200;
    static constexpr uint32_t kTroughLimit = 30;
    // How often a friend acts on a player's farm on their own.
    static constexpr uint32_t kFriendActionSeconds = 900;
    // How long a session stays live without a request (real milliseconds);
    // a playing client asks at least every five minutes, and renews its
    // login every 19 minutes.
    static constexpr int64_t kSessionLifeMs = 30 * 60 * 1000;
    // A session key's random bytes: its hex text fills the 32 characters a
    // request carries.
    static constexpr std::size_t kSessionKeyBytes = 16;

    // Opens the world file, or makes a new world from the catalogue in a
    // file that holds none. A world of an older schema is brought up to date
    // in one transaction after a copy beside it; a newer one, or a file that
    // holds tables but no world, is refused untouched. With `reset` the world
    // starts afresh, the one it replaces kept as a copy beside it. A world is
    // never dropped without a copy: false, the file as it was, when the copy
    // or any step fails.
    bool open(const std::string& path, bool reset, std::string* error);
    // Opens a world file only to read it: nothing of it, its copies or its
    // modes changes, and a world of another schema is not read (each of its
    // outcomes with `error` saying why).
    enum class ReadOpen { kOpened, kNotOpened, kSchemaDiffers };
    ReadOpen openToRead(const std::string& path, std::string* error);
    // For tests: called with the copy's name once an upgrade or a reset has
    // copied the world, before the copy's passwords are emptied.
    static void setCopyMadeHookForTests(void (*hook)(const std::string& unscrubbed));
    // What the last open did that the host must know (a copy it made); "" for nothing.
    const std::string& openNote() const { return mOpenNote; }
    // Closes the file, the session uses it lacks written first.
    void close();
    Database& db() { return mDb; }

    // World seconds per real second (a speed parseSpeed accepts); 0 stands
    // the clock still (tests), its times then counted in world seconds.
    void setSpeed(double speed);
    // Moves the world clock to the real time `nowMs` (milliseconds since the
    // epoch) of the request being answered, by the world time passed since
    // the last call. A catch-up that would count more than a world day, and
    // more than kSessionLifeMs of real time at the world's speed, finds a
    // world no one asked for that long: it counts the longer of the two and
    // skips the rest. The farms follow when they are touched.
    void catchUp(int64_t nowMs);
    // Moves the world clock on by `seconds` world seconds.
    void advance(uint64_t seconds);
    int64_t clock();
    // Runs `owner`'s farm up to the world clock from its own mark: growth,
    // meals and products, and what the friends of the world did on it at
    // each kFriendActionSeconds of the clock, as if the world had run it all
    // along. Every accessor of a farm's state calls it first; a request also
    // calls it for its player.
    void touch(uint64_t owner);
    // The real time of the request being answered (set by catchUp), which
    // every time the world stamps comes from; before any, the system's.
    int64_t now() const;
    // The hungry animals of `owner`'s farm eat now from its pen, in animal
    // order, as the game feeds them as soon as grass is added; the others
    // eat at their meals.
    void feedHungry(uint64_t owner);
    // `animal`'s times at the real time of the last catch-up.
    AnimalTimes timesOf(const Animal& animal);

    std::optional<Player> player(uint64_t id);
    std::optional<Player> playerByAccount(const std::string& account);
    void savePlayer(const Player& player);
    std::vector<Player> players();
    // Players in id order, read one at a time while `more` says so: a
    // request that needs a few of them reads no more.
    void eachPlayer(const std::function<bool(const Player&)>& more);
    // Players after id `after` in id order, of `city` unless it is empty,
    // while `more` says so.
    void eachPlayerAfter(uint64_t after, const std::string& city, const std::function<bool(const Player&)>& more);
    // Players whose nickname or account holds `key` (bytes), or whose id it
    // is, in id order, while `more` says so. Read through the name pieces'
    // index, at most `rowsRead` of its rows: a key no name holds costs a few
    // look-ups, one held by many stops where `more` does, and one whose
    // pieces many names hold but few hold whole is answered with what the
    // first `rowsRead` holders of its rarest piece gave.
    void eachPlayerHolding(const std::string& key, const std::function<bool(const Player&)>& more,
                           std::size_t rowsRead = Bounds::kSearchRowsRead);
    // Whether some player's e-mail or phone is `address`.
    bool addressPlays(const std::string& address);
    // The ids of the players whose e-mail (or phone) is `text`, in order.
    enum class Address { Email, Phone };
    std::vector<uint64_t> playersAt(Address address, const std::string& text);
    // The animals standing on the lands of every farm, by kind (kinds with
    // none may be missing or 0), each farm as caught up to the clock.
    std::map<uint32_t, uint32_t> animalsByKind();
    // How many farms keep more than `animals` animals of `type` on their
    // lands, counted up to `most`.
    uint32_t farmsWithMore(uint32_t type, uint32_t animals, uint32_t most);
    // The players of most good (or evil) deeds, the lower id first among
    // equals, `limit` of them; and a player's place in that order (from 1).
    enum class Deeds { Good, Evil };
    std::vector<Player> mostDeeds(Deeds deeds, uint32_t limit);
    uint32_t deedsPlace(Deeds deeds, const Player& player);
    // Experience gained: the level follows.
    void gainExperience(Player& player, uint32_t amount);
    // Whether someone logs in as `id`: an account with a password (given or
    // registered), or the second game-data set of one.
    bool played(uint64_t id);

    // Sessions (sessions.cpp). A login opens one: a new key of
    // kSessionKeyBytes random bytes in hex, which the world keeps only as a
    // hash, used at now(). Each login has a key of its own.
    std::string openSession(uint64_t id);
    // A session of a key made elsewhere (tests, benchmarks).
    void openSession(uint64_t id, const std::string& key);
    // The player whose live session `key` opens, at the real time `nowMs`.
    std::optional<Player> playerBySession(const std::string& key, int64_t nowMs);
    // Notes that `id` used the session of `key` at the real time `nowMs`,
    // which keeps it live and tells the clock the player is playing. Every
    // reader of this world sees the use at once; the file gets it when it
    // holds a use kUseWriteStepMs older (or one later than now), else at
    // writeSessionUses(): a player's requests in quick succession write
    // nothing each.
    void noteSessionUse(const std::string& key, uint64_t id, int64_t nowMs);
    // Only the player's own use, as the clock reads it.
    void noteSessionUse(uint64_t id, int64_t nowMs);
    // Writes the uses the file does not hold yet, in the caller's
    // transaction (the world going idle, a login's cleaning, the close).
    void writeSessionUses();
    static constexpr int64_t kUseWriteStepMs = 1000;
    // A session last used at `usedMs` is live at `nowMs` while it was used
    // within kSessionLifeMs.
    static bool sessionLive(int64_t usedMs, int64_t nowMs);
    // Ends every session of `id` (its password changed).
    void endSessions(uint64_t id);
    // The stored form of a session key.
    static std::string sessionKeyHash(const std::string& key);
    // Where the next batch of recommendations of `kind` to `id` starts: how
    // many of the friends' friends were shown, and the last id of the other
    // players shown (0: none yet).
    struct BatchMark {
        uint32_t friendsShown = 0;
        uint64_t lastOther = 0;
    };
    BatchMark batchMark(uint64_t id, uint32_t kind);
    void setBatchMark(uint64_t id, uint32_t kind, const BatchMark& mark);

    // A row (player, friend) of the friends table is the player's ask to
    // be that player's friend; two players are friends once each has asked
    // the other. Worlds of older servers wrote every friendship both ways,
    // so their rows read as friends of both sides.
    // Friends of both sides, by id; the first `limit` of them (-1: all).
    std::vector<uint64_t> friendsOf(uint64_t id, int64_t limit = -1);
    // Both have asked.
    bool areFriends(uint64_t a, uint64_t b);
    bool hasAsked(uint64_t from, uint64_t to);
    // Records `from`'s ask; true when `to` had asked already, so that the
    // two are friends now.
    bool askFriend(uint64_t from, uint64_t to);
    // Players who asked `id` and whom `id` has not asked back, the newest
    // ask first, the first Bounds::kListedAsks of them.
    std::vector<uint64_t> askersOf(uint64_t id);
    // Players `id` asked who have not asked back: the asks still waiting,
    // the newest first, the first Bounds::kListedAsks of them.
    std::vector<uint64_t> askedBy(uint64_t id);
    // How many friends of both sides `id` has.
    std::size_t friendCount(uint64_t id);
    // Friends at once, both asks written (the demo world, tests).
    void makeFriends(uint64_t a, uint64_t b);

    std::vector<Animal> animals(uint64_t owner);
    std::optional<Animal> animal(uint64_t owner, uint32_t id);
    // `withProps` false leaves the stored props alone (for a change that
    // cannot touch them).
    void saveAnimal(uint64_t owner, const Animal& animal, bool withProps = true);

    Pen pen(uint64_t owner);
    void savePen(uint64_t owner, const Pen& pen);

    std::vector<Held> products(uint64_t owner);
    void setProduct(uint64_t owner, uint32_t goods, uint32_t count);
    // How many of `goods` the trough holds.
    uint32_t productCount(uint64_t owner, uint32_t goods);

    std::vector<Held> held(uint64_t owner, Place place);
    uint32_t heldCount(uint64_t owner, Place place, uint32_t goods);
    // Adds (or, negative, takes) goods; false, nothing changed, when fewer are held.
    bool changeHeld(uint64_t owner, Place place, uint32_t goods, int64_t delta);

    // A line of `owner`'s log; its oldest past Bounds::kFarmLog go.
    void addLog(uint64_t owner, uint64_t actor, LogKind kind, uint32_t goods, uint32_t count, const std::string& text);
    // The newest `limit` entries of `owner`'s log among the kinds in `kinds`.
    std::vector<LogEntry> logs(uint64_t owner, uint32_t limit, uint32_t kinds = kEveryLogKind);
    // How often `actor` did `kind` on any farm since the local midnight
    // before now(): counted apart from the logs, which drop their oldest.
    uint32_t actionsToday(uint64_t actor, LogKind kind);
    // How many messages `sender` left on any board since that midnight.
    uint32_t messagesToday(uint64_t sender);

    // A notice of the system's, for every player (stored with owner 0). A
    // player's own news is not kept: the notices reply shows none of it.
    void addNotice(const std::string& title, const std::string& content);
    // The system's notices published after notice `after`, oldest first, at
    // most `limit` of them. Ids grow as notices are published, so an id
    // marks a point in their order.
    std::vector<Notice> systemNotices(uint64_t after, uint32_t limit);
    // How many of the system's notices were published after notice `after`.
    uint32_t systemNoticeCount(uint64_t after);
    void markNoticeSeen(uint64_t owner, uint64_t id);

    // A message on `receiver`'s board; its oldest past Bounds::kBoardMessages go.
    void addMessage(uint64_t sender, uint64_t receiver, const std::string& text);
    // Messages left on `receiver`'s farm, newest first: `limit` of them from
    // the `skip`th on.
    std::vector<Message> messages(uint64_t receiver, uint32_t limit, uint32_t skip = 0);
    uint32_t messageCount(uint64_t receiver);
    void markMessagesSeen(uint64_t receiver);

    void addPresent(uint64_t sender, uint64_t receiver, uint32_t goods, uint32_t count, const std::string& text);
    // The presents waiting for `receiver`.
    std::vector<Present> presents(uint64_t receiver);
    std::size_t waitingPresents(uint64_t receiver);
    // Received: they are not kept.
    void markPresentsOpened(uint64_t receiver);

    // A purchase of `owner`'s record; its oldest past Bounds::kPurchases go.
    void addPurchase(uint64_t owner, uint32_t goods, uint32_t count, uint32_t cost);
    std::vector<Purchase> purchases(uint64_t owner);

    void addHarvest(uint64_t owner, uint32_t goods, uint32_t reaped, uint32_t stolen);
    std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> harvests(uint64_t owner);

    // The theme ornaments the player owns.
    std::vector<OwnedOrnament> ornaments(uint64_t owner);
    // Bought now, not in use; false, nothing changed, when owned already.
    bool ownOrnament(uint64_t owner, uint32_t goods);
    // Puts an owned ornament to use, taking the one of the same place in
    // any theme off; or takes it off.
    void useOrnament(uint64_t owner, uint32_t goods, bool used);

    // A new account, as registering makes it (world accounts.cpp): its
    // password known only as `loginCipher`, the cipher the login sends.
    // Every way of making one keeps the one account rule (its figures
    // below): a name of letters, digits and kAccountSymbols, no other
    // account's in any letter case; a password of GBK characters. None when the rule is broken,
    // with what the player is shown in `problem` (UTF-8, short enough for a
    // reply's text), or when the password could not be hashed. Accounts
    // made before the rule still log in.
    std::optional<Player> createAccount(const std::string& account, const std::string& loginCipher,
                                        std::string* problem = nullptr);
    // The account rule's figures, and what it says in the player's words
    // (the refusal and the registration page both show these).
    static constexpr std::size_t kAccountMin = 4, kAccountMax = 19;
    static constexpr char kAccountSymbols[] = "_.@-";
    static constexpr std::size_t kPasswordMin = 6, kPasswordMax = 16;
    static std::string accountRuleText();   // "4到19位字母数字_.@-"
    static std::string passwordRuleText();  // "6到16个字符"
    // What the account rule says of a name, or of a password as the game
    // sends it (GBK); "" when it keeps the rule.
    static std::string accountNameProblem(const std::string& account);
    static std::string passwordProblem(const std::string& gbkPassword);
    // The same for a password as a player typed it (UTF-8); `gbkPassword`
    // gets it as the game sends it.
    static std::string typedPasswordProblem(const std::string& password, std::string* gbkPassword);
    // Whether `cipher`, the game's cipher under `keyText` (the login's key,
    // or the session key a password check sends it under), holds
    // `player`'s password; the same for the payment password. None while
    // the check is put off (hashMatches).
    std::optional<bool> passwordAccepted(const Player& player, const std::string& cipher,
                                         const char* keyText = Korrin::kLoginKeyText);
    std::optional<bool> payPasswordAccepted(const Player& player, const std::string& cipher, const char* keyText);
    // A new password (GBK bytes) for `player`, saved; every session of the
    // account ends, and a seeded account's password is no longer the one
    // printed for it. A hash that cannot be made fails the transaction
    // (Database::failure).
    void setPassword(Player& player, const std::string& password);
    // Whether `id` is a seeded account whose password is still the one the
    // world was made with, printed for every world alike.
    bool passwordPublished(uint64_t id);
    // The meta row that marks it so.
    static std::string publishedKey(uint64_t id) { return "published_password_" + std::to_string(id); }
    // The world's own id, 32 hexadecimal digits; "" before ensureWorldId.
    std::string worldId();
    // Makes the id once (128 random bits), in the caller's transaction.
    bool ensureWorldId();
    // A password of kPasswordMax symbols, 96 random bits; "" without
    // random bits.
    static std::string randomPassword();
    // Each seeded account still holding the printed password gets a random
    // one (its sessions end), and loses the printed payment password; what
    // they got, for the player's settings.
    std::vector<SeededLogin> renewPrintedPasswords();

    // An account made in the game has not been in it yet: its first
    // accepted login is its first time in the game, told once.
    void markNewAccount(uint64_t id);
    // True once, at the first call for an account marked new.
    bool takeFirstLogin(uint64_t id);

    // The level a player last got encouragement texts at.
    uint32_t encouragedLevel(uint64_t id);
    void setEncouragedLevel(uint64_t id, uint32_t level);

    // What one player keeps of others, bounded (server/world/bounds.h).
    static constexpr std::size_t kMostContacts = Bounds::kContacts;
    static constexpr std::size_t kMostInvitations = Bounds::kInvitations;
    static constexpr std::size_t kMostPendingAsks = Bounds::kPendingAsks;
    static constexpr std::size_t kContactTextMost = Bounds::kContactText;
    std::size_t contactCount(uint64_t owner);
    std::size_t invitationCount(uint64_t owner);
    // The asks of `from` the other side has not answered.
    std::size_t pendingAsksOf(uint64_t from);

    void addInvitation(uint64_t owner, const std::string& address);
    std::vector<std::string> invitations(uint64_t owner);
    void addContact(uint64_t owner, const std::string& address);
    // Players whose phone or e-mail one of `owner`'s uploaded contacts names.
    std::vector<Player> playersInContacts(uint64_t owner);

    // Feedback sent from `place` (the address it came from, by
    // PeerPlace::ownOf); the place's oldest past
    // Bounds::kFeedbackPerPlace go, and the world's past Bounds::kFeedback.
    void addFeedback(const std::string& place, const std::string& contact, const std::string& content);

    // The animals standing on `owner`'s lands, of `type` (0: of every kind),
    // from the herd counts, the farm caught up where its herd moves alone.
    uint32_t standing(uint64_t owner, uint32_t type);

private:
    void seed();
    void seedFarm(uint64_t owner, const std::vector<uint32_t>& stages, uint32_t grass, uint32_t eggs, uint32_t milk);
    // Brings a world of schema `stored` to kSchemaVersion in one
    // transaction, after a copy of the file beside it; false with `error`
    // set, the file as it was, when it cannot.
    bool upgrade(const std::string& path, int64_t stored, std::string* error);
    // The file's tables and the schema its meta names (0 for none).
    bool readTables(std::vector<std::string>* tables, int64_t* stored, std::string* error);
    // Copies the open world to `copy` without the passwords and session keys
    // older servers kept, through a name of its own that the next open
    // clears; false with why.
    bool copyScrubbed(const std::string& path, const std::string& copy, std::string* error);
    int64_t meta(const std::string& key, int64_t fallback);

    void setMeta(const std::string& key, int64_t value);
    // Runs `sql`, a statement that drops an owner's rows past its newest
    // kept, for owner `id`.
    void dropOldest(const char* sql, uint64_t id, std::size_t kept);
    // What an actor did today, counted apart from the rows that show it
    // (which drop their oldest): a log kind, or kMessageLeft.
    static constexpr uint32_t kMessageLeft = 100;
    void countToday(uint64_t actor, uint32_t kind);
    uint32_t countedToday(uint64_t actor, uint32_t kind);
    // What the clock changes of one farm, held while it runs the farm: its
    // pen, the animals on its lands and its trough, and what was stored.
    struct FarmState {
        Pen pen;
        std::vector<Animal> herd, storedHerd;
        std::vector<Held> trough, storedTrough;
        uint32_t storedGrass = 0;
    };
    FarmState loadFarm(uint64_t owner);
    void saveFarm(uint64_t owner, const FarmState& farm);
    // `farm` from world second `from` to `to`: growth, meals and products
    // (world_clock.cpp).
    void growFarm(FarmState& farm, uint64_t from, uint64_t to);
    // The hungry of `herd` eat from `pen` at world second `at`, in animal
    // order, while the grass lasts.
    static void feedHerd(Pen& pen, std::vector<Animal>& herd, uint64_t at);
    // Whether `owner`'s session was live at the real time `atMs`.
    bool playing(uint64_t owner, int64_t atMs);
    // The farm's mark of the world clock; -1 for an owner without a farm.
    // markFarm gives a new farm one, at the clock.
    void markFarm(uint64_t owner);
    int64_t farmMark(uint64_t owner);
    // The speed the world's times are told at: a clock standing still
    // counts in world seconds.
    double rate() const;
    // The friends who act on `owner`'s farm, in turn.
    std::vector<Player> actingFriends(uint64_t owner);
    // One of `friends` of `owner`, a played account, does something on its
    // farm at world second `at`.
    void friendsAct(uint64_t owner, const std::vector<Player>& friends, FarmState& farm, uint64_t at);
    // A demo friend's farm that no one is playing keeps an ill animal and a
    // young healthy one, tended as its farmer would at world second `at`
    // (friend_farms.cpp).
    void keepFriendTargets(uint64_t id, uint64_t at);

    // Unchecked readers of a farm, for the clock that runs it.
    std::vector<Animal> readAnimals(uint64_t owner);
    Pen readPen(uint64_t owner);
    std::vector<Held> readProducts(uint64_t owner);

    Database mDb;
    std::string mOpenNote;
    double mSpeed = DevServer::kDefaultSpeed;
    int64_t mNowMs = -1;  // the real time of the last catch-up
    // While a farm's catch-up replays a friend's act, the real time it came
    // at, which the act's log lines, messages and presents are stamped with.
    int64_t mStampMs = -1;
    // The farms whose catch-up is running: caught up for their accessors.
    std::vector<uint64_t> mRunning;
    // The clock counts whole world seconds from a real time, so that the
    // rounding of one catch-up never adds up over many: since the real time
    // mAnchorMs, mCounted world seconds were counted. Set again when the
    // stored time does not follow from them (a new speed, another process,
    // a request rolled back).
    int64_t mAnchorMs = -1;
    int64_t mCounted = 0;
    // Each session key's (by its hash) and each player's last use this
    // world noted, and the last the file got; read in place of the file's.
    // Bounded: past kUseMarksKept the file gets them all and they go.
    struct UseMark {
        uint64_t player = 0;
        int64_t latest = -1;
        int64_t written = -1;
    };
    static constexpr std::size_t kUseMarksKept = 4096;
    std::map<std::string, UseMark> mKeyUses;
    std::map<uint64_t, UseMark> mPlayerUses;
};

}  // namespace DevServer
