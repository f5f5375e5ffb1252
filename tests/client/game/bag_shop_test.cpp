// Bag, storehouse and shop: first-match lookups, filing by type, the shop's
// animal orders and themes.
#include "client/game/bag.h"
#include "client/game/game_records.h"
#include "client/game/shop.h"
#include "client/ui/trade/shop_goods.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

BAGINFOR* bagItem(int type, int id, const char* name) {
    auto* item = new BAGINFOR();
    item->mGoodsType = type;
    item->mGoodsID = id;
    item->mName = name;
    return item;
}

std::vector<std::string> names(const std::list<BAGINFOR*>& items) {
    std::vector<std::string> out;
    for (const BAGINFOR* item : items) out.push_back(item->mName);
    return out;
}

// The bag, the shop's panels and the protocol name each goods type alike,
// so one translation unit can use both headers.
TEST(GoodsTypes, BagAndShopPanelsShareOneSetOfNames) {
    const struct {
        int type;
        int value;
    } cases[] = {
        {kGoodsProps, 10},         {kGoodsHerbage, 50},       {kGoodsAnimal, 51},
        {kGoodsOrnament, 52},      {kGoodsLookumProduct, 53}, {kGoodsReapAll, 54},
    };
    for (const auto& c : cases) EXPECT_EQ(c.type, c.value);
}

// The two item kinds differ in their unset count: -1 in the bag, 0 in the storehouse.
TEST(BagTest, NewItemsStartUnset) {
    BAGINFOR bag;
    EXPECT_EQ(bag.mGoodsID, -1);
    EXPECT_EQ(bag.mCount, -1);
    STOREINFOR store;
    EXPECT_EQ(store.mGoodsID, -1);
    EXPECT_EQ(store.mCount, 0);
}

// Works on the singleton without a fixture, so the test itself has to delete it at the end.
TEST(BagTest, PushFrontAndFirstMatchErase) {
    CBag* bag = CBag::getInstance();
    bag->putBagInfor(bagItem(51, 1, "a"));
    bag->putBagInfor(bagItem(50, 2, "b"));
    bag->putBagInfor(bagItem(50, 2, "c"));
    bag->putBagInfor_Push_front(bagItem(10, 3, "front"));
    EXPECT_EQ(names(bag->getList()), (std::vector<std::string>{"front", "a", "b", "c"}));
    EXPECT_EQ(bag->getBagInfor(50, 2)->mName, "b");
    EXPECT_EQ(bag->getBagInfor(51, 2), nullptr);
    // The return value is null whether or not an item was erased, so the remaining list is what
    // shows that b went and c, with the same type and id, stayed.
    EXPECT_EQ(bag->eraseBag(50, 2), nullptr);
    EXPECT_EQ(names(bag->getList()), (std::vector<std::string>{"front", "a", "c"}));
    EXPECT_EQ(bag->eraseBag(52, 9), nullptr);
    EXPECT_EQ(bag->getList().size(), 3u);
    delete bag;
    EXPECT_TRUE(CBag::getInstance()->getList().empty());
    // The check above created a new bag, which has to go too or it would outlive this test.
    delete CBag::getInstance();
}

TEST(BagTest, StoreHouseErasesTheFirstMatch) {
    CStoreHouse* store = CStoreHouse::getInstance();
    // Two items share type 53 and id 701 and differ in count alone, so the counts 4 and 6 tell
    // which one a lookup found and show that each erase removes a single item.
    for (int count : {4, 6}) {
        auto* item = new STOREINFOR();
        item->mGoodsType = 53;
        item->mGoodsID = 701;
        item->mCount = count;
        store->putStoreInfor(item);
    }
    EXPECT_EQ(store->getStorageInfor(53, 701)->mCount, 4);
    store->erase(53, 701);
    EXPECT_EQ(store->getStorageInfor(53, 701)->mCount, 6);
    store->erase(53, 701);
    EXPECT_EQ(store->getStorageInfor(53, 701), nullptr);
    EXPECT_EQ(store->erase(53, 701), nullptr);
    delete store;
}

