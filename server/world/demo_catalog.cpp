// server/world/demo_catalog.cpp
#include "server/world/demo_catalog.h"

#include <algorithm>
#include <cmath>

#include "protocol/statues.h"

namespace DemoCatalog {

const std::vector<AnimalKind>& animalKinds() {
    // A catch brings the kind's output, worth a little more than the animal.
    // The young is the grown mesh smaller; a new animal arrives in a crate.
    static const Look kCrate{"crate.md2", "crate.png"};
    static const std::vector<AnimalKind> table = {
        {40001, "奶牛", 300, "cow.png", 30, 40, Model::kCow,
         {"cow.md2", "cow.png"}, {"cow.md2", "calf.png", 0.6f}, kCrate,
         {kMilkGoods, "牛奶", 12, "milk.png", "斤", Model::kMilkProduct, {"milkcan.md2", "milkcan.png"}, -8,
          "新鲜的牛奶，可以卖给商店。"},
         {"哞！牛奶真香。", "我的奶快满啦。"},
         "温顺的奶牛，吃饱了牧草就产牛奶。"},
        {40002, "绵羊", 240, "sheep.png", 20, 30, Model::kSheep,
         {"sheep.md2", "sheep.png"}, {"sheep.md2", "sheep.png", 0.65f}, kCrate,
         {kWoolGoods, "羊毛", 14, "wool.png", "斤", Model::kWoolProduct, {"woolball.md2", "woolball.png"}, 6,
          "松软的羊毛，可以卖给商店。"},
         {"咩！毛又长了。", "天冷了也不怕。"},
         "毛茸茸的绵羊，定期剪下羊毛。"},
        {40003, "小猪", 180, "pig.png", 8, 25, Model::kPig,
         {"pig.md2", "pig.png"}, {"pig.md2", "pig.png", 0.65f}, kCrate,
         {kTruffleGoods, "黑松露", 25, "truffle.png", "颗", Model::kTruffleProduct, {"truffle.md2", "truffle.png"}, 18,
          "小猪拱出的黑松露，价钱最高。"},
         {"哼哼，有松露！", "吃饱了就想睡。"},
         "鼻子灵敏的小猪，会在草地里拱出黑松露。"},
        {40004, "母鸡", 60, "hen.png", 15, 10, Model::kHen,
         {"hen.md2", "hen.png"}, {"hen.md2", "chick.png", 0.6f}, kCrate,
         {kEggGoods, "鸡蛋", 5, "egg.png", "个", Model::kEggs, {"egg.md2", "egg.png"}, -22,
          "母鸡刚下的鸡蛋，可以卖给商店。"},
         {"咯咯，下蛋啦！", "我每天都勤快。"},
         "勤快的母鸡，便宜好养，每季都下蛋。"},
        {40005, "兔子", 90, "rabbit.png", 20, 15, Model::kRabbit,
         {"rabbit.md2", "rabbit.png"}, {"rabbit.md2", "rabbit.png", 0.7f}, kCrate,
         {kFurGoods, "兔毛", 5, "fur.png", "两", Model::kFurProduct, {"fur.md2", "fur.png"}, 28,
          "柔软的兔毛，可以卖给商店。"},
         {"我的耳朵最长！", "胡萝卜在哪里？"},
         "长耳朵的兔子，产柔软的兔毛。"},
    };
    return table;
}

const std::vector<const Product*>& products() {
    static const std::vector<const Product*> table = [] {
        std::vector<const Product*> rows;
        for (const AnimalKind& k : animalKinds()) rows.push_back(&k.product);
        std::sort(rows.begin(), rows.end(), [](const Product* a, const Product* b) { return a->goodsId < b->goodsId; });
        return rows;
    }();
    return table;
}

const std::vector<Goods>& goods() {
    static const std::vector<Goods> table = [] {
        std::vector<Goods> rows;
        // Animals: the goods id is the animal type; each gives its product.
        for (const AnimalKind& k : animalKinds())
            rows.push_back({k.goodsId, kGoodsAnimal, k.name, k.price, "animals", k.picFile, k.model, 0,
                            k.product.goodsId, true, k.output, k.experience, "", k.description});
        const std::vector<Goods> others = {
            // Herbage: grass and a sack of feed for the troughs (the game
            // keeps the feed under the props and sends it through the
            // add-herbage panel like the grass), and a medicine used on animals.
            {kGrassGoods, kGoodsHerbage, "牧草", 10, "props", "p40006.png", 0, 0, 0, true, 0, 0, "",
             "新割的牧草，放进食槽喂饱动物。"},
            {kHerbageGoods, kGoodsHerbage, "饲料", 20, "props", "p40017.png", 0, 0, 0, true, 0, 0, "",
             "一袋饲料倒进食槽能让动物吃得更久"},
            {kPropsGoods, kGoodsHerbage, "药水", 50, "props", "p30001.png", Model::kProps, 1, 0, true, 0, 0, "",
             "给生病的动物用，喝下就能治好。"},
            // Props: a present box and the magic box.
            {kPresentGoods, kGoodsProps, "礼盒", 100, "props", "p20001.png", 0, 0, 0, true, 0, 0, "",
             "装着小礼物的盒子，可以送给好友。"},
            {kMagicBoxGoods, kGoodsProps, "魔法盒", 150, "props", "p20002.png", 0, 0, 0, true, 0, 0, "",
             "打开魔法盒会得到一样意外的好东西"},
            // Ornaments.
            {kOrnamentGoods, kGoodsOrnament, "大树", 200, "ornaments", "tree.png", Model::kOrnamentKind5, 0, 0, true,
             0, 0, "", "种在牧场边的大树，夏天能遮阴。"},
            {50002, kGoodsOrnament, "篱笆", 80, "ornaments", "fence.png", Model::kBackFence, 0, 0, true, 0, 0, "",
             "围在牧场后面的木篱笆。"},
            {50003, kGoodsOrnament, "风车", 500, "ornaments", "windmill.png", Model::kOrnamentOther, 0, 0, true, 0, 0,
             "", "立在牧场后面的风车，迎风慢慢转。"},
        };
        rows.insert(rows.end(), others.begin(), others.end());
        // Trough products, sold from the storehouse, each in its unit.
        for (const Product* p : products())
            rows.push_back({p->goodsId, kGoodsLookumProduct, p->name, p->price, "store", p->picFile, p->model, 0, 0,
                            false, 0, 0, p->unit, p->description});
        return rows;
    }();
    return table;
}

std::vector<TalkGroup> talkGroups() {
    std::vector<TalkGroup> groups = {{0, {"今天的草真香！", "主人快来收获！", "好饿呀……", "我长大啦！"}}};
    for (const AnimalKind& k : animalKinds()) groups.push_back({k.goodsId, k.talk});
    return groups;
}

const std::vector<Statue>& statues() {
    static const std::vector<Statue> table = {
        // The demo data's statue table lists these two.
        {1, "稻草人", "1.png"},
        {2, "铜像", "2.png"},
    };
    return table;
}

std::vector<uint32_t> statueTable() {
    std::vector<uint32_t> ids;
    for (const Statue& statue : statues()) ids.push_back(statue.id);
    for (int id : {0, kGoodnessStatueId, kEvilStatueId, kFriendnessStatueId}) {
        const uint32_t statue = static_cast<uint32_t>(id);
        if (std::find(ids.begin(), ids.end(), statue) == ids.end()) ids.push_back(statue);
    }
    return ids;
}

const std::vector<Theme>& themes() {
    // Each place holds one kind, so an ornament gives way only to its like:
    // the ground, a windmill (slot 4), a tree (slot 5). The slot ornaments
    // share the pictures of the ornament goods with the same models.
    static const std::vector<Theme> table = {
        {"春天",
         {{60011, "春天的牧场", "嫩绿的草地，春天的牧场。", 100, "theme_spring.png", 1, 30},
          {60012, "春天的风车", "牧场后面的风车。", 300, "windmill_spring.png", Model::kOrnamentNear, 30},
          {60013, "春天的大树", "牧场边的大树。", 200, "tree.png", Model::kOrnamentKind5, 30}},
         {{Slot::kGround, Model::kGround}}},
        {"秋天",
         {{60021, "秋天的牧场", "金黄的草地，秋天的牧场。", 400, "theme_autumn.png", 2, 30},
          {60022, "秋天的风车", "立在远处山坡上的风车。", 500, "windmill.png", Model::kOrnamentOther, 30},
          {60023, "秋天的大树", "叶子金黄的大树。", 200, "tree_autumn.png", Model::kAutumnTree, 30}},
         {{Slot::kGround, Model::kAutumnGround}}},
    };
    return table;
}

const std::vector<Level>& levels() {
    // A new player, at 0 experience, is at level 1 and has its whole span
    // to earn before level 2.
    static const std::vector<Level> table = {
        {1, 200},  {2, 600},  {3, 1200}, {4, 2000},  {5, 3000},
        {6, 4500}, {7, 6500}, {8, 9000}, {9, 12000}, {10, 16000},
    };
    return table;
}

const std::vector<PenGrade>& penGrades() {
    // Each grade's site is the next model id; its yard grows and its fence
    // changes from grade to grade. The game shows the locked upgrade
    // button, which names the level the next grade needs, only for a pen
    // of fewer than 10 lands: every grade but the last stays below that.
    static const std::vector<PenGrade> table = {
        {9, 1, 1000, Model::kBirthSite + 1, {YardMesh::kRails, "yard_oak.png", 1.0f}, 0xC4965A},
        {10, 2, 2000, Model::kBirthSite + 2, {YardMesh::kPickets, "yard_white.png", 1.15f}, 0xF0ECE2},
    };
    return table;
}

const PenGrade& penGrade(uint32_t lands) {
    // A farm that never upgraded: the nest alone.
    static const PenGrade kFirst{kStartLands, 0, 0, Model::kBirthSite, {"nest.md2", "nest.png"}};
    const PenGrade* reached = &kFirst;
    for (const PenGrade& row : penGrades())
        if (row.lands <= lands) reached = &row;
    return *reached;
}

const PenGrade* nextPenGrade(uint32_t lands) {
    for (const PenGrade& row : penGrades())
        if (row.lands > lands) return &row;
    return nullptr;
}

float moneyPrice(uint32_t price) { return static_cast<float>(price) / 10.0f; }

uint32_t moneyCost(uint32_t price, uint32_t count, bool discounted) {
    float rate = 1.0f;
    if (discounted) rate = count >= 100 ? 0.5f : count >= 50 ? 0.7f : count >= 10 ? 0.9f : 1.0f;
    const double cost = std::llround(static_cast<double>(moneyPrice(price)) * count * rate);
    return cost > 4294967295.0 ? 4294967295u : static_cast<uint32_t>(cost);
}

const Goods* findGoods(uint32_t goodsId) {
    for (const Goods& g : goods())
        if (g.goodsId == goodsId) return &g;
    return nullptr;
}

uint32_t priceOf(uint32_t goodsId) {
    const Goods* g = findGoods(goodsId);
    return g ? g->price : 0;
}

const ThemePart* findThemePart(uint32_t goodsId, int* place) {
    for (const Theme& t : themes())
        for (int i = 0; i < 3; ++i)
            if (t.parts[i].goodsId == goodsId) {
                if (place) *place = i;
                return &t.parts[i];
            }
    return nullptr;
}

uint32_t productOf(uint32_t animalType) {
    const Goods* kind = findGoods(animalType);
    return kind && kind->productId ? kind->productId : kMilkGoods;
}

const char* unitOf(uint32_t goodsId) {
    const Goods* g = findGoods(goodsId);
    if (!g) return "";
    if (g->goodsType == kGoodsAnimal) return unitOf(productOf(goodsId));
    return g->goodsType == kGoodsLookumProduct ? g->unit : "";
}

}  // namespace DemoCatalog
