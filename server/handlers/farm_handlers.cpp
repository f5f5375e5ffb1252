// server/handlers/farm_handlers.cpp
// A farm's layout, animals and troughs, and what players do on a farm:
// reaping, placing, feeding, catching, hurrying, curing and drugging
// animals, upgrading the pen, growing and breeding, props and ornaments,
// stealing; with the experience table, themes and the animals' talk.
#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "protocol/byte_writer.h"
#include "server/handlers/handler.h"
#include "server/protocol/reply_writer.h"
#include "server/protocol/request_reader.h"
#include "server/world/demo_catalog.h"
#include "protocol/commands.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

constexpr uint32_t kPlaceExperience = 10;
constexpr uint32_t kReapExperience = 2;
// The add-herbage panel promises a point of experience for every 10 grass.
constexpr uint32_t kGrassPerExperience = 10;
constexpr uint32_t kCureExperience = 5;
constexpr uint32_t kCureMoney = 10;  // the money a cure on a friend's farm earns
constexpr uint32_t kHurryExperience = 3;
constexpr uint32_t kStealLimit = 2;  // of each product, per theft
// Drugs a player may give a day, on all farms together; the game's refusal
// text names the same number.
constexpr uint32_t kDrugsPerDay = 50;
// The player's text for a hurry of an animal that cannot give birth now.
constexpr char kCannotHurryText[] = "这只动物现在不能赶产";
static_assert(sizeof kCannotHurryText - 1 <= kReplyTextLimit, "the game would cut the text");

// Where the farm's objects stand.
constexpr float kSiteX = 230.0f, kSiteZ = 40.0f;
constexpr float kPenX = 0.0f, kPenZ = -160.0f;
constexpr float kTroughX = -180.0f, kTroughZ = 120.0f;

// The farm owner the request names; refuses (and returns none) for an
// unknown one.
std::optional<Player> ownerOf(Exchange& x, uint64_t id) {
    std::optional<Player> owner = x.world.player(id);
    if (!owner) x.refuse(kStatusServerBusy, "no farm " + std::to_string(id));
    return owner;
}

// Every land of the farm in id order: the stored ones, and an empty land
// for each id up to the farm's land count that holds nothing yet.
// The theme ornament a farm shows at each place (scene, slot 4, slot 5):
// the one in use there, else the first theme's, so that a farm always
// names a scene and models of its own.
using ShownOrnaments = std::array<const ThemePart*, 3>;
ShownOrnaments shownOrnaments(World& world, uint64_t owner) {
    const ThemePart(&standard)[3] = themes().front().parts;
    ShownOrnaments shown = {&standard[0], &standard[1], &standard[2]};
    for (const OwnedOrnament& o : world.ornaments(owner)) {
        int place = 0;
        if (const ThemePart* part = o.used ? findThemePart(o.goods, &place) : nullptr) shown[place] = part;
    }
    return shown;
}

std::vector<Animal> allLands(World& world, uint64_t owner) {
    std::vector<Animal> lands = world.animals(owner);
    const uint32_t count = world.pen(owner).lands();
    for (uint32_t id = 1; id <= count; ++id) {
        if (std::any_of(lands.begin(), lands.end(), [id](const Animal& a) { return a.id == id; })) continue;
        Animal empty;
        empty.id = id;
        empty.land = kLandEmpty;
        lands.push_back(empty);
    }
    std::sort(lands.begin(), lands.end(), [](const Animal& a, const Animal& b) { return a.id < b.id; });
    return lands;
}

void writeTroughProducts(Korrin::ByteWriter& w, const std::vector<Held>& products) {
    uint32_t count = 0;
    for (const Held& h : products) count += h.count > 0 ? 1 : 0;
    w.u32be(count);
    for (const Held& h : products) {
        if (h.count == 0) continue;
        // Each product shows as its own model, which names its goods.
        const Goods* product = findGoods(h.goods);
        w.u32be(h.goods);
        w.u32be(h.count);
        w.u32be(static_cast<uint32_t>(product && product->modelId ? product->modelId : Model::kEggs));
        w.u32be(0);
        writeField(w, goodsName(h.goods), 30);
    }
}

