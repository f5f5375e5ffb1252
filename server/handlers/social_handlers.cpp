// server/handlers/social_handlers.cpp
// Friends: the friend list and people who know the player, making friends,
// search by key and recommendations, uploaded and imported contacts,
// invitations, the rankings, the harvest history and the expert tables.
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "protocol/byte_writer.h"
#include "server/handlers/handler.h"
#include "server/protocol/reply_writer.h"
#include "server/protocol/request_reader.h"
#include "server/world/demo_catalog.h"
#include "protocol/commands.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

// Ranking kinds of the rankings panel.
enum RankKind : uint32_t { kRankLevel = 1, kRankMoney = 2, kRankAnimal = 3, kRankGood = 4, kRankEvil = 5, kRankFriend = 6 };
// The panel shows two pages of five rows.
constexpr uint32_t kRankRows = 10;

// A page (from 1) of `all` in the friend record layout.
std::string friendPage(const std::vector<Player>& all, uint32_t page, uint32_t size) {
    const uint32_t perPage = size == 0 ? 6 : size;
    const std::size_t first = page > 0 ? std::size_t(page - 1) * perPage : 0;
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(all.size()));
    for (std::size_t i = first; i < all.size() && i < first + perPage; ++i) writeFriend(w, all[i], 0);
    return w.take();
}

std::vector<Player> playersOf(World& world, const std::vector<uint64_t>& ids) {
    std::vector<Player> all;
    for (uint64_t id : ids)
        if (std::optional<Player> p = world.player(id)) all.push_back(*p);
    return all;
}

std::string friends(Exchange& x) {
    const uint32_t page = x.in.u32be();
    const uint32_t size = x.in.u32be();
    const std::vector<Player> all = playersOf(x.world, x.world.friendsOf(x.me().id));
    x.note = "friends page " + std::to_string(page) + " of " + std::to_string(all.size());
    return friendPage(all, page, size);
}

// A player the game may put forward to `me` as a new friend, and whom `me`
// may ask: not `me`, no game-data set of `me`'s own account, and not asked
// by `me` yet. Who asked `me` is put forward: asking back makes friends.
bool strangerTo(World& world, const Player& me, uint64_t id) {
    if (id == me.id || id == me.twin || world.hasAsked(me.id, id)) return false;
    const std::optional<Player> other = world.player(id);
    return other && other->twin != me.id;
}

// Recommendations put forward at most this many of the friends' friends
// before the other players: a friend who knows thousands would otherwise
// make every batch read them all.
constexpr std::size_t kFriendsOfFriendsShown = 50;

// Players a friend knows whom the player does not, the first
// kFriendsOfFriendsShown of them, found among the first
// Bounds::kRecommendRowsRead rows of the friends' friends.
std::vector<Player> friendsOfFriends(World& world, const Player& me) {
    std::vector<uint64_t> ids;
    std::size_t read = 0;
    for (uint64_t f : world.friendsOf(me.id, Bounds::kFriends)) {
        if (ids.size() >= kFriendsOfFriendsShown || read >= Bounds::kRecommendRowsRead) break;
        // Enough of each friend's friends to find the first few strangers
        // among them: the player, its own friends and asks pass over.
        const int64_t budget = static_cast<int64_t>(std::min<std::size_t>(4 * kFriendsOfFriendsShown,
                                                                          Bounds::kRecommendRowsRead - read));
        for (uint64_t ff : world.friendsOf(f, budget)) {
            ++read;
            if (ids.size() >= kFriendsOfFriendsShown) break;
            if (std::find(ids.begin(), ids.end(), ff) == ids.end() && strangerTo(world, me, ff)) ids.push_back(ff);
        }
    }
    return playersOf(world, ids);
}

