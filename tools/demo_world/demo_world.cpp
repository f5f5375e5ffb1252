// tools/demo_world/demo_world.cpp
#include "tools/demo_world/demo_world.h"

#include <algorithm>
#include <cstdlib>

#include "client/game/farm_life.h"
#include "client/net/password_cipher.h"
#include "client/net/reply_records.h"
#include "client/net/request_params.h"
#include "engine/core/byte_reader.h"
#include "engine/core/byte_writer.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/reply_writer.h"
#include "tests/support/update_check_reply.h"

namespace DemoWorld {

namespace {

using TestSupport::FarmLayout;
using TestSupport::FarmPet;
using TestSupport::FarmPlaced;
using TestSupport::FarmProduct;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::IniConfig;
using TestSupport::IniModel;
using TestSupport::ReplyScript;
using TestSupport::fixedField;
namespace Model = TestSupport::FarmModel;

// Goods types of the bag, the shop and the storehouse.
constexpr uint32_t kTypeProps = 10;
constexpr uint32_t kTypeHerbage = 50;
constexpr uint32_t kTypeAnimal = 51;
constexpr uint32_t kTypeOrnament = 52;
constexpr uint32_t kTypeProduct = 53;

// The request body starts after the 20-byte header; keyed bodies start with
// the 32-byte session key.
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kKeySize = 32;

// Refusals: an unknown player, an animal that cannot be caught, a land that
// cannot take an animal, a prop that cannot be used.
constexpr uint32_t kNoSuchPlayer = 10004;
constexpr uint32_t kAnimalGone = 10019;
constexpr uint32_t kLandTaken = 10020;
constexpr uint32_t kPropRefused = 10063;

// Land states of the animal list: a land left empty, a land with its animal.
constexpr uint32_t kLandEmpty = 1;
constexpr uint32_t kLandHoldsAnimal = 2;

ReplyScript answer(const std::string& httpReply) { return ReplyScript{{httpReply}, 0, false, 0}; }

FarmPlaced placed(uint32_t id, int model, float x, float z, uint32_t third = 0, uint32_t fourth = 0) {
    FarmPlaced p;
    p.id = id;
    p.modelID = static_cast<uint32_t>(model);
    p.third = third;
    p.fourth = fourth;
    p.position[0] = x;
    p.position[2] = z;
    return p;
}

FarmProduct product(uint32_t goods, uint32_t count, const std::string& name) {
    FarmProduct p;
    p.productID = goods;
    p.count = count;
    p.modelID = Model::kProduct;
    p.name = name;
    return p;
}

FarmPet pet(uint32_t id, uint32_t growType, const std::string& name) {
    FarmPet p;
    p.id = id;
    p.type = static_cast<uint32_t>(TestSupport::kFarmAnimalType);
    p.growType = growType;
    p.totalTime = 7200;
    p.timeUsed = 1200 * growType;
    p.food = 3;
    p.name = name;
    return p;
}

// A farm with its pen at the back, the trough in front holding `eggs`
// eggs and `milk` milk, and the birth site at the side. Each pen and trough
// kind is one per farm.
FarmLayout layoutOf(uint32_t grass, uint32_t eggs, uint32_t milk) {
    FarmLayout layout;
    layout.sites.push_back(placed(61, Model::kBirthSite, 230.0f, 40.0f));
    layout.cribs.push_back(placed(21, Model::kPen, 0.0f, -160.0f, grass, 100));
    std::vector<FarmProduct> products;
    if (eggs > 0) products.push_back(product(kEggGoods, eggs, "鸡蛋"));
    if (milk > 0) products.push_back(product(kMilkGoods, milk, "牛奶"));
    layout.lookums.push_back(placed(31, Model::kTrough, -180.0f, 120.0f, static_cast<uint32_t>(products.size())));
    layout.lookumProducts.push_back(products);
    layout.ornamentValues = {0, static_cast<uint32_t>(Model::kOrnamentKind5), static_cast<uint32_t>(Model::kOrnamentNear)};
    return layout;
}

std::vector<FarmPet> petsOf(const std::vector<uint32_t>& stages, const std::vector<std::string>& names) {
    std::vector<FarmPet> pets;
    for (std::size_t i = 0; i < stages.size(); ++i)
        pets.push_back(pet(static_cast<uint32_t>(i + 1), stages[i], names[i % names.size()]));
    return pets;
}

IniModel copyOf(const IniModel& from, int id, int cribKey) {
    IniModel m = from;
    m.id = id;
    m.cribKey = cribKey;
    return m;
}

// The request's body after the session key (nothing when it stops sooner):
// a read past its end gives 0.
Korrin::ByteReader afterKey(const GameRequest& r) {
    const std::size_t start = std::min(r.packet.size(), kHeaderSize + kKeySize);
    return Korrin::ByteReader(r.packet.data() + start, r.packet.size() - start);
}

uint64_t bodyId(const GameRequest& r) { return afterKey(r).u64be(); }

uint32_t bodyValue(const GameRequest& r) { return afterKey(r).u32be(); }

// The body's first `n` words after the session key; none when it is shorter.
std::vector<uint32_t> bodyWords(const GameRequest& r, std::size_t n) {
    Korrin::ByteReader in = afterKey(r);
    std::vector<uint32_t> words;
    for (std::size_t i = 0; i < n; ++i) words.push_back(in.u32be());
    if (in.failed()) words.clear();
    return words;
}

}  // namespace

IniConfig config(const std::string& host, int port) {
    IniConfig c = TestSupport::farmConfigWithKeys();
    // The fixture's broken and undrawn models test the decoder; the demo has none.
    c.models.erase(std::remove_if(c.models.begin(), c.models.end(),
                                  [](const IniModel& m) { return m.id == Model::kNoMesh || m.id == Model::kUndrawnKind; }),
                   c.models.end());
    IniModel pen, props;
    for (IniModel& m : c.models) {
        if (m.id == Model::kPen) pen = m;
        if (m.id == Model::kProps) props = m;
        // The terrain shadow wants a soft blob picture; the demo's pictures are flat.
        if (m.id == Model::kTrough) m.renderFlags = 1;
    }
    // The demo's one pen is the pen the game feeds and its animals eat from:
    // key 0 (the add-herbage panel, the feeding reply and the grass the
    // animals eat all look for pen 0).
    for (IniModel& m : c.models)
        if (m.cribKey == TestSupport::kFarmPenKey) m.cribKey = kPenKey;
    pen.cribKey = kPenKey;
    // A click on the pen opens the feeding panel: the pen must take clicks.
    for (IniModel& m : c.models)
        if (m.id == Model::kPen) m.pickable = 1;
    pen.pickable = 1;
    // The pen as its grass runs low, and the four head billboards.
    for (int id : {FarmLife::kPenModelLow, FarmLife::kPenModelMiddle, FarmLife::kPenModelHigh})
        c.models.push_back(copyOf(pen, id, kPenKey));
    for (int type = 0; type < 4; ++type) c.models.push_back(copyOf(props, FarmLife::kBillBoardModelBase + type, 0));
    // Every animal model acts; the demo meshes have two frames, so each action
    // runs between them.
    for (const IniModel& m : c.models) {
        if (m.kind != TestSupport::kFarmAnimalType) continue;
        TestSupport::IniFrames frames;
        frames.modelId = m.id;
        for (int a = 0; a < 4; ++a) frames.actions[a] = {1, 0, 1};
        c.frames.push_back(frames);
    }

    const std::string address = "http://" + host + ":" + std::to_string(port);
    c.ip = address + "/";
    c.port = port;
    c.updateUrl = address + "/update";
    c.gameRule = {{0, "ground.png", 60}};

    // Every animal kind of the catalogue grows through the demo's models.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != DemoCatalog::kTypeAnimal || static_cast<int>(g.goodsId) == TestSupport::kFarmAnimalType)
            continue;
        for (int stage = 0; stage <= 5; ++stage)
            c.animalModels.push_back({static_cast<int>(g.goodsId), stage, stage == 0 ? Model::kAnimalBox : g.modelId});
        c.animalAttributes.push_back({static_cast<int>(g.goodsId), TestSupport::kFarmBirthSiteKind});
    }