// A player opening another player's farm leaves a visit in its log, as the
// friends of the world clock do; loading the same farm again while nothing
// else happened there adds no second line.
void noteVisit(Exchange& x, const Player& owner) {
    if (owner.id == x.me().id) return;
    const std::vector<LogEntry> newest = x.world.logs(owner.id, 1);
    if (!newest.empty() && newest.front().actor == x.me().id &&
        newest.front().kind == static_cast<uint32_t>(LogKind::Visit))
        return;
    x.world.addLog(owner.id, x.me().id, LogKind::Visit, 0, 0, x.me().nickname + "来农场逛了逛");
}

std::string layout(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    if (!owner) return std::string();
    noteVisit(x, *owner);
    const Pen pen = x.world.pen(owner->id);
    const std::vector<Held> products = x.world.products(owner->id);
    Korrin::ByteWriter w;
    // The birth site shows the pen's grade.
    w.u32be(1);
    writeEquip(w, World::kBirthSiteId, static_cast<uint32_t>(penGrade(pen.lands()).siteModel), kSiteX, kSiteZ);
    w.u32be(1);
    w.u32be(World::kPenId);
    w.u32be(static_cast<uint32_t>(Model::kPen));
    w.u32be(pen.grass);
    w.u32be(pen.capacity);
    writePlacement(w, kPenX, kPenZ);
    w.u32be(0);
    w.u32be(1);
    uint32_t kinds = 0;
    for (const Held& h : products) kinds += h.count > 0 ? 1 : 0;
    w.u32be(World::kTroughId);
    w.u32be(static_cast<uint32_t>(Model::kTrough));
    w.u32be(kinds);
    w.u32be(0);
    writePlacement(w, kTroughX, kTroughZ);
    writeTroughProducts(w, products);
    // The ornaments: the scene in use, then the models of slots 5 and 4. A
    // place with nothing in use shows the first theme's ornament, so the
    // reply always names a scene and models of this farm's own: a visitor's
    // game keeps its own ground where a scene has no record.
    const ShownOrnaments shown = shownOrnaments(x.world, owner->id);
    w.u32be(static_cast<uint32_t>(shown[0]->value));
    w.u32be(static_cast<uint32_t>(shown[2]->value));
    w.u32be(static_cast<uint32_t>(shown[1]->value));
    x.note = "farm " + std::to_string(owner->id) + ": command 1011";
    return w.take();
}

std::string pets(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    if (!owner) return std::string();
    Korrin::ByteWriter w;
    for (const Animal& a : allLands(x.world, owner->id)) writePet(w, a, x.world.timesOf(a), true);
    x.note = "farm " + std::to_string(owner->id) + ": command 1009";
    return w.take();
}

std::string buckets(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    if (!owner) return std::string();
    Korrin::ByteWriter w;
    w.u32be(1);
    w.u32be(World::kTroughId);
    w.zeros(12);
    writeTroughProducts(w, x.world.products(owner->id));
    x.note = "farm " + std::to_string(owner->id) + ": command 1013";
    return w.take();
}

// Everything in the player's trough goes to the storehouse; what went.
std::vector<Held> reapTrough(Exchange& x) {
    std::vector<Held> reaped;
    for (const Held& h : x.world.products(x.me().id)) {
        if (h.count == 0) continue;
        reaped.push_back(h);
        x.world.setProduct(x.me().id, h.goods, 0);
        x.world.changeHeld(x.me().id, Place::Storehouse, h.goods, h.count);
        x.world.addHarvest(x.me().id, h.goods, h.count, 0);
    }
    return reaped;
}

// Experience, level and the gain: the heads of several replies.
void writeGain(Korrin::ByteWriter& w, const Player& p, uint32_t gained) {
    w.u32be(p.experience);
    w.u32be(p.level);
    w.u32be(gained);
}

// After a hurry's gain: the farm owner's experience and level, which a
// visitor's game shows on the owner's star, then a word the game skips.
void writeFarmerAfterGain(Korrin::ByteWriter& w, const Player& farmer) {
    w.u32be(farmer.experience);
    w.u32be(farmer.level);
    w.u32be(0);
}