class ShopTest : public ::testing::Test {
protected:
    void TearDown() override { delete CShop::getInstance(); }
    // The defaults suit goods for which only type, id and name matter. The shop takes over what is
    // put into it; an item that is never put must be deleted by the test.
    SHOPINFOR* item(int type, int id, int valueB = 0, int grade = 0, float rmb = 0.0f, const char* name = "") {
        auto* s = new SHOPINFOR();
        s->mShopListType = type;
        s->mGoodsID = id;
        s->mValueB = valueB;
        s->mGrade = grade;
        s->mRmb = rmb;
        s->mName = name;
        return s;
    }
    static std::vector<std::string> names(const std::list<SHOPINFOR*>& items) {
        std::vector<std::string> out;
        for (const SHOPINFOR* s : items) out.push_back(s->mName);
        return out;
    }
    // X (1, 5, 9.0), Y (0, 1, 3.0), Z (1, 2, 7.0), W (0, 9, 1.0).
    void putAnimals() {
        shop->putShopInfor(item(51, 1, 1, 5, 9.0f, "X"));
        shop->putShopInfor(item(51, 2, 0, 1, 3.0f, "Y"));
        shop->putShopInfor(item(51, 3, 1, 2, 7.0f, "Z"));
        // Keeps W's pointer, because the rank test has to pass the very item that the shop already
        // holds.
        shop->putShopInfor(w = item(51, 4, 0, 9, 1.0f, "W"));
    }
    CShop* shop = CShop::getInstance();
    SHOPINFOR* w = nullptr;
};

TEST_F(ShopTest, AnimalShopShowsGradeOrderThenPriceOrder) {
    putAnimals();
    std::list<SHOPINFOR*> shown;
    shop->getAnimaShoplList(shown);
    // Items with mValueB 1 come first, by rising grade: Z (2), X (5). Those with mValueB 0 follow
    // by rising price: W (1.0), Y (3.0). By grade the last two would be swapped.
    EXPECT_EQ(names(shown), (std::vector<std::string>{"Z", "X", "W", "Y"}));
}

TEST_F(ShopTest, RankedAnimalsComeFirstThenPriceThenGrade) {
    putAnimals();
    shop->putAnimalRankInfor(w);
    shop->sortAnimalShopList();
    // After the ranked W, the groups stand the other way round from getAnimaShoplList: Y with
    // mValueB 0 precedes Z and X, which keep their grade order 2, 5.
    EXPECT_EQ(names(shop->getAnimaShoplListForSort()), (std::vector<std::string>{"W", "Y", "Z", "X"}));
    shop->sortAnimalShopList();  // rebuilt, not appended
    EXPECT_EQ(shop->getAnimaShoplListForSort().size(), 4u);
}

TEST_F(ShopTest, EqualKeysKeepTheirArrivalOrder) {
    std::list<SHOPINFOR*> list;
    SHOPINFOR* a = item(51, 1, 0, 3, 2.0f, "a");
    SHOPINFOR* b = item(51, 2, 0, 3, 2.0f, "b");
    SHOPINFOR* c = item(51, 3, 0, 1, 1.0f, "c");
    for (SHOPINFOR* s : {a, b, c}) CShop::GradeInsert(list, s);
    // b has the same grade as a and goes behind it, while c with grade 1 moves ahead of both. The
    // price insert must treat equal prices the same way.
    EXPECT_EQ(names(list), (std::vector<std::string>{"c", "a", "b"}));
    list.clear();
    for (SHOPINFOR* s : {a, b, c}) CShop::RmbInsert(list, s);
    EXPECT_EQ(names(list), (std::vector<std::string>{"c", "a", "b"}));
    // These items were never given to the shop, and clearing the list dropped pointers only, so
    // they are freed here.
    for (SHOPINFOR* s : {a, b, c}) delete s;
}

TEST_F(ShopTest, GrassGoesToTheFrontOfTheAnimalShopNotThePropsShop) {
    putAnimals();
    shop->putShopInfor(item(50, 40006, 0, 0, 0.0f, "grass"));
    EXPECT_EQ(shop->getAnimalShopList().front()->mName, "grass");
    std::list<SHOPINFOR*> shown;
    shop->getAnimaShoplList(shown);
    EXPECT_EQ(shown.front()->mName, "grass");
    EXPECT_EQ(shown.size(), 5u);
    std::list<SHOPINFOR*> props;
    shop->getPropShopList(props);
    EXPECT_TRUE(props.empty());
    // A second grass item replaces the first, also where the rank borrowed it.
    shop->putAnimalRankInfor(shop->getAnimalShopList().front());
    // Id 40006 is what makes an item grass: this one arrives with type 10 and still replaces the
    // one of type 50. The animal shop therefore stays at four animals plus one grass.
    shop->putShopInfor(item(10, 40006, 0, 0, 0.0f, "grass2"));
    EXPECT_EQ(shop->getAnimalShopList().front()->mName, "grass2");
    EXPECT_EQ(shop->getAnimalShopList().size(), 5u);
    // The rank held the replaced item's pointer. It has to lose that entry, since the item is gone
    // from the shop; the entry is not redirected to grass2.
    EXPECT_TRUE(shop->getAnimalRankInfo().empty());
}