    // The goods lists from the catalogue. Grass is sold and kept with the
    // animals as well as with the herbage.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        TestSupport::IniGoods entry;
        entry.goodsId = static_cast<int32_t>(g.goodsId);
        entry.picDir = g.picDir;
        entry.picFile = g.picFile;
        switch (g.goodsType) {
        case DemoCatalog::kTypeAnimal:
            c.goodsAnimals.push_back(entry);
            break;
        case DemoCatalog::kTypeHerbage:
        case DemoCatalog::kTypeProps:
            if (g.goodsId == kGrassGoods) c.goodsAnimals.push_back(entry);
            entry.propsValue = g.useKind != 0 ? g.modelId : 0;
            c.goodsProps.push_back(entry);
            break;
        case DemoCatalog::kTypeOrnament:
            c.goodsOrnaments.push_back(entry);
            break;
        case DemoCatalog::kTypeProduct: {
            TestSupport::IniStorageIcon icon;
            icon.goodsType = static_cast<int32_t>(g.goodsType);
            icon.goodsId = entry.goodsId;
            icon.picDir = g.picDir;
            icon.picFile = g.picFile;
            c.storageIcons.push_back(icon);
            break;
        }
        default:
            break;
        }
    }
    return c;
}

std::vector<TestSupport::PackFile> modelPackFiles() { return TestSupport::farmModelPackFiles(); }