std::string reap(Exchange& x) {
    const uint32_t trough = x.in.u32be();
    // A trough that is gone or empty was reaped or emptied since the game
    // last showed it: someone was faster.
    if (trough != World::kTroughId) return x.refuse(kStatusProductGone, "no trough " + std::to_string(trough));
    const std::vector<Held> reaped = reapTrough(x);
    if (reaped.empty()) return x.refuse(kStatusProductGone, "the trough is empty");
    x.world.gainExperience(x.me(), kReapExperience);
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writeGain(w, x.me(), kReapExperience);
    w.u32be(static_cast<uint32_t>(reaped.size()));
    for (const Held& h : reaped) writeProduct(w, h.goods, h.count, priceOf(h.goods));
    writeNoPriceTip(w);
    x.note = "reaped " + std::to_string(reaped.size()) + " products";
    return w.take();
}

// A grown animal of the player's is caught: its land empties and its
// output goes to the storehouse. The product and the experience it gives.
Held catchGrown(Exchange& x, const Animal& a, uint32_t* experience) {
    const Goods* kind = findGoods(a.type);
    const Held product{productOf(a.type), kind && kind->output ? kind->output : 1};
    Animal empty;
    empty.id = a.id;
    empty.land = kLandEmpty;
    x.world.saveAnimal(x.me().id, empty);
    x.world.changeHeld(x.me().id, Place::Storehouse, product.goods, product.count);
    x.world.addHarvest(x.me().id, product.goods, product.count, 0);
    *experience = kind ? kind->experience : 0;
    return product;
}

bool isGrown(const Animal& a) { return a.land == kLandHoldsAnimal && a.stage() == kStageMature; }

// Adds `product` to `stored`, to the line of the same goods when there is one.
void addStored(std::vector<Held>& stored, const Held& product) {
    for (Held& h : stored) {
        if (h.goods != product.goods) continue;
        h.count += product.count;
        return;
    }
    stored.push_back(product);
}

// 2025: the trough's products and every grown animal. The reply names what
// went to the storehouse: a caught animal leaves the farm and only its
// output is found again, so its line is that output, one line a product.
std::string reapAll(Exchange& x) {
    std::vector<Held> stored = reapTrough(x);
    uint32_t gained = stored.empty() ? 0 : kReapExperience;
    uint32_t caught = 0;
    for (const Animal& a : x.world.animals(x.me().id)) {
        if (!isGrown(a)) continue;
        uint32_t experience = 0;
        addStored(stored, catchGrown(x, a, &experience));
        gained += experience;
        ++caught;
    }
    x.world.gainExperience(x.me(), gained);
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writeGain(w, x.me(), gained);
    w.u32be(static_cast<uint32_t>(stored.size()));
    for (const Held& h : stored) writeReapAllLine(w, kGoodsLookumProduct, h.goods, h.count);
    writeNoPriceTip(w);
    x.note = "reaped everything: " + std::to_string(stored.size()) + " products, " + std::to_string(caught) +
             " animals";
    return w.take();
}

// The lands a young animal may go to: the empty ones.
std::vector<Animal> freeLands(World& world, uint64_t owner) {
    std::vector<Animal> free;
    for (const Animal& a : allLands(world, owner))
        if (a.land != kLandHoldsAnimal) free.push_back(a);
    return free;
}

std::string addPet(Exchange& x) {
    const uint32_t goods = x.in.u32be();
    const uint32_t land = x.in.u32be();
    const Goods* kind = findGoods(goods);
    std::optional<Animal> spot = x.world.animal(x.me().id, land);
    if (!kind || kind->goodsType != kGoodsAnimal || x.world.heldCount(x.me().id, Place::Bag, goods) == 0)
        return x.refuse(kStatusLandTaken, "no animal " + std::to_string(goods) + " in the bag");
    if (!spot) {
        // A land of the farm that holds nothing yet.
        if (land == 0 || land > x.world.pen(x.me().id).lands()) return x.refuse(kStatusPenFull, "no land " + std::to_string(land));
        spot = Animal();
        spot->id = land;
    }
    if (spot->land == kLandHoldsAnimal) {
        // Taken since the game showed it empty. With no land left free the
        // pen holds all it can, which the game has a text for.
        const std::string why = "land " + std::to_string(land) + " is taken";
        return x.refuse(freeLands(x.world, x.me().id).empty() ? kStatusPenFull : kStatusLandTaken, why);
    }
    Animal a;
    a.id = land;
    a.land = kLandHoldsAnimal;
    a.type = goods;
    a.total = World::kGrowSeconds;
    // A young animal out of its box, its growth just begun.
    a.age = ageForStage(1, World::kGrowSeconds);
    a.name = kind->name;
    x.world.saveAnimal(x.me().id, a);
    x.world.changeHeld(x.me().id, Place::Bag, goods, -1);
    x.world.gainExperience(x.me(), kPlaceExperience);
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writeGain(w, x.me(), kPlaceExperience);
    w.u32be(0);
    writePet(w, a, x.world.timesOf(a), false);
    x.note = "place animal " + std::to_string(goods) + " on land " + std::to_string(land);
    return w.take();
}