// Friends of both sides are bounded: an ask that would make `a` and `b`
// friends past it is refused (a plain ask waits within its own bound, and
// the other side's answer meets this one). Why, or "" when it may.
std::string friendsFull(World& world, uint64_t a, uint64_t b) {
    for (uint64_t id : {a, b})
        if (world.friendCount(id) >= Bounds::kFriends)
            return "player " + std::to_string(id) + " has " + std::to_string(Bounds::kFriends) + " friends already";
    return std::string();
}

// 认识我的人: who asked the player to be friends and was not added back.
// The game counts them every few seconds (a page of one), so only the
// page's records are read, whatever the count.
std::string knowMe(Exchange& x) {
    const uint32_t page = x.in.u32be();
    const uint32_t size = x.in.u32be();
    const std::vector<uint64_t> ids = x.world.askersOf(x.me().id);
    const uint32_t perPage = size == 0 ? 6 : size;
    const std::size_t first = page > 0 ? std::size_t(page - 1) * perPage : 0;
    std::vector<uint64_t> shown;
    for (std::size_t i = first; i < ids.size() && i < first + perPage; ++i) shown.push_back(ids[i]);
    const std::vector<Player> players = playersOf(x.world, shown);
    x.note = "people who know the player: " + std::to_string(ids.size());
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(ids.size()));
    for (const Player& p : players) writeFriend(w, p, 0);
    return w.take();
}

// 我的好友's waiting asks: whom the player asked and who did not ask back.
std::string waitingAsks(Exchange& x) {
    const uint32_t page = x.in.u32be();
    const uint32_t size = x.in.u32be();
    const std::vector<Player> all = playersOf(x.world, x.world.askedBy(x.me().id));
    x.note = "asks waiting for an answer: " + std::to_string(all.size());
    return friendPage(all, page, size);
}

// An ask opens nothing: the two are friends, and reach each other's farms,
// once the other asks back (from its 认识我的人, or finding the asker).
// Either way the game is answered with success and one word it tells the
// player by: 1 when the two are friends now, 0 when the ask waits for the
// other to ask back. A game that reads only the head passes over the word.
std::string makeFriend(Exchange& x) {
    const uint64_t id = x.in.u64be();
    if (id == x.me().id || !x.world.player(id)) return x.refuse(kStatusServerBusy, "no player " + std::to_string(id));
    // Nothing to add, and nothing to tell the other player.
    if (!strangerTo(x.world, x.me(), id)) {
        const char* why = x.world.areFriends(x.me().id, id) ? "already friends with "
                          : x.world.hasAsked(x.me().id, id) ? "asked already to be friends with "
                                                            : "the account's own game-data set ";
        return x.refuse(kStatusRequestFailed, why + std::to_string(id));
    }
    if (!x.world.hasAsked(id, x.me().id) && x.world.pendingAsksOf(x.me().id) >= World::kMostPendingAsks)
        return x.refuse(kStatusRequestFailed, std::to_string(World::kMostPendingAsks) + " asks unanswered already");
    const std::string full = x.world.hasAsked(id, x.me().id) ? friendsFull(x.world, x.me().id, id) : std::string();
    if (!full.empty()) return x.refuse(kStatusRequestFailed, full);
    const bool friendsNow = x.world.askFriend(x.me().id, id);
    x.note = friendsNow ? "friends with " + std::to_string(id) : "asked to be friends with " + std::to_string(id);
    Korrin::ByteWriter w;
    w.u32be(friendsNow ? 1 : 0);
    return w.take();
}