std::vector<TestSupport::PackFile> farmPictureFiles() { return {TestSupport::farmTerrainFile()}; }

std::string sceneConfigFile() {
    struct Placed {
        int32_t id, model;
        float x, z;
    };
    const Placed items[] = {
        {1, Model::kGround, 0.0f, 0.0f},
        {2, Model::kOrnamentNear, -330.0f, -260.0f},
        {3, Model::kOrnamentOther, 330.0f, -300.0f},
        {4, Model::kOrnamentKind5, -380.0f, 80.0f},
    };
    constexpr uint32_t kRecordSize = 36;
    const uint32_t count = static_cast<uint32_t>(sizeof items / sizeof items[0]);
    // Two unused words, the count, two unused words, the body's length; then
    // id, model, position and rotation (x, y, z, w) per record.
    Korrin::ByteWriter w;
    w.u32le(0);
    w.u32le(0);
    w.u32le(count);
    w.u32le(0);
    w.u32le(0);
    w.u32le(count * kRecordSize);
    for (const Placed& p : items) {
        w.i32le(p.id);
        w.i32le(p.model);
        for (float f : {p.x, 0.0f, p.z, 0.0f, 0.0f, 0.0f, 1.0f}) w.f32le(f);
    }
    return w.take();
}

World::World() {
    Farmer me;
    me.id = kPlayerId;
    me.account = kAccount;
    me.nickname = "小农夫";
    me.level = 3;
    me.experience = 300;
    me.money = 5000;
    me.layout = layoutOf(80, 4, 2);
    // Every growth stage: the box of a new animal (0) to the grown animal (5).
    me.pets = petsOf({0, 1, 2, 3, 4, 5}, {"小白", "花花", "大黄", "黑豆", "点点", "阿福"});
    me.pets[2].hungry = true;
    me.pets[4].ill = true;
    // Two empty lands for animals from the bag.
    for (uint32_t land : {7u, 8u}) {
        FarmPet empty = pet(land, 0, "");
        empty.landStatus = kLandEmpty;
        me.pets.push_back(empty);
    }
    mFarmers[me.id] = me;

    Farmer first;
    first.id = kFriendIds[0];
    first.account = "13800000002";
    first.nickname = "阿明";
    first.level = 5;
    first.experience = 2100;
    first.money = 8000;
    first.layout = layoutOf(60, 6, 0);
    first.pets = petsOf({2, 3, 5, 5}, {"豆豆", "乐乐", "壮壮"});
    mFarmers[first.id] = first;

    Farmer second;
    second.id = kFriendIds[1];
    second.account = "13800000003";
    second.nickname = "小红";
    second.level = 2;
    second.experience = 300;
    second.money = 1500;
    second.layout = layoutOf(20, 0, 3);
    second.pets = petsOf({1, 4}, {"咪咪", "球球"});
    mFarmers[second.id] = second;

    mShop = {
        {kGrassGoods, 0, kTypeHerbage, "牧草", 10},    {kAnimalGoods, 0, kTypeAnimal, "奶牛", 300},
        {kHerbageGoods, 0, kTypeHerbage, "草药", 20},  {kPropsGoods, 0, kTypeHerbage, "药水", 50, 1},
        {kPresentGoods, 0, kTypeProps, "礼盒", 100},
    };
    mBag = {
        {kGrassGoods, 20, kTypeAnimal, "牧草", 0},   {kAnimalGoods, 1, kTypeAnimal, "奶牛", 0},
        {kPropsGoods, 3, kTypeHerbage, "药水", 0},    {kHerbageGoods, 2, kTypeHerbage, "草药", 0},
        {kPresentGoods, 1, kTypeProps, "礼盒", 0},    {kOrnamentGoods, 1, kTypeOrnament, "大树", 0},
    };
    mStorehouse = {
        {kEggGoods, 12, kTypeProduct, "鸡蛋", 5},
        {kMilkGoods, 4, kTypeProduct, "牛奶", 12},
    };
}