std::string feed(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    const uint32_t goods = x.in.u32be();
    const uint32_t amount = x.in.u32be();
    if (!owner) return std::string();
    if (owner->id != x.me().id && !x.world.areFriends(owner->id, x.me().id))
        return x.refuse(kStatusPropRefused, "not a friend's farm");
    Pen pen = x.world.pen(owner->id);
    const uint32_t room = pen.capacity > pen.grass ? pen.capacity - pen.grass : 0;
    const uint32_t used = amount < room ? amount : room;
    // Any herbage that is no prop for animals goes into the trough: the game
    // opens the add-herbage panel for each of them.
    const Goods* herbage = findGoods(goods);
    if (!herbage || herbage->goodsType != kGoodsHerbage || herbage->useKind != 0 || amount == 0)
        return x.refuse(kStatusPropRefused, "nothing to feed");
    if (used == 0) return x.refuse(kStatusTroughFull, "the pen is full of grass");
    if (!x.world.changeHeld(x.me().id, Place::Bag, goods, -static_cast<int64_t>(used)))
        return x.refuse(kStatusItemGone, "not enough herbage in the bag");
    pen.grass += used;
    x.world.savePen(owner->id, pen);
    x.world.feedHungry(owner->id);
    if (owner->id != x.me().id)
        x.world.addLog(owner->id, x.me().id, LogKind::Feed, goods, used, x.me().nickname + "帮忙添了牧草");
    const uint32_t gained = used / kGrassPerExperience;
    x.world.gainExperience(x.me(), gained);
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writeGain(w, x.me(), gained);
    w.u32be(0);
    w.u32be(used);
    w.u32be(pen.grass);
    x.note = "fed " + std::to_string(used) + " grass on " + std::to_string(owner->id);
    return w.take();
}

std::string catchAnimal(Exchange& x) {
    const uint32_t id = x.in.u32be();
    std::optional<Animal> a = x.world.animal(x.me().id, id);
    if (!a || !isGrown(*a)) return x.refuse(kStatusAnimalGone, "animal " + std::to_string(id) + " is not grown");
    uint32_t experience = 0;
    const Held product = catchGrown(x, *a, &experience);
    x.world.gainExperience(x.me(), experience);
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writeGain(w, x.me(), experience);
    w.u32be(0);
    // The game's catch record carries no count: it adds one and reads the
    // storehouse afresh when it opens.
    writeProduct(w, product.goods, 1, priceOf(product.goods), true);
    writeNoPriceTip(w);
    x.note = "catch animal " + std::to_string(id);
    return w.take();
}

// The farm and animal a request on a farm names; refuses when either is
// missing. An animal gone since the game showed it was dealt with by
// someone faster: `goneStatus` is the action's own code for that.
bool farmAnimal(Exchange& x, uint32_t goneStatus, std::optional<Player>* owner, std::optional<Animal>* animal) {
    *owner = ownerOf(x, x.in.u64be());
    const uint32_t id = x.in.u32be();
    if (!*owner) return false;
    *animal = x.world.animal((*owner)->id, id);
    if (!*animal || (*animal)->land != kLandHoldsAnimal) {
        x.refuse(goneStatus, "no animal " + std::to_string(id) + " on " + std::to_string((*owner)->id));
        return false;
    }
    return true;
}

// An animal ready to give birth (stage 3, not hungry) starts couching
// (stage 4) and puts its product in the trough; false, nothing changed,
// when it cannot or the trough is full.
bool hurryOne(World& world, uint64_t owner, Animal& a) {
    if (a.land != kLandHoldsAnimal || a.stage() != kStageExpecting || a.hungry) return false;
    const uint32_t product = productOf(a.type);
    const uint32_t count = world.productCount(owner, product);
    if (count >= World::kTroughLimit) return false;
    world.setProduct(owner, product, count + 1);
    a.age = ageForStage(kStageBirth, a.total);
    world.saveAnimal(owner, a, false);
    return true;
}