std::string addMultiFriends(Exchange& x) {
    std::stringstream list(readCountedText(x.in, kIdListTextMost));
    std::string item;
    uint32_t named = 0, asked = 0, befriended = 0, over = 0;
    std::size_t pending = x.world.pendingAsksOf(x.me().id);
    std::size_t friends = x.world.friendCount(x.me().id);
    while (std::getline(list, item, ',')) {
        const uint64_t id = std::strtoull(item.c_str(), nullptr, 10);
        if (id == x.me().id || !x.world.player(id)) continue;
        ++named;
        if (!strangerTo(x.world, x.me(), id)) continue;
        // An ask answered makes friends; one more unanswered waits within the bound.
        const bool askedMe = x.world.hasAsked(id, x.me().id);
        if ((!askedMe && pending >= World::kMostPendingAsks) ||
            (askedMe && (friends >= Bounds::kFriends || x.world.friendCount(id) >= Bounds::kFriends))) {
            ++over;
            continue;
        }
        if (x.world.askFriend(x.me().id, id)) {
            ++befriended;
            ++friends;
        } else {
            ++asked;
            ++pending;
        }
    }
    if (named == 0) return x.refuse(kStatusServerBusy, "no player to add");
    x.note = "asked " + std::to_string(asked) + " to be friends, friends with " + std::to_string(befriended) + " of " +
             std::to_string(named) + " named" +
             (over ? ", " + std::to_string(over) + " past the bound of asks or friends" : std::string());
    return std::string();
}

// Contacts: texts split at commas, semicolons, spaces and line ends.
std::vector<std::string> addresses(const std::string& text) {
    std::vector<std::string> all;
    std::string item;
    for (char c : text) {
        if (c == ',' || c == ';' || c == ' ' || c == '\n' || c == '\r' || c == '\0') {
            if (!item.empty()) all.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) all.push_back(item);
    return all;
}

// Keeps what fits of `all` beside the `held` a player has, `most` in all:
// entries longer than an address book's field are no contact. How many
// were kept.
std::size_t keepSome(const std::vector<std::string>& all, std::size_t held, std::size_t most,
                     const std::function<void(const std::string&)>& keep) {
    std::size_t kept = 0;
    for (const std::string& a : all) {
        if (held + kept >= most) break;
        if (a.size() > World::kContactTextMost) continue;
        keep(a);
        ++kept;
    }
    return kept;
}

std::string uploadContacts(Exchange& x) {
    const std::vector<std::string> all = addresses(x.in.string(x.in.remaining()));
    const uint64_t me = x.me().id;
    const std::size_t kept = keepSome(all, x.world.contactCount(me), World::kMostContacts,
                                      [&](const std::string& a) { x.world.addContact(me, a); });
    x.note = "uploaded " + std::to_string(all.size()) + " contacts, kept " + std::to_string(kept);
    return std::string();
}

std::string invite(Exchange& x) {
    const std::vector<std::string> all = addresses(x.in.string(x.in.remaining()));
    const uint64_t me = x.me().id;
    const std::size_t kept = keepSome(all, x.world.invitationCount(me), World::kMostInvitations,
                                      [&](const std::string& a) { x.world.addInvitation(me, a); });
    x.note = "invited " + std::to_string(all.size()) + ", kept " + std::to_string(kept);
    return std::string();
}

std::string invited(Exchange& x) {
    std::string joined, waiting;
    for (const std::string& a : x.world.invitations(x.me().id)) {
        std::string& list = x.world.addressPlays(a) ? joined : waiting;
        list += (list.empty() ? "" : ",") + a;
    }
    Korrin::ByteWriter w;
    writeText(w, joined);
    writeText(w, waiting);
    writeText(w, "每邀请一位好友奖励100元宝");
    writeText(w, "快邀请好友一起来玩吧！");
    x.note = "invitations";
    return w.take();
}

std::string randomFriends(Exchange& x) {
    const uint32_t wanted = x.in.u32be();
    const std::size_t limit = wanted == 0 || wanted > 10 ? 6 : wanted;
    std::vector<Player> picked;
    std::size_t read = 0;
    x.world.eachPlayer([&](const Player& p) {
        if ((p.id + x.request.sequence) % 3 == 0 && strangerTo(x.world, x.me(), p.id)) picked.push_back(p);
        return picked.size() < limit && ++read < Bounds::kRecommendRowsRead;
    });
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(picked.size()));
    for (const Player& p : picked) {
        w.u64be(p.id);
        w.u32be(p.level);
        w.u32be(p.head);
        writeText(w, p.nickname);
    }
    x.note = "random players: " + std::to_string(picked.size());
    return w.take();
}

