// server/world/demo_world.cpp
// The first world a server makes: the demo catalogue's players, their
// farms, friends, logs and goods.
#include "server/world/demo_catalog.h"
#include "server/world/passwords.h"
#include "server/world/world.h"

namespace DevServer {

using namespace DemoCatalog;

namespace {

// The animal kinds in catalogue order, for farms with several kinds.
std::vector<const Goods*> animalKinds() {
    std::vector<const Goods*> kinds;
    for (const Goods& g : goods())
        if (g.goodsType == kGoodsAnimal) kinds.push_back(&g);
    return kinds;
}

}  // namespace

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
        // A password printed for every world opens the account only from
        // the host's own machine, until the host gives it one of their own.
        if (*s.password) setMeta(publishedKey(p.id), 1);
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