const Farmer* World::farmer(uint64_t id) const {
    const auto found = mFarmers.find(id);
    return found == mFarmers.end() ? nullptr : &found->second;
}

uint32_t World::bagCount(uint32_t goodsId) const {
    std::lock_guard<std::mutex> guard(mLock);
    uint32_t count = 0;
    for (const Goods& g : mBag) count += g.goodsId == goodsId ? g.count : 0;
    return count;
}

std::string World::loginPayload(const Farmer& f) const {
    Korrin::ByteWriter w;
    w.u64be(f.id);
    for (uint32_t v : {f.experience, f.level, f.money, f.headPicture, 0u}) w.u32be(v);
    // The login text: the account the game keeps as the player's name text.
    w.string(fixedField(f.account, 20));
    w.string(fixedField("", 150));
    w.string(fixedField(f.nickname, 150));
    w.u8(0);  // no notification waiting
    w.u8(0);  // not the first time in the game
    return w.take();
}

std::string World::friendsPayload() const {
    Korrin::ByteWriter w;
    w.u32be(static_cast<uint32_t>(mFarmers.size() - 1));
    for (const auto& entry : mFarmers) {
        const Farmer& f = entry.second;
        if (f.id == kPlayerId) continue;
        w.u64be(f.id);
        // Experience, level, statue, three flags (none set) and money.
        for (uint32_t v : {f.experience, f.level, f.headPicture, 0u, 0u, 0u, f.money}) w.u32be(v);
        w.string(fixedField(f.account, 20));
        w.string(fixedField("", 150));
        w.string(fixedField(f.nickname, 150));
    }
    return w.take();
}

std::string World::shopPayload(uint32_t listType) const {
    Korrin::ByteWriter w;
    uint32_t count = 0;
    for (const Goods& g : mShop) count += g.goodsType == listType ? 1 : 0;
    w.u32be(count);
    for (const Goods& g : mShop) {
        if (g.goodsType != listType) continue;
        w.u32be(g.goodsId);
        w.u32be(0);
        w.u32be(1);        // valueB
        w.u32be(g.useKind);
        w.f32be(1.0f);     // valueJ
        w.u32be(g.price);  // valueA
        w.u32be(g.price / 2);
        w.u32be(1);        // grade
        w.f32be(0.0f);
        w.f32be(0.0f);
        w.u32be(3600);     // growth times, seconds
        w.u32be(7200);
        w.string(fixedField(g.name, 30));
        w.u32be(0);
        w.u32be(0);
        w.string(fixedField(g.name, 30));
        const std::string description = g.name + "：演示商品";
        w.u32be(static_cast<uint32_t>(description.size()));
        w.string(description);
        w.u32be(0);        // valueH
        w.u32be(0);        // on sale
        w.u32be(g.price);  // in-game money
        w.f32be(static_cast<float>(g.price) / 100.0f);
        w.u32be(0);        // no limit text
    }
    return w.take();
}