// From the herd counts: a ranking of a thousand friends reads a row each.
uint32_t animalCount(World& world, uint64_t owner, uint32_t type) { return world.standing(owner, type); }

// A player's place in a ranking: the value shown, then what orders equal
// values (the experience within a level).
struct RankScore {
    uint32_t value = 0, within = 0;
    bool operator>(const RankScore& o) const { return value != o.value ? value > o.value : within > o.within; }
};

RankScore rankScore(World& world, const Player& p, uint32_t kind, uint32_t species) {
    switch (kind) {
    case kRankLevel:
        return {p.level, p.experience};
    case kRankMoney:
        return {p.money, 0};
    case kRankAnimal:
        return {animalCount(world, p.id, species), 0};
    case kRankGood:
        return {p.good, 0};
    case kRankEvil:
        return {p.evil, 0};
    default:
        return {p.good + p.level, 0};
    }
}

// The reply's head is the player's own place (0: not ranked), the player's
// own value and the number of rows; the panel's heading shows the first two.
std::string ranking(Exchange& x) {
    const uint32_t species = x.in.u32be();
    const uint32_t kind = x.in.u32be();
    // Level, money and the animals of a species rank the player among the
    // friends, as the heading says; friendliness ranks the friends alone;
    // good and evil everybody.
    const bool amongFriends = kind == kRankLevel || kind == kRankMoney || kind == kRankAnimal;
    std::vector<Player> pool;
    if (amongFriends) pool.push_back(x.me());
    std::vector<std::pair<RankScore, Player>> scored;
    uint32_t mine = 0;
    if (kind != kRankGood && kind != kRankEvil) {
        // A kind the panel does not send ranks the friends, as friendliness does.
        for (const Player& p : playersOf(x.world, x.world.friendsOf(x.me().id, Bounds::kFriends))) pool.push_back(p);
        for (const Player& p : pool) scored.push_back({rankScore(x.world, p, kind, species), p});
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < scored.size(); ++i)
            if (scored[i].second.id == x.me().id) mine = static_cast<uint32_t>(i + 1);
    } else {
        // Everybody: the first rows and the player's place from the world's
        // index, in the order the sort by value, then id, gives.
        const World::Deeds deeds = kind == kRankGood ? World::Deeds::Good : World::Deeds::Evil;
        for (const Player& p : x.world.mostDeeds(deeds, kRankRows))
            scored.push_back({rankScore(x.world, p, kind, species), p});
        mine = x.world.deedsPlace(deeds, x.me());
    }
    const uint32_t rows = scored.size() < kRankRows ? static_cast<uint32_t>(scored.size()) : kRankRows;
    Korrin::ByteWriter w;
    w.u32be(mine);
    w.u32be(rankScore(x.world, x.me(), kind, species).value);
    w.u32be(rows);
    for (uint32_t i = 0; i < rows; ++i) {
        const Player& p = scored[i].second;
        w.u64be(p.id);
        w.u32be(scored[i].first.value);
        writeField(w, p.account, 20);
        writeText(w, p.nickname.substr(0, 150));
        w.u32be(p.head);
    }
    x.note = "ranking " + std::to_string(kind) + ": " + std::to_string(rows) + " rows";
    return w.take();
}