// 2017: one animal gives birth now.
std::string hurry(Exchange& x) {
    std::optional<Player> owner;
    std::optional<Animal> a;
    if (!farmAnimal(x, kStatusAlreadyHurried, &owner, &a)) return std::string();
    if (!hurryOne(x.world, owner->id, *a)) {
        const std::string why = "animal " + std::to_string(a->id) + " cannot give birth now";
        // Giving birth or past it: someone was faster. Not ready, hungry or
        // a full trough has no text of the game's own for a hurry: the
        // server says it.
        if (a->stage() >= kStageBirth) return x.refuse(kStatusAlreadyHurried, why);
        return x.refuseWithText(kCannotHurryText, why);
    }
    if (owner->id != x.me().id)
        x.world.addLog(owner->id, x.me().id, LogKind::Hurry, a->type, 1, x.me().nickname + "把动物赶去生产了");
    x.world.gainExperience(x.me(), kHurryExperience);
    x.world.savePlayer(x.me());
    const Player farmer = owner->id == x.me().id ? x.me() : *owner;
    Korrin::ByteWriter w;
    writeGain(w, x.me(), kHurryExperience);
    writeFarmerAfterGain(w, farmer);
    writePetState(w, *a, x.world.timesOf(*a));
    writeNoPriceTip(w);
    x.note = "hurried animal " + std::to_string(a->id) + " of " + std::to_string(owner->id);
    return w.take();
}

std::string hurryAll(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    if (!owner) return std::string();
    std::vector<Animal> given;
    for (Animal& a : x.world.animals(owner->id))
        if (hurryOne(x.world, owner->id, a)) given.push_back(a);
    // The owner reads each of them in the farm's log, as after a hurry of one.
    if (owner->id != x.me().id)
        for (const Animal& a : given)
            x.world.addLog(owner->id, x.me().id, LogKind::Hurry, a.type, 1, x.me().nickname + "把动物赶去生产了");
    const uint32_t gained = kHurryExperience * static_cast<uint32_t>(given.size());
    x.world.gainExperience(x.me(), gained);
    x.world.savePlayer(x.me());
    const Player farmer = owner->id == x.me().id ? x.me() : *owner;
    Korrin::ByteWriter w;
    writeGain(w, x.me(), gained);
    writeFarmerAfterGain(w, farmer);
    w.u32be(static_cast<uint32_t>(given.size()));
    for (const Animal& a : given) writePet(w, a, x.world.timesOf(a), false);
    writeNoPriceTip(w);
    x.note = "hurried " + std::to_string(given.size()) + " animals of " + std::to_string(owner->id);
    return w.take();
}

std::string cure(Exchange& x) {
    std::optional<Player> owner;
    std::optional<Animal> a;
    if (!farmAnimal(x, kStatusAlreadyCured, &owner, &a)) return std::string();
    // Well again: cured by someone faster, and the game clears its mark.
    if (!a->ill) return x.refuse(kStatusAlreadyCured, "animal " + std::to_string(a->id) + " is not ill");
    a->ill = false;
    x.world.saveAnimal(owner->id, *a);
    // Only a cure on someone else's farm earns money: the game shows the
    // money again only after such a cure.
    uint32_t earned = 0;
    if (owner->id != x.me().id) {
        x.world.addLog(owner->id, x.me().id, LogKind::Cure, a->type, 1, x.me().nickname + "治好了生病的动物");
        ++x.me().good;
        earned = kCureMoney;
    }
    x.world.gainExperience(x.me(), kCureExperience);
    x.me().money += earned;
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writeGain(w, x.me(), kCureExperience);
    w.u32be(earned);
    writePetState(w, *a, x.world.timesOf(*a));
    writeNoPriceTip(w);
    x.note = "cured animal " + std::to_string(a->id) + " of " + std::to_string(owner->id);
    return w.take();
}