std::string World::bagPayload() const {
    Korrin::ByteWriter w;
    for (const Goods& g : mBag) {
        w.u32be(g.goodsId);
        w.u32be(g.count);
        w.u32be(g.goodsType);
        w.string(fixedField(g.name, 30));
    }
    return w.take();
}

std::string World::storehousePayload() const {
    Korrin::ByteWriter w;
    for (const Goods& g : mStorehouse) {
        w.u32be(g.goodsId);
        w.u32be(g.count);
        w.u32be(g.goodsType);
        w.u32be(g.price);
        w.string(fixedField(g.name, 30));
    }
    return w.take();
}

namespace {

std::string twoWords(uint32_t first, uint32_t second) {
    Korrin::ByteWriter w;
    w.u32be(first);
    w.u32be(second);
    return w.take();
}

}  // namespace

// A purchase with the in-game money: the money left and the cost, or 10034
// when the player cannot pay. The goods go into the bag.
std::string World::purchase(const GameRequest& r, uint32_t* code) {
    const std::vector<uint32_t> words = bodyWords(r, 3);
    Farmer& me = mFarmers.at(kPlayerId);
    const auto goods = std::find_if(mShop.begin(), mShop.end(),
                                    [&](const Goods& g) { return !words.empty() && g.goodsId == words[0]; });
    if (words.empty() || goods == mShop.end()) {
        note("purchase: no such goods");
        *code = kNetworkFailure;
        return std::string();
    }
    const uint64_t cost = static_cast<uint64_t>(goods->price) * words[1];
    if (cost > me.money) {
        note("purchase " + std::to_string(words[0]) + ": not enough money");
        *code = kNoMoney;
        return std::string();
    }
    me.money -= static_cast<uint32_t>(cost);
    const auto held = std::find_if(mBag.begin(), mBag.end(), [&](const Goods& g) { return g.goodsId == words[0]; });
    if (held != mBag.end())
        held->count += words[1];
    else
        mBag.push_back({goods->goodsId, words[1], goods->goodsType, goods->name, 0});
    note("purchase " + std::to_string(words[0]) + " x" + std::to_string(words[1]) + ": cost " + std::to_string(cost) +
         ", money " + std::to_string(me.money));
    return twoWords(me.money, static_cast<uint32_t>(cost));
}

// One product sold: the money after and the income.
std::string World::sell(const GameRequest& r) {
    const std::vector<uint32_t> words = bodyWords(r, 3);
    Farmer& me = mFarmers.at(kPlayerId);
    uint32_t income = 0;
    for (auto it = mStorehouse.begin(); !words.empty() && it != mStorehouse.end(); ++it) {
        if (it->goodsId != words[0]) continue;
        const uint32_t sold = std::min(it->count, words[1]);
        income = sold * it->price;
        it->count -= sold;
        if (it->count == 0) mStorehouse.erase(it);
        break;
    }
    me.money += income;
    note("sell " + std::to_string(words.empty() ? 0 : words[0]) + ": income " + std::to_string(income) + ", money " +
         std::to_string(me.money));
    return twoWords(me.money, income);
}

// Everything in the storehouse sold: the income and the money after.
std::string World::sellAll() {
    Farmer& me = mFarmers.at(kPlayerId);
    uint32_t income = 0;
    for (const Goods& g : mStorehouse) income += g.count * g.price;
    mStorehouse.clear();
    me.money += income;
    note("sell all: income " + std::to_string(income) + ", money " + std::to_string(me.money));
    return twoWords(income, me.money);
}

std::string World::userInfoPayload(const Farmer& f) const {
    Korrin::ByteWriter w;
    for (uint32_t v : {f.headPicture, f.experience, f.level, f.money, 0u}) w.u32be(v);
    w.string(fixedField("", 150));
    w.string(fixedField(f.nickname, 150));
    w.string(fixedField(f.account, 20));
    return w.take();
}