std::string harvestHistory(Exchange& x) {
    // Each entry is {animal kind, animals of the kind, products stolen,
    // products}: the game shows the count of animals under the animal's
    // picture and the products under its product's. The history is kept by
    // product, and kinds may share one, so each product's figures go with
    // one kind: the first the player keeps that gives it, else the first
    // of the catalogue. A product no kind gives goes out under its own id.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> products;  // product: reaped, stolen
    for (const auto& row : x.world.harvests(x.me().id)) products[row.first] = row.second;
    struct Entry {
        uint32_t goods, animals, stolen, total;
    };
    std::vector<Entry> entries;
    std::map<uint32_t, std::size_t> bearer;  // product: the entry that carries it
    for (const Goods& g : goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        entries.push_back({g.goodsId, animalCount(x.world, x.me().id, g.goodsId), 0, 0});
        const uint32_t product = productOf(g.goodsId);
        auto it = bearer.find(product);
        if (it == bearer.end() || (entries[it->second].animals == 0 && entries.back().animals > 0))
            bearer[product] = entries.size() - 1;
    }
    for (const auto& p : products) {
        const uint32_t total = p.second.first + p.second.second;
        auto it = bearer.find(p.first);
        if (it == bearer.end()) {
            entries.push_back({p.first, 0, p.second.second, total});
            continue;
        }
        entries[it->second].stolen = p.second.second;
        entries[it->second].total = total;
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Entry& e) { return e.animals == 0 && e.total == 0; }),
                  entries.end());
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        w.u32be(e.goods);
        w.u32be(e.animals);
        w.u32be(e.stolen);
        w.u32be(e.total);
    }
    x.note = "harvest history: " + std::to_string(entries.size()) + " kinds";
    return w.take();
}

// The animal kinds ranked by how many stand on all farms.
std::string animalRank(Exchange& x) {
    std::vector<std::pair<uint32_t, uint32_t>> counts;
    const std::map<uint32_t, uint32_t> standing = x.world.animalsByKind();
    for (const Goods& g : goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        const auto it = standing.find(g.goodsId);
        counts.push_back({g.goodsId, it == standing.end() ? 0 : it->second});
    }
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(counts.size()));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        w.u32be(counts[i].first);
        w.u32be(static_cast<uint32_t>(i + 1));
    }
    x.note = "animal ranking";
    return w.take();
}

// The expert tables: the bonus of each of the first places (more young,
// less growing time), then each animal kind in which the player holds
// one of those places, as {place, goods id, increase, reduction}. The
// client keeps five rows of each and names a kind by its goods id.
constexpr uint32_t kExpertPlaces = 5;
uint32_t expertIncrease(uint32_t place) { return 35 - 5 * place; }
uint32_t expertReduction(uint32_t place) { return 24 - 4 * place; }

std::string expertBonus(Exchange& x) {
    Korrin::ByteWriter w;
    w.u32be(kExpertPlaces);
    for (uint32_t place = 1; place <= kExpertPlaces; ++place) {
        w.u32be(place);
        w.u32be(expertIncrease(place));
        w.u32be(expertReduction(place));
    }
    std::vector<std::pair<uint32_t, uint32_t>> ranked;  // goods id, place
    for (const Goods& g : goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        const uint32_t mine = animalCount(x.world, x.me().id, g.goodsId);
        if (mine == 0) continue;
        // Past the last place shown the count stops.
        const uint32_t place = 1 + x.world.farmsWithMore(g.goodsId, mine, kExpertPlaces);
        if (place <= kExpertPlaces && ranked.size() < kExpertPlaces) ranked.push_back({g.goodsId, place});
    }
    w.u32be(static_cast<uint32_t>(ranked.size()));
    for (const auto& r : ranked) {
        w.u32be(r.second);
        w.u32be(r.first);
        w.u32be(expertIncrease(r.second));
        w.u32be(expertReduction(r.second));
    }
    x.note = "expert tables";
    return w.take();
}

// A recommendation batch: as many as the potential-friends panel shows.
constexpr uint32_t kRecommendationBatch = 5;
// A key search lists at most this many.
constexpr std::size_t kSearchLimit = 30;
static_assert(sizeof Bounds::kSearchRefusal - 1 <= kReplyTextLimit, "the game would cut the text");

