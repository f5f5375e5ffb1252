// server/world/demo_catalog.h
// The demo world's ids in one place: the accounts and players, and every
// goods, statue and theme with its name, price and the picture or model it
// shows as. The development server builds its world from these tables and
// the demo-data generator writes the configuration and draws the pictures
// from them, so both sides name the same things.
// New goods are added as rows; a new animal kind is one row of
// animalKinds(), with its product, models and talk.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/goods_types.h"

namespace DemoCatalog {

// The demo player, and a second account to play against it.
constexpr const char* kAccount = "demo";
constexpr const char* kPassword = "demo123";
constexpr const char* kPayPassword = "123456";  // its payment password
constexpr uint64_t kPlayerId = 10001;
constexpr const char* kSecondAccount = "demo2";
constexpr const char* kSecondPassword = "demo123";
constexpr uint64_t kSecondPlayerId = 10002;
// The demo player's friends, each with a farm (the second account is one).
constexpr uint64_t kFriendIds[] = {10002, 10003, 10004, 10005, 10006};
// Other players, found by search, recommended and ranked: ids from
// kOtherPlayerFirst, kOtherPlayerCount of them.
constexpr uint64_t kOtherPlayerFirst = 20001;
constexpr uint32_t kOtherPlayerCount = 36;
// The demo player's town, where a third of the other players live too; an
// account registered in the game lives there as well, as registering names
// no town.
constexpr const char* kHomeCity = "杭州";

// The pay type the shop lists every goods with: sold for the game money
// (4002) and for the account's currency (4004) alike.
constexpr uint32_t kPayTypeBoth = 3;

// Every model id the demo hands out is here; the pen's models by its grass
// and the head billboards are the game's own ids (DemoWorld::Model names
// them for the demo's files).
namespace Model {
// Slot 4 is the windmill's place. The game stands the slot-4 ornament at
// a spot of its own, behind the farm, for this model (the spring
// windmill) and far back on the right for any other (the autumn one).
constexpr int kOrnamentNear = 8;
constexpr int kOrnamentOther = 9;  // the autumn windmill
constexpr int kOrnamentKind5 = 10;
constexpr int kAutumnTree = 11;
// The big tree the farm always shows, of a kind no theme changes.
constexpr int kBigTree = 12;
// The long wooden fence along the back of the farm, which always stands:
// no theme ornament is a fence, so none takes it away.
constexpr int kBackFence = 13;
constexpr int kGround = 20;
// The sky, placed once round the farm by the scene file.
constexpr int kSky = 21;
constexpr int kAutumnGround = 22;
// Each animal kind has its grown model; its crate and its young lie at
// these offsets from it (AnimalKind::crateModel and youngModel).
constexpr int kCrateOffset = 1;
constexpr int kYoungOffset = 2;
constexpr int kCow = 100;
// The cow's crate and young, which the farm tests name.
constexpr int kCowCrate = kCow + kCrateOffset;
constexpr int kCalf = kCow + kYoungOffset;
constexpr int kSheep = 110;
constexpr int kPig = 120;
constexpr int kHen = 130;
constexpr int kRabbit = 140;
constexpr int kPen = 200;
constexpr int kTrough = 300;
// Each trough product has its model.
constexpr int kEggs = 500;
constexpr int kMilkProduct = 501;
constexpr int kWoolProduct = 502;
constexpr int kTruffleProduct = 503;
constexpr int kFurProduct = 504;
// The birth site of a farm that never upgraded its pen; each pen grade's
// site is the next id (penGrades()).
constexpr int kBirthSite = 600;
constexpr int kProps = 800;
// The two billboards every head shows.
constexpr int kTalkBubble = 1040;
constexpr int kAttribute = 1041;
}  // namespace Model

// Goods ids the code names directly.
constexpr uint32_t kAnimalGoods = 40001;  // the cow; an animal's goods id is its type
constexpr uint32_t kGrassGoods = 40006;
constexpr uint32_t kPropsGoods = 30001;
constexpr uint32_t kHerbageGoods = 40017;
constexpr uint32_t kPresentGoods = 20001;
constexpr uint32_t kMagicBoxGoods = 20002;
constexpr uint32_t kOrnamentGoods = 50001;
constexpr uint32_t kEggGoods = 7001;
constexpr uint32_t kMilkGoods = 7002;
constexpr uint32_t kWoolGoods = 7003;
constexpr uint32_t kTruffleGoods = 7004;
constexpr uint32_t kFurGoods = 7005;

// One goods of the demo world.
struct Goods {
    uint32_t goodsId = 0;
    uint32_t goodsType = 0;   // an eGoodsType
    const char* name = "";    // UTF-8
    uint32_t price = 0;       // in-game money: the shop's price, a product's sale price
    const char* picDir = "";  // the picture's folder and file in the goods lists
    const char* picFile = "";
    int modelId = 0;          // the farm model it shows as; 0 when it is only a picture
    uint32_t useKind = 0;     // a prop's use on animals; 0 for none
    uint32_t productId = 0;   // an animal's product
    bool sold = true;         // listed in the shop
    // An animal's yield: how many of its product a catch brings (the shop
    // lists it as the output of its one season) and the experience a catch
    // gives.
    uint32_t output = 0;
    uint32_t experience = 0;
    const char* unit = "";    // a product's unit (UTF-8), as the shop and the harvest count it
    const char* description = "";  // what the shop tells the player of it (UTF-8)
};

// How a model is drawn: its mesh and skin in the model pack ("MRes.vxt"),
// and its size.
struct Look {
    const char* mesh = "";
    const char* skin = "";
    float scale = 1.0f;
};

// What an animal kind gives: the product's goods, its unit (UTF-8), the
// model it lies in the trough as and where along the trough it lies, so
// that no product hides another.
struct Product {
    uint32_t goodsId = 0;
    const char* name = "";
    uint32_t price = 0;       // its sale price
    const char* picFile = ""; // in "store"
    const char* unit = "";
    int model = 0;
    Look look;
    float troughSpot = 0.0f;  // along the trough, from its middle
    const char* description = "";
};

// One animal kind, everything about it in one row: its goods (the goods id
// is the animal type), its yield, its three models (grown at `model`, the
// crate it arrives in and its young at the offsets above), its product and
// what it says. The goods list, the world's configuration, the model pack
// and the animals' talk are all made from these rows.
struct AnimalKind {
    uint32_t goodsId = 0;
    const char* name = "";
    uint32_t price = 0;
    const char* picFile = "";  // in "animals"
    uint32_t output = 0;       // of its product, per catch
    uint32_t experience = 0;   // per catch
    int model = 0;
    Look grown, young, crate;
    Product product;
    // Its own talk; each line fits one line of the talk bubble.
    std::vector<const char*> talk;
    const char* description = "";  // what the shop tells the player of it