std::string World::catchPayload(uint32_t animalId) {
    Farmer& me = mFarmers.at(kPlayerId);
    const auto grown = std::find_if(me.pets.begin(), me.pets.end(), [&](const FarmPet& p) {
        return p.id == animalId && p.landStatus == kLandHoldsAnimal && p.growType == kGrownStage;
    });
    if (grown == me.pets.end()) return std::string();
    grown->landStatus = kLandEmpty;
    grown->props.clear();
    me.experience += kCatchExperience;
    Korrin::ByteWriter w;
    for (uint32_t v : {me.experience, me.level, kCatchExperience, 0u}) w.u32be(v);
    // The product: the storehouse's milk, one at its price.
    w.u32be(kTypeProduct);
    w.u32be(kMilkGoods);
    w.u32be(12);
    w.string(fixedField("牛奶", 30));
    // No price tip.
    w.u8(0);
    w.u32be(0);
    w.u32be(0);
    w.u32be(0);
    return w.take();
}

bool World::takeFromBag(uint32_t goodsId, uint32_t goodsType) {
    const auto held = std::find_if(mBag.begin(), mBag.end(), [&](const Goods& g) {
        return g.goodsId == goodsId && g.goodsType == goodsType && g.count > 0;
    });
    if (held == mBag.end()) return false;
    if (--held->count == 0) mBag.erase(held);
    return true;
}

std::string World::placePayload(uint32_t goodsId, uint32_t landId) {
    Farmer& me = mFarmers.at(kPlayerId);
    const auto land = std::find_if(me.pets.begin(), me.pets.end(), [&](const FarmPet& p) {
        return p.id == landId && p.landStatus == kLandEmpty;
    });
    const auto animal = std::find_if(mBag.begin(), mBag.end(), [&](const Goods& g) {
        return g.goodsId == goodsId && g.goodsType == kTypeAnimal && goodsId != kGrassGoods;
    });
    if (land == me.pets.end() || animal == mBag.end()) return std::string();
    // A young animal, its growth stage just begun.
    *land = pet(landId, 1, animal->name);
    land->type = goodsId;
    land->timeUsed = 0;
    takeFromBag(goodsId, kTypeAnimal);
    me.experience += kPlaceExperience;
    Korrin::ByteWriter w;
    for (uint32_t v : {me.experience, me.level, kPlaceExperience, 0u}) w.u32be(v);
    w.string(TestSupport::petsPayload({*land}).substr(0, Korrin::tag_PET_INFO::kWireSize));
    return w.take();
}

bool World::useProp(uint32_t animalId, uint32_t kind, uint32_t goodsId) {
    Farmer& me = mFarmers.at(kPlayerId);
    const auto animal = std::find_if(me.pets.begin(), me.pets.end(), [&](const FarmPet& p) {
        return p.id == animalId && p.landStatus == kLandHoldsAnimal;
    });
    const auto prop = std::find_if(mShop.begin(), mShop.end(), [&](const Goods& g) {
        return g.goodsId == goodsId && g.useKind != 0 && g.useKind == kind;
    });
    if (animal == me.pets.end() || prop == mShop.end()) return false;
    for (const auto& carried : animal->props)
        if (carried.first == kind) return false;
    if (!takeFromBag(goodsId, kTypeHerbage)) return false;
    animal->props.push_back({kind, goodsId});
    return true;
}

void World::note(const std::string& line) const {
    if (mLog) mLog(line);
}