TEST_F(ShopTest, HerbageOfAKnownIdReplacesTheOldItem) {
    shop->putShopInfor(item(50, 40010, 0, 0, 0.0f, "old"));
    shop->putShopInfor(item(10, 30001, 0, 0, 0.0f, "prop"));
    shop->putShopInfor(item(50, 40010, 0, 0, 0.0f, "new"));
    // Types 10 and 50 share this list. The replacement is added at the end instead of taking the
    // old place, so prop now comes first.
    EXPECT_EQ(names(shop->getHerbageShopList()), (std::vector<std::string>{"prop", "new"}));
    EXPECT_EQ(shop->getShopInfor(50, 40010)->mName, "new");
    EXPECT_EQ(shop->getShopInfor(30001)->mName, "prop");
}

TEST_F(ShopTest, PropsShopListsHerbageFirstWith40017AtTheFront) {
    shop->putShopInfor(item(10, 30001, 0, 0, 0.0f, "p1"));
    shop->putShopInfor(item(50, 40011, 0, 0, 0.0f, "h1"));
    shop->putShopInfor(item(50, 40017, 0, 0, 0.0f, "h17"));
    shop->putShopInfor(item(10, 30002, 0, 0, 0.0f, "p2"));
    std::list<SHOPINFOR*> props;
    shop->getPropShopList(props);
    // h1 arrived before h17, but 40017 is moved to the very front. The props of type 10 follow the
    // herbage in their order of arrival.
    EXPECT_EQ(names(props), (std::vector<std::string>{"h17", "h1", "p1", "p2"}));
}

TEST_F(ShopTest, ListsByTypeAndUnknownTypes) {
    putAnimals();
    shop->putShopInfor(item(52, 60001, 0, 0, 0.0f, "fence"));
    shop->putShopInfor(item(99, 1));  // refused and freed
    EXPECT_EQ(shop->getList(51).size(), 4u);
    EXPECT_EQ(names(shop->getList(52)), (std::vector<std::string>{"fence"}));
    EXPECT_TRUE(shop->getList(50).empty());
    EXPECT_TRUE(shop->getList(10).empty());
    EXPECT_TRUE(shop->getList(99).empty());
    // Ornaments are filed in getList(52) but not found by this lookup, so null here does not mean
    // that the fence is absent.
    EXPECT_EQ(shop->getShopInfor(52, 60001), nullptr);
    EXPECT_EQ(shop->getShopInfor(7, 1), nullptr);
    std::list<SHOPINFOR*> ornaments;
    shop->getOrnamentShopList(ornaments);
    EXPECT_EQ(ornaments.size(), 1u);
    EXPECT_EQ(shop->getAnimalShopListByAnimalId(3)->mName, "Z");
}

TEST_F(ShopTest, ThemeTypesAndUsedState) {
    auto* theme = new CBaseSceneTheme();
    theme->blockOfType(1)->mGoodsID = 70001;
    theme->blockOfType(1)->mValue = 3;
    theme->blockOfType(2)->mGoodsID = 70002;
    theme->blockOfType(2)->mValue = 880;
    theme->blockOfType(2)->mUsedState = -1;
    shop->putThemeInfor(theme);

    // The first two ids are answered from the theme put above. 60003 to 60005 get fixed answers
    // without being in any theme here. 12345 is unknown, so both outputs must keep the -7 they
    // started with.
    const struct { int item, type, value; } cases[] = {
        {70001, 1, 3}, {70002, 2, 880}, {60003, 1, 1}, {60004, 2, 8}, {60005, 3, 10}, {12345, -7, -7},
    };
    for (const auto& c : cases) {
        int type = -7;
        int value = -7;
        shop->getThemeType(c.item, type, value);
        EXPECT_EQ(type, c.type) << c.item;
        EXPECT_EQ(value, c.value) << c.item;
    }

    shop->setThemeUsedState(70001, 1);  // was 0
    EXPECT_EQ(shop->mThemeLoading, 0);
    EXPECT_EQ(theme->blockOfType(1)->mUsedState, 1);
    shop->setThemeUsedState(70002, 1);  // was -1
    // A change from -1 to 1 raises mThemeLoading, whereas the change from 0 to 1 above left it at
    // 0.
    EXPECT_EQ(shop->mThemeLoading, 1);
    EXPECT_EQ(theme->blockOfType(2)->mUsedState, 1);
    shop->releaseTheme();
    EXPECT_TRUE(shop->getThemeList().empty());
}

}  // namespace