    int crateModel() const { return model + Model::kCrateOffset; }
    int youngModel() const { return model + Model::kYoungOffset; }
};

// A group of the animals' talk: type 0 any animal may say, otherwise an
// animal kind's own.
struct TalkGroup {
    uint32_t type = 0;
    std::vector<const char*> lines;
};

// A statue the player may choose, with its picture.
struct Statue {
    uint32_t id = 0;
    const char* name = "";
    const char* picFile = "";
};

// Ornament slots of the farm scene (the kinds of the scene's ornament
// models): the ground, and the two slots a theme's second and third
// ornament dress.
namespace Slot {
constexpr int kGround = 6;
constexpr int kSecond = 4;
constexpr int kThird = 5;
}  // namespace Slot

// One of a theme's three ornaments, each bought and used on its own: the
// scene (its `value` a scene id), then the models of slots 4 and 5.
struct ThemePart {
    uint32_t goodsId = 0;
    const char* name = "";
    const char* description = "";
    uint32_t price = 0;       // in-game money; the account's currency pays moneyPrice(price)
    const char* picFile = "";
    int value = 0;            // the scene id, or the model the slot takes
    uint32_t days = 0;        // how long a purchase lasts
};

// What a scene gives an ornament slot.
struct SceneSlot {
    int slot = 0;
    int model = 0;
};

// A theme of the farm scene: its name, its three ornaments and the models
// its scene gives the ornament slots. Only the ground: slots 4 and 5 are
// the other two ornaments', each used on its own, and the game changes what
// the scene's record names when the scene is used, so a record naming them
// would change what the farm reply puts back.
struct Theme {
    const char* name = "";
    ThemePart parts[3];
    SceneSlot scene[3];
};

// A row of the level table ".\\LevelExp.ini" holds: a player of `level`
// goes up when the experience reaches `leaveAt`.
struct Level {
    uint32_t level = 0;
    uint32_t leaveAt = 0;
};

// The real-money price the shop lists for a goods or theme of game-currency
// price `price`, and what a purchase with the account's currency is charged
// by: a tenth of it.
float moneyPrice(uint32_t price);
// What a purchase of `count` at game-currency price `price` charges the
// account's currency: the listed money price times the count, with the
// volume discount the game gives on props (`discounted`), whole units.
uint32_t moneyCost(uint32_t price, uint32_t count, bool discounted);

// The fences a pen grade's yard is built with, each a mesh of the model pack.
namespace YardMesh {
constexpr const char* kRails = "yard_rails.md2";
constexpr const char* kPickets = "yard_pickets.md2";
constexpr const char* kWall = "yard_wall.md2";
}  // namespace YardMesh

// A grade of the pen: a farm of `lands` land slots, reached for `price`
// once the player has reached `level`; its birth site shows as `siteModel`,
// each grade's bigger than the last and fenced anew in the colour `fence`
// (0xRRGGBB), so an upgraded pen looks upgraded.
struct PenGrade {
    uint32_t lands = 0;
    uint32_t level = 0;
    uint32_t price = 0;
    int siteModel = 0;
    Look site;
    uint32_t fence = 0;
};
// The land slots every farm starts with: the demo player's farm holds six
// animals and two empty lands.
constexpr uint32_t kStartLands = 8;

// Every animal kind, in shop order.
const std::vector<AnimalKind>& animalKinds();
// The kinds' products in goods id order.
const std::vector<const Product*>& products();
// Every goods of the demo world, in shop order: the animal kinds first,
// their products last, in goods id order.
const std::vector<Goods>& goods();
// What the animals say: the general group, then each kind's own.
std::vector<TalkGroup> talkGroups();
const std::vector<Statue>& statues();
// Every statue id of the statue table the game reads, and so offers in the
// statue choice: the catalogue's, 0 (the head of a player who never chose
// one) and the good-and-evil rankings' own pictures.
std::vector<uint32_t> statueTable();
const std::vector<Theme>& themes();
const std::vector<Level>& levels();
// The upgrades, ascending in land slots (the farm's first grade, of
// kStartLands, is bought by no one and is not among them).
const std::vector<PenGrade>& penGrades();
// The grade of a farm of `lands` land slots: the last one it reached.
const PenGrade& penGrade(uint32_t lands);
// The next upgrade of a farm of `lands` land slots; null when there is none.
const PenGrade* nextPenGrade(uint32_t lands);
// The goods of that id; null when the catalogue has none.
const Goods* findGoods(uint32_t goodsId);
// Its price; 0 when the catalogue has none.
uint32_t priceOf(uint32_t goodsId);
// The theme ornament of that goods id, and its place (0 to 2) in the
// theme; null when no theme has it.
const ThemePart* findThemePart(uint32_t goodsId, int* place = nullptr);
// The product an animal kind gives (milk for a kind the catalogue lacks).
uint32_t productOf(uint32_t animalType);
// The unit a product is counted in (UTF-8), for a product or for the animal
// kind that gives it, as the shop's output line and the harvest texts show
// it ("30斤牛奶"); "" for other goods.
const char* unitOf(uint32_t goodsId);

}  // namespace DemoCatalog