std::string World::payloadFor(const GameRequest& r, uint32_t* code) {
    *code = kSuccess;
    std::lock_guard<std::mutex> guard(mLock);
    switch (r.command) {
    case 1006: {
        // The account and the password's cipher text, each a counted text.
        const std::string body = r.packet.substr(kHeaderSize);
        Korrin::ByteReader in(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        const std::string account = in.string(in.u32be());
        const std::string cipher = in.string(in.u32be());
        char* expected = Korrin::EncryptPwd(kPassword, Korrin::kLoginKeyText);
        const bool accepted = !in.failed() && account == kAccount && expected && cipher == expected;
        std::free(expected);
        note("login " + account + ": " + (accepted ? "accepted" : "refused"));
        if (!accepted) {
            *code = kWrongPassword;
            return std::string();
        }
        return loginPayload(mFarmers.at(kPlayerId));
    }
    case 1011:
    case 1009:
    case 1013: {
        const uint64_t owner = bodyId(r);
        const Farmer* f = farmer(owner);
        note("farm " + std::to_string(owner) + ": command " + std::to_string(r.command) + (f ? "" : " (no such farm)"));
        if (!f) return std::string();
        if (r.command == 1011) return TestSupport::layoutPayload(f->layout);
        if (r.command == 1009) return TestSupport::petsPayload(f->pets);
        std::vector<std::pair<uint32_t, std::vector<FarmProduct>>> buckets;
        for (std::size_t i = 0; i < f->layout.lookums.size(); ++i)
            buckets.push_back({f->layout.lookums[i].id, f->layout.lookumProducts[i]});
        return TestSupport::bucketsPayload(buckets);
    }
    case 1004: {
        const uint64_t id = bodyId(r);
        const Farmer* f = farmer(id);
        note("user information " + std::to_string(id) + (f ? "" : " (no such player)"));
        if (!f) {
            *code = kNoSuchPlayer;
            return std::string();
        }
        return userInfoPayload(*f);
    }
    case 2016: {
        const uint32_t animal = bodyValue(r);
        std::string payload = catchPayload(animal);
        note("catch animal " + std::to_string(animal) + (payload.empty() ? ": refused" : ""));
        if (payload.empty()) *code = kAnimalGone;
        return payload;
    }
    case 2014: {
        const std::vector<uint32_t> words = bodyWords(r, 2);
        std::string payload = words.size() == 2 ? placePayload(words[0], words[1]) : std::string();
        note(words.size() == 2 ? "place animal " + std::to_string(words[0]) + " on land " + std::to_string(words[1]) +
                                     (payload.empty() ? ": refused" : "")
                               : "place animal: refused");
        if (payload.empty()) *code = kLandTaken;
        return payload;
    }
    case 2026: {
        // The farm's owner, then the animal, the prop's kind and the prop.
        const std::vector<uint32_t> words = bodyWords(r, 5);
        const bool used = words.size() == 5 && bodyId(r) == kPlayerId && useProp(words[2], words[3], words[4]);
        note(words.size() == 5 ? "use prop " + std::to_string(words[4]) + " on animal " + std::to_string(words[2]) +
                                     (used ? "" : ": refused")
                               : "use prop: refused");
        if (!used) *code = kPropRefused;
        return std::string();
    }
    case 6003:
        note("shop list " + std::to_string(bodyValue(r)));
        return shopPayload(bodyValue(r));
    case 3001:
        note("bag");
        return bagPayload();
    case 6001:
        note("storehouse");
        return storehousePayload();
    case 4002:
        return purchase(r, code);
    case 4001:
        return sell(r);
    case 4003:
        return sellAll();
    case 5001:
        note("friends");
        return friendsPayload();
    case 7017:
        note("animal talk");
        return std::string(4, '\0');  // no talk groups
    case 7015:
        // The release the client already has, with no file to fetch.
        note("update check: nothing to fetch");
        return TestSupport::matchFilesPayload(Korrin::kClientVersionNumber, Korrin::kClientVersionNumber, {});
    default:
        note("command " + std::to_string(r.command) + ": not served yet, empty success");
        return std::string();
    }
}

ReplyScript World::respond(const GameRequest& r) {
    if (!r.headerOk || !r.signatureOk) {
        const std::string firstLine = r.text.substr(0, r.text.find("\r\n"));
        note("request " + firstLine + ": not a game request, 404");
        return answer("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }
    uint32_t code = kSuccess;
    const std::string payload = payloadFor(r, &code);
    return answer(GameTestServer::contentLengthReply(GameTestServer::replyBody(r, code, payload)));
}

}  // namespace DemoWorld