std::string drug(Exchange& x) {
    std::optional<Player> owner;
    std::optional<Animal> a;
    if (!farmAnimal(x, kStatusAlreadyDrugged, &owner, &a)) return std::string();
    if (owner->id == x.me().id) return x.refuse(kStatusPropRefused, "not on one's own farm");
    // Ill already: drugged by someone faster, and the game marks it ill.
    if (a->ill) return x.refuse(kStatusAlreadyDrugged, "animal " + std::to_string(a->id) + " is ill already");
    if (x.world.actionsToday(x.me().id, LogKind::Drug) >= kDrugsPerDay)
        return x.refuse(kStatusDrugLimit, "drugged " + std::to_string(kDrugsPerDay) + " times today");
    a->ill = true;
    x.world.saveAnimal(owner->id, *a);
    x.world.addLog(owner->id, x.me().id, LogKind::Drug, a->type, 1, x.me().nickname + "给动物下了药");
    ++x.me().evil;
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    writePetState(w, *a, x.world.timesOf(*a));
    writeNoPriceTip(w);
    x.note = "drugged animal " + std::to_string(a->id) + " of " + std::to_string(owner->id);
    return w.take();
}

// 2021: one more land slot, at the price and level of the next grade row
// (the game reads the same rows from its configuration).
std::string upgradePen(Exchange& x) {
    Pen pen = x.world.pen(x.me().id);
    const PenGrade* next = nextPenGrade(pen.lands());
    if (!next) return x.refuse(kStatusPenFull, "the farm has all its lands");
    if (x.me().level < next->level) return x.refuse(kStatusPenFull, "level " + std::to_string(next->level) + " needed");
    if (x.me().money < next->price) return x.refuse(kStatusNoMoney, "not enough money for the pen");
    ++pen.level;
    x.world.savePen(x.me().id, pen);
    x.me().money -= next->price;
    x.world.savePlayer(x.me());
    Korrin::ByteWriter w;
    w.u32be(x.me().money);
    w.u32be(pen.lands());
    // The birth site of the new grade: a model the farm does not show yet,
    // which the game puts in place of the old one.
    w.u32be(1);
    writeEquip(w, World::kBirthSiteId, static_cast<uint32_t>(next->siteModel), kSiteX, kSiteZ);
    x.note = "pen level " + std::to_string(pen.level);
    return w.take();
}

// The ids of a "7,12,300" text behind the owner id.
std::vector<uint32_t> idList(Korrin::ByteReader& in) {
    std::vector<uint32_t> ids;
    std::stringstream list(readFieldText(in, in.remaining()));
    std::string item;
    while (std::getline(list, item, ','))
        if (!item.empty()) ids.push_back(static_cast<uint32_t>(std::strtol(item.c_str(), nullptr, 10)));
    return ids;
}

std::string growUp(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    const std::vector<uint32_t> ids = idList(x.in);
    if (!owner) return std::string();
    Korrin::ByteWriter w;
    for (const Animal& a : x.world.animals(owner->id))
        for (uint32_t id : ids)
            if (a.id == id) writePet(w, a, x.world.timesOf(a), true);
    x.note = "state of " + std::to_string(ids.size()) + " animals";
    return w.take();
}

// 2022: the listed grown animals pair off by kind, and each pair breeds a
// young one on a free land, as long as there are free lands.
std::string procreate(Exchange& x) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    const std::vector<uint32_t> ids = idList(x.in);
    if (!owner) return std::string();
    if (owner->id != x.me().id) return x.refuse(kStatusPropRefused, "not one's own farm");
    // The kinds of grown animals still waiting for a mate; an animal listed
    // twice counts once.
    std::vector<uint32_t> waiting, youngKinds, seen;
    for (uint32_t id : ids) {
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        const std::optional<Animal> a = x.world.animal(owner->id, id);
        if (!a || a->land != kLandHoldsAnimal || a->stage() != kStageMature) continue;
        const auto mate = std::find(waiting.begin(), waiting.end(), a->type);
        if (mate == waiting.end()) {
            waiting.push_back(a->type);
        } else {
            youngKinds.push_back(a->type);
            waiting.erase(mate);
        }
    }
    std::vector<Animal> lands = freeLands(x.world, owner->id);
    if (youngKinds.size() > lands.size()) youngKinds.resize(lands.size());
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(youngKinds.size()));
    for (std::size_t i = 0; i < youngKinds.size(); ++i) {
        Animal& young = lands[i];
        young.land = kLandHoldsAnimal;
        young.type = youngKinds[i];
        young.total = World::kGrowSeconds;
        young.age = 0;
        young.name = goodsName(young.type);
        x.world.saveAnimal(owner->id, young);
        writeGoodsRecord(w, kGoodsAnimal, young.type, 1, 0);
        writePet(w, young, x.world.timesOf(young), false);
    }
    x.note = std::to_string(youngKinds.size()) + " young animals";
    return w.take();
}