// 7004: strangers whose nickname, account or id holds the key (kind 1), or a
// batch of recommendations: strangers of the player's town (kind 2) or from
// anywhere (kind 3), friends of friends first. Each further ask of a kind
// gives the next batch, and past the last one they start over.
std::string moreFriends(Exchange& x) {
    const uint16_t kind = x.in.u16be();
    const std::string key = kind == 1 ? readCountedText(x.in, kSearchKeyMost) : std::string();
    if (x.in.failed() || kind < 1 || kind > 3) return x.refuse(kStatusNotSupported, "no such search");
    // Each reads a bounded number of rows; a flood of them is refused.
    if (x.searches && !x.searches->take(x.me().id))
        return x.refuseWithText(Bounds::kSearchRefusal, "search refused: more than " + std::to_string(Bounds::kSearchBurst) +
                                                       " at once");
    std::vector<Player> found;
    if (kind == 1) {
        if (!key.empty())
            x.world.eachPlayerHolding(key, [&](const Player& p) {
                if (strangerTo(x.world, x.me(), p.id)) found.push_back(p);
                return found.size() < kSearchLimit;
            });
    } else {
        // The friends' friends, then the other strangers in id order: a
        // batch goes on from where the last one stopped, reading only the
        // rows it shows and the few it passes over.
        std::vector<Player> friends = friendsOfFriends(x.world, x.me());
        const std::string city = kind == 2 ? x.me().city : std::string();
        if (kind == 2)
            friends.erase(std::remove_if(friends.begin(), friends.end(),
                                         [&](const Player& p) { return p.city != x.me().city; }),
                          friends.end());
        const auto batch = [&](World::BatchMark& mark) {
            for (; mark.friendsShown < friends.size() && found.size() < kRecommendationBatch; ++mark.friendsShown)
                found.push_back(friends[mark.friendsShown]);
            if (found.size() >= kRecommendationBatch) return;
            // The rows read are bounded: a batch that passes over many
            // friends shows what it found, and the next goes on after them.
            std::size_t read = 0;
            x.world.eachPlayerAfter(mark.lastOther, city, [&](const Player& p) {
                mark.lastOther = p.id;
                const bool listed = std::any_of(friends.begin(), friends.end(), [&](const Player& f) { return f.id == p.id; });
                if (!listed && strangerTo(x.world, x.me(), p.id)) found.push_back(p);
                return found.size() < kRecommendationBatch && ++read < Bounds::kRecommendRowsRead;
            });
        };
        World::BatchMark mark = x.world.batchMark(x.me().id, kind);
        batch(mark);
        // Past the last one they start over.
        if (found.empty() && (mark.friendsShown != 0 || mark.lastOther != 0)) {
            mark = World::BatchMark{};
            batch(mark);
        }
        x.world.setBatchMark(x.me().id, kind, mark);
    }
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(found.size()));
    for (const Player& p : found) {
        writeFriendHead(w, p, 0);
        writeText(w, p.nickname);
    }
    x.note = (kind == 1 ? "search \"" + logText(key) + "\": " : "recommended (kind " + std::to_string(kind) + "): ") +
             std::to_string(found.size());
    return w.take();
}