std::string useProps(Exchange& x) {
    const uint64_t ownerId = x.in.u64be();
    const uint32_t animalId = x.in.u32be();
    const uint32_t kind = x.in.u32be();
    const uint32_t goods = x.in.u32be();
    const Goods* prop = findGoods(goods);
    std::optional<Animal> a = x.world.animal(ownerId, animalId);
    if (ownerId != x.me().id || !a || a->land != kLandHoldsAnimal || !prop || prop->useKind == 0 ||
        prop->useKind != kind)
        return x.refuse(kStatusPropUnusable, "prop " + std::to_string(goods) + " cannot be used there");
    for (const auto& carried : a->props)
        if (carried.first == kind) return x.refuse(kStatusPropUnusable, "the animal carries that kind already");
    if (!x.world.changeHeld(x.me().id, Place::Bag, goods, -1)) return x.refuse(kStatusItemGone, "no such prop in the bag");
    a->props.push_back({kind, goods});
    x.world.saveAnimal(ownerId, *a);
    x.note = "use prop " + std::to_string(goods) + " on animal " + std::to_string(animalId);
    return std::string();
}

// The codes the bag sends to take the ornament of a theme place (scene,
// slot 4, slot 5) off.
constexpr uint32_t kTakeOffFirst = 60003;
constexpr uint32_t kTakeOffLast = 60005;

std::string useOrnament(Exchange& x) {
    const uint32_t goods = x.in.u32be();
    if (goods >= kTakeOffFirst && goods <= kTakeOffLast) {
        const int place = static_cast<int>(goods - kTakeOffFirst);
        for (const Theme& t : themes()) x.world.useOrnament(x.me().id, t.parts[place].goodsId, false);
        x.note = "theme place " + std::to_string(place) + " taken off";
        return std::string();
    }
    if (findThemePart(goods)) {
        const std::vector<OwnedOrnament> owned = x.world.ornaments(x.me().id);
        if (std::none_of(owned.begin(), owned.end(), [goods](const OwnedOrnament& o) { return o.goods == goods; }))
            return x.refuse(kStatusPropUnusable, "theme ornament " + std::to_string(goods) + " not bought");
        x.world.useOrnament(x.me().id, goods, true);
        x.note = "theme ornament " + std::to_string(goods) + " in use";
        return std::string();
    }
    const Goods* ornament = findGoods(goods);
    if (!ornament || ornament->goodsType != kGoodsOrnament)
        return x.refuse(kStatusPropUnusable, "no ornament " + std::to_string(goods));
    if (!x.world.changeHeld(x.me().id, Place::Bag, goods, -1)) return x.refuse(kStatusItemGone, "ornament not in the bag");
    x.note = "ornament " + std::to_string(goods) + " placed";
    return std::string();
}

std::string steal(Exchange& x, bool all) {
    const std::optional<Player> owner = ownerOf(x, x.in.u64be());
    const uint32_t trough = all ? World::kTroughId : x.in.u32be();
    if (!owner) return std::string();
    if (owner->id == x.me().id || !x.world.areFriends(owner->id, x.me().id))
        return x.refuse(kStatusPropRefused, "not a friend's farm");
    if (trough != World::kTroughId) return x.refuse(kStatusProductGone, "no trough " + std::to_string(trough));
    std::vector<Held> taken;
    for (const Held& h : x.world.products(owner->id)) {
        if (h.count == 0) continue;
        const uint32_t n = h.count < kStealLimit ? h.count : kStealLimit;
        x.world.setProduct(owner->id, h.goods, h.count - n);
        x.world.changeHeld(x.me().id, Place::Storehouse, h.goods, n);
        x.world.addHarvest(x.me().id, h.goods, 0, n);
        x.world.addLog(owner->id, x.me().id, LogKind::Steal, h.goods, n, x.me().nickname + "偷走了产品");
        taken.push_back({h.goods, n});
    }
    // An empty trough was reaped or stolen from since the game showed it;
    // the game then asks for the troughs again.
    if (taken.empty() && !all) return x.refuse(kStatusProductGone, "nothing left to steal");
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(taken.size()));
    for (const Held& h : taken) writeProduct(w, h.goods, h.count, priceOf(h.goods));
    writeNoPriceTip(w);
    x.note = "stole " + std::to_string(taken.size()) + " products from " + std::to_string(owner->id);
    return w.take();
}