// 7020: the uploaded contact records matched against the players. A record
// holds up to three fields, flagged in its mask in this order; a match names
// its field by that flag: 1 account, 2 e-mail, 4 phone.
std::string importContacts(Exchange& x) {
    const uint32_t count = x.in.u32be();
    std::vector<std::pair<uint8_t, std::string>> fields;
    std::size_t held = x.world.contactCount(x.me().id);
    for (uint32_t i = 0; i < count && !x.in.failed(); ++i) {
        const uint8_t mask = x.in.u8();
        for (uint8_t flag : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            if (!(mask & flag)) continue;
            const uint16_t length = x.in.u16be();
            const std::string text = x.in.string(length);
            if (x.in.failed()) break;
            // Longer than the game's field, or past the player's bound:
            // neither kept nor matched.
            if (text.size() > World::kContactTextMost || held >= World::kMostContacts) continue;
            fields.push_back({flag, text});
            x.world.addContact(x.me().id, text);
            ++held;
        }
    }
    if (x.in.failed()) return x.refuse(kStatusNotSupported, "contact records cut short");
    // Each player matched once, by the first field that names it, in id order.
    std::map<uint64_t, std::size_t> firstField;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& text = fields[i].second;
        if (text.empty()) continue;
        std::vector<uint64_t> ids;
        if (fields[i].first == 1) {
            if (const std::optional<Player> p = x.world.playerByAccount(text)) ids.push_back(p->id);
        } else {
            ids = x.world.playersAt(fields[i].first == 2 ? World::Address::Email : World::Address::Phone, text);
        }
        for (uint64_t id : ids)
            if (id != x.me().id) firstField.emplace(id, i);
    }
    Korrin::ByteWriter records;
    uint32_t matched = 0;
    for (const auto& m : firstField) {
        const std::optional<Player> p = x.world.player(m.first);
        if (!p) continue;
        const auto& f = fields[m.second];
        records.u8(f.first);
        writeText(records, f.second);
        writeFriendHead(records, *p, 0);
        writeText(records, p->nickname);
        ++matched;
    }
    Korrin::ByteWriter w;
    w.u32be(matched);
    w.string(records.take());
    x.note = "imported " + std::to_string(count) + " contacts: " + std::to_string(matched) + " play";
    return w.take();
}

// Kept as 7008's invitations are, within the same bound: an e-mail longer
// than an address book's field is no invitation.
std::string emailInvitation(Exchange& x) {
    const uint32_t count = x.in.u32be();
    std::vector<std::string> emails;
    for (uint32_t i = 0; i < count && !x.in.failed(); ++i) {
        x.in.skip(x.in.u16be());
        const uint16_t length = x.in.u16be();
        if (length > World::kContactTextMost) {
            x.in.skip(length);
            emails.push_back(std::string(World::kContactTextMost + 1, '\0'));
            continue;
        }
        emails.push_back(x.in.string(length));
    }
    if (x.in.failed()) return x.refuse(kStatusNotSupported, "invitation records cut short");
    const uint64_t me = x.me().id;
    const std::size_t kept = keepSome(emails, x.world.invitationCount(me), World::kMostInvitations,
                                      [&](const std::string& a) { x.world.addInvitation(me, a); });
    x.note = "e-mail invitations: " + std::to_string(emails.size()) + ", kept " + std::to_string(kept);
    return std::string();
}

}  // namespace

std::vector<HandlerEntry> socialHandlers() {
    return {
        {kCmdRankBonus, true, Names::OnlyMe, expertBonus},
        {kCmdFetchFriendsInfo, true, Names::OnlyMe, friends},
        {kCmdUpLoad, true, Names::OnlyMe, uploadContacts},
        {kCmdMakeFriend, true, Names::Anyone, makeFriend},
        {kCmdAddMultiFriends, true, Names::Anyone, addMultiFriends},
        {kCmdGetSomeOneKnowMe, true, Names::OnlyMe, knowMe},
        {kCmdGetMyWaitingAsks, true, Names::OnlyMe, waitingAsks},
        {kCmdInviteFriends, true, Names::OnlyMe, invite},
        {kCmdFetchAllInvitedFriends, true, Names::OnlyMe, invited},
        {kCmdGetRandomFriends, true, Names::OnlyMe, randomFriends},
        {kCmdGetRank, true, Names::OnlyMe, ranking},
        {kCmdGetMyHistoryProduct, true, Names::OnlyMe, harvestHistory},
        {kCmdGetAnimalRank, true, Names::OnlyMe, animalRank},
        {kCmdMoreFriends, true, Names::Anyone, moreFriends},
        {kCmdFriendImporting, true, Names::Anyone, importContacts},
        {kCmdEMailInvitation, true, Names::OnlyMe, emailInvitation},
    };
}

}  // namespace DevServer