std::string stealOne(Exchange& x) { return steal(x, false); }
std::string stealAll(Exchange& x) { return steal(x, true); }

std::string expLevels(Exchange& x) {
    Korrin::ByteWriter w;
    w.f32le(1.0f);
    for (const Level& row : levels()) {
        w.u32be(row.level);
        w.u32be(row.leaveAt);
        w.u32be(0);
    }
    x.note = "experience table";
    return w.take();
}

std::string themesOf(Exchange& x) {
    const std::vector<OwnedOrnament> owned = x.world.ornaments(x.me().id);
    // A purchase is used at once: its text names what it takes off the farm.
    const ShownOrnaments shown = shownOrnaments(x.world, x.me().id);
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(themes().size()));
    for (const Theme& t : themes()) {
        writeText(w, t.name);
        for (int place = 0; place < 3; ++place) {
            const ThemePart& part = t.parts[place];
            // Not bought -1, bought 0, in use 1; a bought one with its date.
            int32_t state = -1;
            std::string bought;
            for (const OwnedOrnament& o : owned) {
                if (o.goods != part.goodsId) continue;
                state = o.used ? 1 : 0;
                bought = timeText(o.time, false);
            }
            const ThemePart* replaced = shown[place];
            writeText(w, replaced == &part ? std::string(part.description)
                                           : std::string(part.description) + "买下后换下" + replaced->name);
            writeText(w, part.name);
            w.u32be(kPayTypeBoth);
            w.u32be(part.price);
            w.f32le(moneyPrice(part.price));
            w.u32be(part.goodsId);
            w.u32be(static_cast<uint32_t>(part.value));
            w.u32be(static_cast<uint32_t>(state));
            writeField(w, bought, 19);
            w.u32be(part.days);
        }
    }
    x.note = "themes";
    return w.take();
}

std::string animalTalk(Exchange& x) {
    // The catalogue's groups: what any animal may say, and each kind's own.
    const std::vector<TalkGroup> groups = talkGroups();
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(groups.size()));
    for (const TalkGroup& group : groups) {
        w.u32be(static_cast<uint32_t>(group.lines.size()));
        w.u32be(group.type);
        for (const char* line : group.lines) {
            w.u32be(0);
            writeText(w, line);
        }
    }
    x.note = "animal talk";
    return w.take();
}

}  // namespace

std::vector<HandlerEntry> farmHandlers() {
    return {
        {kCmdPetsInfo, true, Names::Reached, pets},
        {kCmdFarmConfig, true, Names::Reached, layout},
        {kCmdReapProduct, true, Names::OnlyMe, reap},
        {kCmdFetchBucketInfo, true, Names::Reached, buckets},
        {kCmdAddPet, true, Names::OnlyMe, addPet},
        {kCmdFeed, true, Names::Reached, feed},
        {kCmdCatchAnimal, true, Names::OnlyMe, catchAnimal},
        {kCmdAccouche, true, Names::Reached, hurry},
        {kCmdCurePet, true, Names::Reached, cure},
        {kCmdDoEvil, true, Names::Reached, drug},
        {kCmdUpdateCrib, true, Names::OnlyMe, upgradePen},
        {kCmdProcreate, true, Names::Reached, procreate},
        {kCmdGrowUp, true, Names::Reached, growUp},
        {kCmdAccoucheAll, true, Names::Reached, hurryAll},
        {kCmdReapAll, true, Names::OnlyMe, reapAll},
        {kCmdUseProps, true, Names::Reached, useProps},
        {kCmdSteal, true, Names::Reached, stealOne},
        {kCmdStealAll, true, Names::Reached, stealAll},
        {kCmdGetTheme, true, Names::OnlyMe, themesOf},
        {kCmdUseOrnament, true, Names::OnlyMe, useOrnament},
        {kCmdExpLevel, false, Names::OnlyMe, expLevels},
        {kCmdAnimalTalk, true, Names::OnlyMe, animalTalk},
    };
}

}  // namespace DevServer
