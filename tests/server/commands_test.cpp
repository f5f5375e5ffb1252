// Every command the game sends, through the game's own protocol client to
// the development server (the program, with a world of the test's): each
// reply decodes with its reply class and the applier changes the game state
// as the world says; requests the server refuses get a non-success
// ErrorCode, and so do unknown commands, undecodable packets and bad
// signatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_config_pool.h"
#include "client/game/scene_status_pool.h"
#include "client/game/shop.h"
#include "client/game/statues_pool.h"
#include "client/game/user_input.h"
#include "client/net/contact_request_params.h"
#include "client/net/farm_protocol.h"
#include "client/net/farm_request.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/social_request_params.h"
#include "client/contacts/addr_book_entry.h"
#include "client/ui/trade/shop_goods.h"
#include "engine/core/thread_synchronizer.h"
#include "platform/text/gbk_text.h"
#include "protocol/commands.h"
#include "server/world/demo_catalog.h"
#include "tests/server/server_fixture.h"
#include "tests/support/capture_stdout.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"
#include "tests/support/signed_request.h"
#include "tests/support/wait.h"
#include "tools/demo_world/demo_world.h"

namespace {

using namespace DemoCatalog;
using Korrin::GFarmProtocol;

// What each reply the game received came to: whether its reply class
// decoded it, and its ErrorCode.
struct Seen {
    // The command number the reply class was registered for, not one read out of the reply; it is
    // the key that last() looks up.
    uint32_t command;
    // What the real class's parse returned. It stays false in the record last() makes up when
    // nothing came, so a missing reply fails the same check as an undecodable one.
    bool decoded;
    // Read from the real reply object after its parse, so it has a meaning only for replies that
    // carry an ErrorCode.
    uint32_t errorCode;
};
// Guards gSeen. A reply may be parsed on another thread than the test's, so parse, SetUp and last
// each take it before they touch the list.
std::mutex gSeenLock;
// Replies in the order their parse ended, which is what lets last() find the newest one by walking
// backwards. SetUp empties it, so a test does not read the replies of the one before.
std::vector<Seen> gSeen;

// A reply class that hands everything to the real one and notes what its
// decode gave.
class Recording : public Korrin::IFarmResult {
public:
    // Takes ownership of inner, which the factory has just made; the unique_ptr deletes it
    // together with the wrapper.
    Recording(uint32_t command, Korrin::IFarmResult* inner) : mCommand(command), mInner(inner) {}
    // Passed on without a note: only parse adds to gSeen, so a reply that goes through both calls
    // is not counted twice here.
    bool decode(const uint8_t* data, uint32_t length) override { return mInner->decode(data, length); }
    // The real parse runs before the lock is taken, so the lock covers only the push. A failed
    // decode is noted as well, which is how a test tells a reply that did not decode from one that
    // decoded with an error code.
    bool parse(Korrin::ByteBuffer* buffer) override {
        const bool decoded = mInner->parse(buffer);
        std::lock_guard<std::mutex> guard(gSeenLock);
        gSeen.push_back({mCommand, decoded, mInner->ErrorCode});
        return decoded;
    }
    // The caller sets and reads the wrapper's fields while the real class does the work, so
    // lastError is copied in before the call and success is copied out after it. Without the first
    // copy the real handler would miss the caller's lastError; without the second the caller would
    // miss the outcome.
    void handle(Korrin::IParam* param) override {
        mInner->lastError = lastError;
        mInner->handle(param);
        success = mInner->success;
    }
    bool clear() override { return mInner->clear(); }

private:
    // Kept from construction because parse is handed only the buffer and has no command to note
    // otherwise.
    uint32_t mCommand;
    std::unique_ptr<Korrin::IFarmResult> mInner;
};

// The table of the real reply classes, copied once on the first call. That call is the size check
// in SetUpTestSuite, before any wrapper is registered. The rows stay fixed from then on, so
// recording() and restoreAll() work from the same factories.
const std::vector<Korrin::ResultClassEntry>& originals() {
    static const std::vector<Korrin::ResultClassEntry> rows = Korrin::builtInResultClasses();
    return rows;
}

// The registry takes a plain function pointer, which can carry no data, so the row's number is a
// template argument and each row gets a function of its own. It may be instantiated for a slot
// past the table's end, but recordAll does not register such a slot, so the index is not used out
// of range.
template <std::size_t Slot>
Korrin::IFarmResult* recording() {
    // The real factory makes the inner object anew for each wrapper, so two replies to one command
    // do not share state.
    return new Recording(originals()[Slot].command, originals()[Slot].factory());
}

// Runs once for each slot through a fold over the comma operator, in ascending order. The slot
// count has to be a constant while the table's size is known only at run time, hence the test in
// each slot: with 70 rows, say, slots 0 to 69 register a wrapper and slots 70 to 95 come to void()
// and do nothing.
template <std::size_t... Slots>
void recordAll(std::index_sequence<Slots...>) {
    ((Slots < originals().size() ? Korrin::registerResultClass(originals()[Slots].command, &recording<Slots>)
                                 : void()),
     ...);
}

// Registering the factory again under the same command puts the real class back in place of the
// wrapper. Without this, tests of other suites in the same process would go on filling gSeen.
void restoreAll() {
    for (const Korrin::ResultClassEntry& e : originals()) Korrin::registerResultClass(e.command, e.factory);
}

using TestSupport::HandMadeParam;

// The game client joined to a server, with every reply class wrapped for the length of the suite.
// Steps are lambdas without captures that get this object as their only argument, so the members
// they use are public and what one lambda leaves for another is stored here.
class ServerCommands : public ServerTest::GameClient {
public:
    static void SetUpTestSuite() {
        // The limit and the 96 of the sequence below must stay equal. A table longer than the
        // sequence would leave its last rows without a wrapper, and last() would then report their
        // replies as not received; the assertion stops the setup before that.
        ASSERT_LE(originals().size(), 96u);
        recordAll(std::make_index_sequence<96>());
    }
    static void TearDownTestSuite() { restoreAll(); }

    void SetUp() override {
        GameClient::SetUp();
        // A fatal failure inside the base SetUp ends only that function, so it has to be asked for
        // here before going on with a client that is not ready.
        if (HasFatalFailure()) return;
        std::lock_guard<std::mutex> guard(gSeenLock);
        // Done after the base SetUp, so replies that arrived while the client was being set up are
        // dropped as well.
        gSeen.clear();
        // The number is that of a player in the world, and this is the one contact the matching
        // step expects back.
        known.name = "xiaohong";
        known.phone = "13800000003";
        // Has an e-mail address and no number, so it serves twice: as the contact that must not
        // match, and as the one to invite by e-mail.
        stranger.name = "nobody";
        stranger.email = "nobody@example.com";
    }
    // The last reply the game received for `command`.
    Seen last(uint32_t command) {
        std::lock_guard<std::mutex> guard(gSeenLock);
        // Searches from the newest reply back. A command may have been answered several times, for
        // example by the three ranking steps or by the bag being loaded again in later checks, and
        // only its latest answer counts.
        for (auto it = gSeen.rbegin(); it != gSeen.rend(); ++it)
            if (it->command == command) return *it;
        // No reply for the command: decoded is false, so the caller's check fails instead of the
        // lookup.
        return Seen{command, false, 0};
    }

    // Calls settle() before it looks, and returns what the pool gives for the id. That can be
    // null, so a caller that is not sure of the animal checks the pointer first.
    CBaseAnimal* animal(int id) {
        settle();
        return game->getAnimalPool()->getBaseAnimal(id);
    }
    // An animal list an earlier step asked for may land after a fresh one:
    // ask for `owner`'s animals until animal `id` is there and shows `state`.
    bool animalShows(uint64_t owner, int id, const std::function<bool(const CBaseAnimal&)>& state) {
        // Each try sends a new request and then looks, so an older list that landed in between is
        // replaced on the next round. The order of the three conditions matters: the pointer is
        // tested before state gets the reference. A request that fails only makes that try false,
        // and the wait goes on.
        return TestSupport::waitUntil([&] { return protocol->getPetsInfo(owner, true) && animal(id) && state(*animal(id)); });
    }
    // Counts in the game's own copy of the bag, so a step that wants the server's figure asks for
    // the bag again first. Goods without a row read as 0, which makes used up and never owned look
    // alike.
    int bagCount(int type, int goods) {
        const BAGINFOR* b = game->getBags()->getBagInfor(type, goods);
        return b ? b->mCount : 0;
    }
    // The same for the storehouse, where the products lie under type 53. A missing row is 0 here
    // too.
    int storeCount(int goods) {
        const STOREINFOR* s = game->getStoreHouse()->getStorageInfor(53, goods);
        return s ? s->mCount : 0;
    }

    // What several steps share: a contact that is a player's number and one
    // that is nobody's, the payment password, a short text, and the
    // experience before a catch.
    ADDR_BOOK_ENTRY known, stranger;
    // Six digits and the closing zero, in an array of the fixture so that a lambda without
    // captures can pass it on.
    char payPassword[7] = "123456";
    char shortText[2] = "t";
    // Written by the send part of the catch step and read by its expect part; the two are separate
    // functions and can share it only through the fixture.
    int experienceBefore = 0;
};

// One step of the play: what the game sends, and what the game state then
// shows; a failure names the step. The steps are plain functions (their
// lambdas capture nothing): a std::function for each of some hundred and
// fifty made this the slowest test to compile.
using Act = void (*)(ServerCommands&);
struct Step {
    // Goes into the trace together with the command number, so that a failure inside a lambda can
    // be told from the others.
    const char* name;
    // The reply to look up once send has returned. A send may exchange other commands as well, as
    // the theft step does when it loads the farm first, and steps may share a command.
    uint32_t command;
    // Sends through the client. Its ASSERT macros end only the lambda, so the loop has to look for
    // a fatal failure itself.
    Act send;
    // May be null, which means that a decoded reply with a success code is all the step checks.
    Act expect;
};

// Logging in, loading the player's farm and acting on it.
std::vector<Step> farmSteps() {
    // The order is part of the test, since each step plays on in the world the earlier ones left.
    // The eggs show it: 12 are loaded, reaping the trough adds 4 to make 16, and the trade steps
    // later sell 5 to leave 11. A step put in between that moves goods, money or animals changes
    // the numbers of those after it.
    return {
        {"log in with the demo account", kCmdPcUserLogin, [](ServerCommands& t) { ASSERT_TRUE(t.login("demo", "demo123")); },
         [](ServerCommands& t) {
             // Level and money of the demo account at the start; the money sum after the purchase
             // step and the level ranking both build on them.
             EXPECT_EQ(t.me()->level, 2);
             EXPECT_EQ(t.me()->money, 5000);
             EXPECT_EQ(CPersonalInforPool::getInstance()->mLoginByte, 1) << "a present waits: the prize icon shows";
         }},
        {"load the farm layout", kCmdFarmConfig, [](ServerCommands& t) { t.loadFarm(kPlayerId); },
         [](ServerCommands& t) {
             CBaseCrib* pen = t.game->getSceneStatusPool()->getCrib(DemoWorld::kPenKey);
             // Fatal, because the next line goes through the pointer.
             ASSERT_NE(pen, nullptr);
             EXPECT_EQ(pen->mGrassNum, 80);
         }},
        {"load the animals", kCmdPetsInfo, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getPetsInfo(kPlayerId, true)); },
         [](ServerCommands& t) {
             // Gathered into a set, so the number of animals in each stage does not matter, only
             // that the six stages 0 to 5 all occur and no other does.
             std::set<int> stages;
             for (const auto& e : t.game->getAnimalPool()->getAnimalMap()) stages.insert(e.second->nGrowType);
             EXPECT_EQ(stages, (std::set<int>{0, 1, 2, 3, 4, 5}));
             // Animal 3 is hungry and animal 5 ill from the start. The cure step later needs the
             // illness of animal 5, so it has to be there before that step can prove anything.
             ASSERT_NE(t.animal(3), nullptr);
             EXPECT_TRUE(t.animal(3)->mHungry);
             EXPECT_TRUE(t.animal(5)->mIll);
         }},
        {"load the trough", kCmdFetchBucketInfo, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getBucketInfo(kPlayerId, true)); },
         [](ServerCommands& t) {
             CBaseLookum* trough = t.game->getSceneStatusPool()->getLookum(TestSupport::kFarmTroughKind);
             ASSERT_NE(trough, nullptr);
             EXPECT_EQ(trough->ExistProduct, 2);
         }},
        {"load the shop lists", kCmdProductDetails, [](ServerCommands& t) { for (uint32_t list : {51u, 50u, 10u}) ASSERT_TRUE(t.protocol->fetchProductDetails(list, true)); },
         [](ServerCommands& t) {
             // Grass leads the animal list, then the five animals.
             ASSERT_EQ(t.game->getShop()->getList(51).size(), 6u);
             EXPECT_EQ(t.game->getShop()->getList(51).front()->mGoodsID, static_cast<int>(kGrassGoods));
             // Each goods comes with a pay type the shop's cells write a
             // price for (any other leaves them blank) and the catalogue's
             // prices in both currencies.
             for (int list : {51, 50, 10}) {
                 // Takes each row the game received and looks its goods up in the catalogue the
                 // server is built on, so the prices are compared with the source and not with
                 // numbers copied into the test.
                 for (const SHOPINFOR* r : t.game->getShop()->getList(list)) {
                     // Names the goods in a failure; without it a wrong price in one of three
                     // lists could not be placed.
                     SCOPED_TRACE(r->mGoodsID);
                     const Goods* g = DemoCatalog::findGoods(static_cast<uint32_t>(r->mGoodsID));
                     ASSERT_NE(g, nullptr);
                     EXPECT_EQ(goodsPayType(*r), ::kPayBoth);
                     EXPECT_EQ(r->mYuanBao, static_cast<int>(g->price));
                     EXPECT_FLOAT_EQ(r->mRmb, moneyPrice(g->price));
                 }
             }
         }},
        {"load the bag", kCmdFetchPackage, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getPackageInfo(true)); },
         [](ServerCommands& t) {
             // The starting stock for the later checks: of the 20 grass the feeding uses 10, the
             // one animal goes into the pen before two are bought, and of the two magic boxes one
             // is opened.
             EXPECT_EQ(t.bagCount(50, kGrassGoods), 20);
             EXPECT_EQ(t.bagCount(51, kAnimalGoods), 1);
             EXPECT_EQ(t.bagCount(10, kMagicBoxGoods), 2);
         }},
        {"load the storehouse", kCmdFetchStorageInfo, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getStorageInfo(true)); },
         [](ServerCommands& t) { EXPECT_EQ(t.storeCount(kEggGoods), 12); }},
        {"reap the trough", kCmdReapProduct, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->reapProduct(31, true)); },
         [](ServerCommands& t) {
             // Asks for the storehouse again, because storeCount reads the game's copy. The 12
             // eggs loaded before and the 4 from the trough make 16.
             ASSERT_TRUE(t.protocol->getStorageInfo(true));
             EXPECT_EQ(t.storeCount(kEggGoods), 16) << "the trough's four eggs are in the storehouse";
         }},
        {"catch a grown animal", kCmdCatchAnimal, [](ServerCommands& t) {
             // The gain is measured from here, so the check does not depend on the experience the
             // account started with.
             t.experienceBefore = t.me()->totalExp;
             ASSERT_TRUE(t.protocol->catchAnimal(6, true));
         },
         [](ServerCommands& t) {
             // The expected gain is taken from the catalogue's entry for goods 40002, so a changed
             // experience value there needs no change here.
             EXPECT_EQ(t.me()->totalExp, t.experienceBefore + static_cast<int>(findGoods(40002)->experience))
                 << "a sheep caught";
         }},
        {"reap everything", kCmdReapAll, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->reapAll(true)); }, nullptr},
        {"feed the pen", kCmdFeed, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->feed(kPlayerId, kGrassGoods, 10, 21, true)); },
         [](ServerCommands& t) {
             EXPECT_EQ(t.game->getSceneStatusPool()->getCrib(0) ? t.game->getSceneStatusPool()->getCrib(0)->mGrassNum : 90, 90);
             ASSERT_TRUE(t.protocol->getPackageInfo(true));
             EXPECT_EQ(t.bagCount(50, kGrassGoods), 10);
         }},
        {"place an animal", kCmdAddPet, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->addPet(kAnimalGoods, 7, true)); },
         [](ServerCommands& t) {
             // The lambda passed as state gets the animal only once it exists, so the wait covers
             // both its arrival under id 7 and its growth stage.
             ASSERT_TRUE(t.animalShows(kPlayerId, 7, [](const CBaseAnimal& a) { return a.nGrowType == 1; }))
                 << "out of its box, growing";
         }},
        {"cure an ill animal", kCmdCurePet, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->curePet(kPlayerId, 5, true)); },
         [](ServerCommands& t) {
             EXPECT_TRUE(t.animalShows(kPlayerId, 5, [](const CBaseAnimal& a) { return !a.mIll; })) << "cured";
         }},
        {"use a prop", kCmdUseProps, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->useProps(kPlayerId, 2, 1, kPropsGoods, true)); },
         [](ServerCommands& t) {
             // mProps may be null for an animal without props, so the pointer is tested before the
             // list is. Once the wait has succeeded, the lines below can read the list and its
             // first entry.
             ASSERT_TRUE(t.animalShows(kPlayerId, 2, [](const CBaseAnimal& a) { return a.mProps && !a.mProps->empty(); }));
             ASSERT_EQ(t.animal(2)->mProps->size(), 1u);
             EXPECT_EQ(t.animal(2)->mProps->front().goodsID, static_cast<int>(kPropsGoods));
         }},
        {"ask for animals' states", kCmdGrowUp, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->growUp(kPlayerId, {1, 2}, true)); }, nullptr},
        {"breed a pair", kCmdProcreate, [](ServerCommands& t) {
             std::list<unsigned int> ids{4, 5};
             ASSERT_TRUE(t.protocol->procreate(kPlayerId, ids, true));
         }, nullptr},
        {"upgrade the pen", kCmdUpdateCrib, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->updateCrib(true)); },
         [](ServerCommands& t) {
             // A queued animal list an earlier step asked for may land after
             // a fresh one: ask until the farm shows the new land. The reply
             // worker writes the farm under the engine lock.
             const auto landSlots = [&t] {
                 // The guard ends with this small lambda, so the lock is held for one read only.
                 // If it were held across the request, the reply worker could not write the farm
                 // the wait is looking for.
                 Korrin::EngineLockGuard hold;
                 return t.me()->landSlots;
             };
             // One upgrade adds one slot to the starting number. The value streamed behind the
             // check is read anew, so a failure shows what the farm had at the end.
             EXPECT_TRUE(TestSupport::waitUntil([&] {
                 return t.protocol->getPetsInfo(kPlayerId, true) && landSlots() == static_cast<int>(kStartLands) + 1;
             })) << landSlots();
         }},
        {"use an ornament", kCmdUseOrnament, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->useOrnament(kOrnamentGoods, true)); }, nullptr},
    };
}

// Presents, the shop, the storehouse and the currency.
std::vector<Step> tradeSteps() {
    // Goes on in the world that farmSteps left, with the pen upgrade already paid and the bought
    // and placed animals counted. Run on their own, these steps would not meet the numbers they
    // expect.
    return {
        {"open a magic box", kCmdSplitPresent, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->splitpresent(kMagicBoxGoods, true)); },
         [](ServerCommands& t) {
             ASSERT_TRUE(t.protocol->getPackageInfo(true));
             EXPECT_EQ(t.bagCount(10, kMagicBoxGoods), 1);
         }},
        {"receive the waiting presents", kCmdReceivePresent, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->SetPresentReceived(true)); },
         [](ServerCommands& t) {
             ASSERT_TRUE(t.protocol->getPackageInfo(true));
             EXPECT_EQ(t.bagCount(50, kHerbageGoods), 4) << "the waiting present of two herbs";
         }},
        {"give a present", kCmdPresent, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->present(kPresentGoods, 1, 10003, "hi", true)); },
         [](ServerCommands& t) {
             ASSERT_TRUE(t.protocol->getPackageInfo(true));
             EXPECT_EQ(t.bagCount(10, kPresentGoods), 0);
         }},
        {"buy with money", kCmdPurchase, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->purchase(51, kAnimalGoods, 2, 1, true)); },
         [](ServerCommands& t) {
             // The money the world keeps: 5000, the pen upgrade, the box
             // (100), two cows at 300; the cure was at home and earned none.
             EXPECT_EQ(t.me()->money, 5000 - static_cast<int>(nextPenGrade(kStartLands)->price) + 100 - 600);
             ASSERT_TRUE(t.protocol->getPackageInfo(true));
             // One animal was in the bag, the farm steps placed it in the pen and left none, and
             // the two bought now make 2.
             EXPECT_EQ(t.bagCount(51, kAnimalGoods), 2);
         }},
        {"sell a product", kCmdSellProduct, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->sellProduct(53, kEggGoods, 5, true)); },
         [](ServerCommands& t) { EXPECT_EQ(t.storeCount(kEggGoods), 11); }},
        {"sell everything", kCmdSellAll, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->sellAllProduct(true)); },
         [](ServerCommands& t) {
             // Besides checking the sale, this leaves the storehouse empty, so the theft steps on
             // the friends' farms can count from zero.
             ASSERT_TRUE(t.protocol->getStorageInfo(true));
             EXPECT_TRUE(t.game->getStoreHouse()->getStorageList().empty());
         }},
        {"read the balance", kCmdGetBalance, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getBalance(true)); },
         [](ServerCommands& t) {
             // Compared exactly, which works because 200 and 18 are whole numbers that a float
             // holds without rounding.
             EXPECT_EQ(t.me()->balance, 200.0f);
             // The game keeps its texts in GBK while the literal here is UTF-8, so the expected
             // line is converted before the two are compared byte by byte.
             std::string line;
             ASSERT_TRUE(Platform::utf8ToGbkText("兽石余额：200.0", line));
             EXPECT_EQ(t.me()->balanceText, line);
         }},
        {"buy with the currency", kCmdBuyByRMB, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->buyProduct(40003, 1, t.payPassword, true)); },
         [](ServerCommands& t) {
             // The purchase is checked through a fresh balance: 200 less the 18 that goods 40003
             // costs in the currency, which is 182.
             ASSERT_TRUE(t.protocol->getBalance(true));
             EXPECT_EQ(t.me()->balance, 200.0f - 18.0f);
         }},
        {"validate an order", kCmdOrderValidate, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->validateOrder("ZV1", true)); }, nullptr},
        {"read the purchase history", kCmdBuyHistory, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->showBuyHistory(kPlayerId, 1, 5, true)); }, nullptr},
        {"load the product types", kCmdFetchProductType, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->fetchProductType(true)); }, nullptr},
        {"load the themes", kCmdGetTheme, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getThemeInfo(true)); }, nullptr},
    };
}

// On a friend's farm.
std::vector<Step> friendFarmSteps() {
    return {
        {"read a friend's details", kCmdGetUserInfo, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getUserInfo(kSecondPlayerId, false, true)); },
         [](ServerCommands&) {
             // With false as its second argument getUserInfo fills this friend record; the steps
             // that pass true read the player's own through t.me().
             const PERSONALINFOR* buddy = CPersonalInforPool::getInstance()->getFriendPersonalInfor();
             EXPECT_EQ(buddy->userID, kSecondPlayerId);
             EXPECT_EQ(buddy->level, 4);
             EXPECT_EQ(buddy->money, 8000);
         }},
        {"load the friend list", kCmdFetchFriendsInfo, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getFriendsInfo(1, 6, true)); },
         [](ServerCommands&) {
             // A vector and not a set, so the order of the five friends is checked too. Rows of
             // the list without realEntry are left out, as they stand for no player.
             std::vector<uint64_t> ids;
             for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getFriendList())
                 if (f->realEntry) ids.push_back(f->userID);
             EXPECT_EQ(ids, (std::vector<uint64_t>{10002, 10003, 10004, 10005, 10006}));
         }},
        {"read a friend's farm state", kCmdGetState, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getFarmState(kSecondPlayerId, "", true, false)); }, nullptr},
        {"steal from a friend", kCmdSteal, [](ServerCommands& t) {
             // The friend's farm is loaded first, as in play. The replies to that loading are
             // noted as well, but last() searches by command and still finds the theft's.
             t.loadFarm(kSecondPlayerId);
             ASSERT_TRUE(t.protocol->stealProduct(kSecondPlayerId, 31, true));
         },
         [](ServerCommands& t) {
             // The storehouse was emptied by the sale of everything, so the 2 eggs found now are
             // the stolen ones and nothing else.
             ASSERT_TRUE(t.protocol->getStorageInfo(true));
             EXPECT_EQ(t.storeCount(kEggGoods), 2) << "two of the friend's six eggs";
         }},
        {"steal everything from a friend", kCmdStealAll, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->stealAll(10004, true)); },
         [](ServerCommands& t) {
             // The 2 eggs from the first theft and 2 from this farm make 4; the 2 milk are all
             // from here.
             ASSERT_TRUE(t.protocol->getStorageInfo(true));
             EXPECT_EQ(t.storeCount(kEggGoods), 4);
             EXPECT_EQ(t.storeCount(kMilkGoods), 2);
         }},
        {"hurry a friend's animal", kCmdAccouche, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->accouche(kSecondPlayerId, 2, true)); }, nullptr},
        {"hurry all of a friend's animals", kCmdAccoucheAll, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->accoucheAll(kSecondPlayerId, true)); }, nullptr},
        {"drug a friend's animal", kCmdDoEvil, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->doEvail(kSecondPlayerId, 1, true)); },
         [](ServerCommands& t) {
             EXPECT_TRUE(t.animalShows(kSecondPlayerId, 1, [](const CBaseAnimal& a) { return a.mIll; }))
                 << "the drugged animal falls ill";
         }},
    };
}

// Messages, the farm log, notices, encouragement and the rankings.
std::vector<Step> messageAndRankingSteps() {
    return {
        {"leave a message", kCmdSendMsg, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->sendMsg(kSecondPlayerId, "", "来玩呀", 0, true)); }, nullptr},
        {"read a friend's farm log", kCmdGetLogInfo, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getLogInfo(kSecondPlayerId, 31, "", 48, true, false)); },
         [](ServerCommands&) {
             // The friend's farm log holds the theft, the hurry and the drug,
             // in the kinds the game has sentences for; a theft names its
             // product for the unit.
             std::set<int> kinds;
             // The log depends on the theft, hurry and drug steps having run on this same friend
             // before; moved ahead of them, this step would not find its kinds.
             for (const LOG_MSG& log : CPersonalInforPool::getInstance()->getLogVec()) {
                 kinds.insert(log.type);
                 if (log.type == 8) EXPECT_TRUE(log.productType == int(kEggGoods) || log.productType == int(kMilkGoods));
             }
             // Two checks in turn: the three kinds the earlier steps caused must be there, and
             // after that no kind outside the five listed may occur.
             EXPECT_TRUE(kinds.count(8) && kinds.count(4) && kinds.count(2)) << kinds.size();
             for (int kind : kinds) EXPECT_TRUE(kind == 1 || kind == 2 || kind == 4 || kind == 8 || kind == 16) << kind;
         }},
        {"read a friend's leave messages", kCmdGetMsg, [](ServerCommands& t) {
             t.input->mFarmerID = static_cast<int>(kSecondPlayerId);
             ASSERT_TRUE(t.protocol->getMsg(kSecondPlayerId, 1, 0, 1, 6, true, false, true, false));
         },
         [](ServerCommands&) {
             const auto& messages = CPersonalInforPool::getInstance()->getLeaveMsgList();
             ASSERT_FALSE(messages.empty());
         }},
        {"mark the messages read", kCmdSetMsgReaded, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->setMsgReaded("1", true)); }, nullptr},
        {"read the notices", kCmdGetSysNoty, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getSysNotyInfo(0, 0, 1, 20, true, false)); },
         [](ServerCommands&) { EXPECT_GE(CPersonalInforPool::getInstance()->getNoticeVec().size(), 2u); }},
        {"mark a notice read", kCmdSetSysNoty, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->setSysNotyInfo(1, true)); }, nullptr},
        {"ask for encouragement", kCmdGetUserNotify, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getUserNotifyInfo(kPlayerId, 0, true)); },
         [](ServerCommands&) {
             EXPECT_TRUE(CPersonalInforPool::getInstance()->getEncourageList().empty())
                 << "encouragement comes with a new level, and the player has none";
         }},
        {"rank the friends by level", kCmdGetRank, [](ServerCommands& t) {
             // The type in the input, the one in the request and the one read back below are kept
             // the same: 1 here, 2 and 4 in the two steps that follow. Change them together.
             t.input->mRankingType = 1;
             ASSERT_TRUE(t.protocol->getFriendsSortInfo(1, 0, true));
         },
         [](ServerCommands& t) {
             // The player among the five friends, by level: the heading's
             // level is the player's own, its place the player's row.
             CPersonalInforPool* pool = CPersonalInforPool::getInstance();
             const auto& rows = pool->getFriendSortInfoByType(1);
             const FRINED_SORT_HEAD_INFOR* head = pool->getFriendSortHeadInforByType(1);
             ASSERT_NE(head, nullptr);
             EXPECT_EQ(head->value2, t.me()->level);
             EXPECT_EQ(head->value2, 2);
             EXPECT_EQ(head->value3, 6);
             // Both bounds are fatal because value1 is used as a position below. A place of 0
             // would send std::next in front of the first row, and one above 6 past the end.
             ASSERT_GE(head->value1, 1);
             ASSERT_LE(head->value1, 6);
             ASSERT_EQ(rows.size(), 6u);
             // Places count from 1 and the list from 0: place 3, for example, is two steps from
             // the beginning, the third row.
             const FRIEND_SORT_INFOR* mine = *std::next(rows.begin(), head->value1 - 1);
             EXPECT_EQ(mine->userID, kPlayerId);
             EXPECT_EQ(mine->score, 2);
             // Starts with the first row's own score, so that row passes against itself. Every
             // later row must be no higher than the one before it, which allows equal levels.
             int previous = rows.front()->score;
             for (const FRIEND_SORT_INFOR* row : rows) {
                 EXPECT_LE(row->score, previous);
                 previous = row->score;
             }
         }},
        {"rank the friends by money", kCmdGetRank, [](ServerCommands& t) {
             t.input->mRankingType = 2;
             ASSERT_TRUE(t.protocol->getFriendsSortInfo(2, 0, true));
         },
         [](ServerCommands& t) {
             CPersonalInforPool* pool = CPersonalInforPool::getInstance();
             const auto& rows = pool->getFriendSortInfoByType(2);
             const FRINED_SORT_HEAD_INFOR* head = pool->getFriendSortHeadInforByType(2);
             ASSERT_NE(head, nullptr);
             // Compared with the money the game holds now and not with a fixed sum, as the steps
             // before have changed it several times.
             EXPECT_EQ(head->value2, t.me()->money);
             // The same guard as in the level ranking, again needed before the place is turned
             // into a row.
             ASSERT_GE(head->value1, 1);
             ASSERT_LE(head->value1, 6);
             ASSERT_EQ(rows.size(), 6u);
             const FRIEND_SORT_INFOR* mine = *std::next(rows.begin(), head->value1 - 1);
             EXPECT_EQ(mine->userID, kPlayerId);
             EXPECT_EQ(mine->score, t.me()->money);
         }},
        {"rank everybody by good deeds", kCmdGetRank, [](ServerCommands& t) {
             t.input->mRankingType = 4;
             ASSERT_TRUE(t.protocol->getFriendsSortInfo(4, 0, true));
         },
         [](ServerCommands&) {
             // Everybody is ranked; the board holds its ten best.
             const FRINED_SORT_HEAD_INFOR* head = CPersonalInforPool::getInstance()->getFriendSortHeadInforByType(4);
             ASSERT_NE(head, nullptr);
             EXPECT_EQ(head->value3, 10);
             EXPECT_GE(head->value1, 1);
         }},
        {"read the harvest history", kCmdGetMyHistoryProduct, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getMyHistoryProduct(true)); },
         [](ServerCommands&) { EXPECT_FALSE(CPersonalInforPool::getInstance()->getMyHarvestInfo().empty()); }},
        {"read the animal ranking", kCmdGetAnimalRank, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getAnimalRank(true)); }, nullptr},
        {"read the expert bonus", kCmdRankBonus, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getExpertBonus(true)); },
         [](ServerCommands& t) {
             // The bonus of places 1 to 5, then the kinds the player is
             // ranked in, named by goods ids the shop knows as animals.
             const Korrin::ExpertBonusTables& tables = t.protocol->expertBonus();
             // Fatal, since the loop runs to this count and the comparison after it reads row 4,
             // the last of the five.
             ASSERT_EQ(tables.firstCount, 5u);
             // Column 0 holds the place, so row 0 must say 1 and row 4 must say 5.
             for (uint32_t i = 0; i < tables.firstCount; ++i) EXPECT_EQ(tables.first[i][0], i + 1);
             // Column 1 is the bonus. Only the two ends are compared: first place gets more than
             // fifth.
             EXPECT_GT(tables.first[0][1], tables.first[4][1]);
             ASSERT_GE(tables.secondCount, 1u);
             // The goods ids the catalogue lists as animals, collected once so that every row
             // below can be looked up.
             std::set<uint32_t> animals;
             for (const DemoCatalog::Goods& g : DemoCatalog::goods())
                 if (g.goodsType == kGoodsAnimal) animals.insert(g.goodsId);
             // Column 3 names the animal kind and must be one of the ids collected above; column 0
             // keeps to the range 1 to 5, the places the first table has a bonus for.
             for (uint32_t i = 0; i < tables.secondCount; ++i) {
                 EXPECT_EQ(animals.count(tables.second[i][3]), 1u) << tables.second[i][3];
                 EXPECT_GE(tables.second[i][0], 1u);
                 EXPECT_LE(tables.second[i][0], 5u);
             }
         }},
    };
}

// Finding, making and inviting friends.
std::vector<Step> friendFindingSteps() {
    return {
        {"find players who know me", kCmdGetSomeOneKnowMe, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getSomeOneKnowMe(1, 6, true)); },
         [](ServerCommands&) {
             // The two who asked the demo player to be friends.
             std::set<uint64_t> shown;
             // This is the same list the friend-list step read, which held players 10002 to 10006
             // then. Expecting exactly two others shows that the reply replaced the old rows and
             // did not add to them. The set leaves their order open.
             for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getFriendList())
                 if (f->realEntry) shown.insert(f->userID);
             EXPECT_EQ(shown, (std::set<uint64_t>{DemoCatalog::kOtherPlayerFirst, DemoCatalog::kOtherPlayerFirst + 2}));
         }},
        {"list my asks still waiting", kCmdGetMyWaitingAsks,
         [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getMyWaitingAsks(1, 6, true)); },
         [](ServerCommands&) {
             // The demo player's asks were all answered: its friends asked back.
             EXPECT_EQ(CPersonalInforPool::getInstance()->waitingAsks().count, 0);
             EXPECT_EQ(CPersonalInforPool::getInstance()->waitingAsks().newestId, 0u);
         }},
        {"find random players", kCmdGetRandomFriends, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->GetRandomFriends(5, true)); }, nullptr},
        {"search players by key", kCmdMoreFriends, [](ServerCommands& t) {
             // Built by hand and sent through exchange, with kind set to say that the search goes
             // by key.
             auto* find = new Korrin::CMoreFriendsParam;
             find->kind = Korrin::CMoreFriendsParam::BY_KEY;
             find->key = "赵";
             ASSERT_TRUE(t.exchange(find));
         },
         [](ServerCommands&) { EXPECT_GE(CPersonalInforPool::getInstance()->getMoreFriends().size(), 3u); }},
        {"add back one who asked", kCmdMakeFriend,
         [](ServerCommands& t) { ASSERT_TRUE(t.protocol->makeFriends(DemoCatalog::kOtherPlayerFirst, true, 0)); },
         [](ServerCommands& t) {
             // The friend list is loaded again, because the pool still holds the rows of an
             // earlier search. Adding up realEntry counts the real rows: the five friends and the
             // one just added give 6.
             ASSERT_TRUE(t.protocol->getFriendsInfo(1, 6, true));
             int real = 0;
             for (const FRIEND_FARM_INFOR* f : CPersonalInforPool::getInstance()->getFriendList()) real += f->realEntry;
             EXPECT_EQ(real, 6);
         }},
        {"add several friends", kCmdAddMultiFriends, [](ServerCommands& t) {
             // The request keeps only a pointer to this local vector, so the exchange has to be
             // over before the lambda returns and the vector is gone.
             std::vector<uint64_t> ids{20006, 20007};
             auto* add = new Korrin::CAddMultiFriends;
             add->ids = &ids;
             ASSERT_TRUE(t.exchange(add));
         }, nullptr},
        {"upload the contacts", kCmdUpLoad, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->upLoadContacts("13900000003,friend@example.com", true)); }, nullptr},
        {"match imported contacts", kCmdFriendImporting, [](ServerCommands& t) {
             // The entries point at the fixture's two contacts, which live as long as the test
             // does.
             auto* import = new Korrin::CFriendImporting4PCParam;
             import->entries = {&t.known, &t.stranger};
             ASSERT_TRUE(t.exchange(import));
         },
         [](ServerCommands&) {
             const auto& found = CPersonalInforPool::getInstance()->getFriendImportingRspInfos();
             ASSERT_EQ(found.size(), 1u) << "only the number of a player matches";
         }},
        {"invite by e-mail", kCmdEMailInvitation, [](ServerCommands& t) {
             auto* invite = new Korrin::CEmailInvitationParam;
             invite->entries = {&t.stranger};
             ASSERT_TRUE(t.exchange(invite));
         }, nullptr},
        {"invite a friend", kCmdInviteFriends, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->inviteFriends("new@example.com", true)); }, nullptr},
        {"list the invited friends", kCmdFetchAllInvitedFriends, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->fetchAllInvitedFriends(true)); }, nullptr},
    };
}

// The player's profile and account, the update check and the other logins.
std::vector<Step> accountSteps() {
    // The order matters most towards the end. The name newfarmer must be registered before it can
    // log in; that login makes t.me() another player, so the demo login comes after it; and
    // logging out is last, as it ends the session the others need.
    return {
        {"change the statue", kCmdModyImage, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->modifyImage(2, true)); }, nullptr},
        {"change the nickname", kCmdModyNickName, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->modifyNickName("newname", true)); },
         [](ServerCommands& t) {
             // The name is read back with a new request for the player's own details, so the check
             // sees what the server kept.
             ASSERT_TRUE(t.protocol->getUserInfo(kPlayerId, true, true));
             EXPECT_EQ(t.me()->nickname, "newname");
         }},
        {"load the experience table", kCmdExpLevel, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getExpLevel(true)); }, nullptr},
        {"check the account", kCmdCheckAccount, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->checkAccount(true)); },
         [](ServerCommands& t) { EXPECT_EQ(t.me()->hasFillPwd, 1); }},
        {"ask for a random name", kCmdRandomName, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->GetRandonName(true)); }, nullptr},
        {"bind an account", kCmdBindAccount, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->BindAccount("demo@example.org", "demo123", true)); }, nullptr},
        {"check the password", kCmdCheckPassword, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->CheckPassword("demo", "demo123", 0, true)); },
         [](ServerCommands&) {
             // The choice panel's two game-data sets.
             EXPECT_EQ(NetToGameInterface::getInstance()->mAccounts[0].userID, kPlayerId);
             EXPECT_EQ(NetToGameInterface::getInstance()->mAccounts[1].userID, 10007u);
         }},
        {"check for an update", kCmdMatchFiles, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->matchFile(true)); }, nullptr},
        {"load the animals' talk", kCmdAnimalTalk, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->getAnimaltalk(1, true)); },
         [](ServerCommands&) {
             // Every group of the catalogue came, whole: each kind's own
             // lines and the general ones any animal may say.
             CSceneConfigPool* talk = CSceneConfigPool::getInstance();
             // Goes by the catalogue's groups: for each one it looks up the talk the game received
             // under that type.
             for (const DemoCatalog::TalkGroup& group : DemoCatalog::talkGroups()) {
                 const auto sent = talk->getTalkMap().find(static_cast<int>(group.type));
                 ASSERT_NE(sent, talk->getTalkMap().end()) << "no talk of type " << group.type;
                 // Fatal, because the loop below runs to the received count and uses the same
                 // index in the catalogue's lines; equal sizes keep both reads in range.
                 ASSERT_EQ(sent->second->count, group.lines.size()) << group.type;
                 for (uint32_t i = 0; i < sent->second->count; ++i)
                     EXPECT_STREQ(sent->second->items[i].text, group.lines[i]) << group.type;
             }
             for (const DemoCatalog::AnimalKind& kind : DemoCatalog::animalKinds()) {
                 // Asks for a line of the kind's own talk, by its goods id. Null would mean that
                 // the kind came without any.
                 const char* own = talk->getTalkMsg(1, static_cast<int>(kind.goodsId));
                 ASSERT_NE(own, nullptr) << kind.name;
                 // Every character one the game's font has; that each line
                 // fits one line of the bubble, the demo's looks test shows.
                 std::string gbk;
                 EXPECT_TRUE(Platform::utf8ToGbkText(own, gbk)) << own;
             }
             EXPECT_NE(talk->getTalkMsg(0, 0), nullptr);
         }},
        {"search the registration", 7018,
         [](ServerCommands& t) {
             // The flag has to be set before the search, or finding it cleared afterwards would
             // prove nothing.
             ASSERT_TRUE(NetToGameInterface::getInstance()->mRegisterSearch.load()) << "the login set the flag";
             ASSERT_TRUE(t.protocol->searchRegisterInfo(true));
         },
         [](ServerCommands&) {
             EXPECT_FALSE(NetToGameInterface::getInstance()->mRegisterSearch.load())
                 << "a registered account stops the register search";
         }},
        {"buy on a device", kCmdIPadBuy, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->buyProductByIpad(1, 1, t.shortText, t.shortText, true)); }, nullptr},
        {"check an account name", kCmdCheckUser, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->checkUser("demo", "x", true)); }, nullptr},
        {"send feedback", kCmdFeedback, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->feedback("a fine farm", "demo")); }, nullptr},
        {"open the channel", 1, [](ServerCommands& t) { ASSERT_TRUE(t.exchange(new HandMadeParam(1, std::string(4, '\0'), false))); }, nullptr},
        {"register an account", kCmdRegisterAccount, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->RegisterAccount("newfarmer", "pw1234", true)); }, nullptr},
        {"log in with the registered account", kCmdLoginWithAccount, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->LoginWithAccount("newfarmer", "pw1234", true)); },
         [](ServerCommands& t) { EXPECT_EQ(t.me()->money, 1000) << "the registered player logged in"; }},
        {"log in again as the demo player", kCmdUserLogin, [](ServerCommands& t) {
             ASSERT_TRUE(t.protocol->userLogin("demo", 0, 0, "", "demo", "", "", "", "demo123", 0, true));
         },
         [](ServerCommands& t) {
             // The step before left newfarmer as the player, so the id shows that the demo player
             // is really back.
             EXPECT_EQ(t.me()->userID, kPlayerId);
             // It was 1 at the first login, when a present was waiting; the trade steps have
             // received it since.
             EXPECT_EQ(CPersonalInforPool::getInstance()->mLoginByte, 0) << "every present was received";
         }},
        {"log out", kCmdUserLogout, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->userLogout(true)); }, nullptr},
    };
}

TEST_F(ServerCommands, EveryCommandIsAnsweredDecodedAndApplied) {
    std::vector<Step> steps;
    // The groups share one world and one client, so they are joined in this order and played as
    // one run. Friends' farms, for instance, are visited after the own storehouse has been sold
    // empty, and the farm log is read after the deeds it should hold.
    for (auto group : {farmSteps, tradeSteps, friendFarmSteps, messageAndRankingSteps, friendFindingSteps, accountSteps}) {
        // Kept in a variable because each call of group() builds a new vector, and the two
        // iterators below must come from the same one.
        const std::vector<Step> part = group();
        steps.insert(steps.end(), part.begin(), part.end());
    }

    // The commands that had a step. It is a set, so the three ranking steps count as one command.
    std::set<uint32_t> covered;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " (command " + std::to_string(step.command) + ")");
        {
            // The game's log lines, shown only when the step failed.
            TestSupport::CaptureStdout quiet;
            // Runs while stdout is captured, so the game's log of this one step ends up in said.
            step.send(*this);
            const std::string said = quiet.finish();
            // Each product a reply names is one the game's tables know.
            EXPECT_EQ(said.find("getProductUnit"), std::string::npos) << said;
            // HasFailure looks at the whole test so far, so once a step has failed the logs of the
            // steps after it are printed too.
            if (HasFailure()) std::printf("%s", said.c_str());
        }
        // Taken before expect runs, because expect may send requests of its own and add their
        // replies to the list.
        const Seen seen = last(step.command);
        EXPECT_TRUE(seen.decoded) << "its reply class decodes the reply";
        // The feedback and channel replies carry no ErrorCode.
        if (step.command != 1 && step.command != kCmdFeedback) EXPECT_EQ(seen.errorCode, Korrin::kReplySuccess);
        if (step.expect) step.expect(*this);
        // Counted after the checks even if some failed, so that a failing step is not reported a
        // second time as missing.
        covered.insert(step.command);
        dropRecords();
        // A fatal failure inside a lambda returns only from that lambda. The later steps build on
        // this one's result, so the run stops here; failures that are not fatal let it go on.
        if (HasFatalFailure()) break;
    }
    // Ties the steps to the table of reply classes: a class added there without a step here fails
    // by its number.
    for (const Korrin::ResultClassEntry& e : originals())
        EXPECT_TRUE(covered.count(e.command)) << "command " << e.command << " has no step";
    // The number of different commands, not of steps. It has to go up with each new command that
    // gets a step.
    EXPECT_EQ(covered.size(), 78u);
}

// Requests the world refuses, each with its ErrorCode; the game's state
// stays as it was.
TEST_F(ServerCommands, RefusedRequestsGetTheirErrorCode) {
    TestSupport::CaptureStdout quiet;
    ASSERT_TRUE(login("demo", "demo123"));
    loadFarm(kPlayerId);
    // The ASSERT_TRUE in each send holds although the request is refused: the call reports that
    // the exchange took place, and the refusal shows only in the ErrorCode. The purchase, for
    // example, asks for 20 animals at 300, which is 6000 against the 5000 the player has.
    const struct {
        uint32_t command;
        uint32_t code;
        Act send;
    } refusals[] = {
        {kCmdPurchase, 10034, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->purchase(51, kAnimalGoods, 20, 1, true)); }},
        {kCmdCatchAnimal, 10019, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->catchAnimal(1, true)); }},
        {kCmdAddPet, 10020, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->addPet(kAnimalGoods, 1, true)); }},
        {kCmdCurePet, 10051, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->curePet(kPlayerId, 1, true)); }},
        {kCmdDoEvil, 10014, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->doEvail(kPlayerId, 1, true)); }},
        {kCmdSteal, 10014, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->stealProduct(20001, 31, true)); }},
        {kCmdUseProps, 10035, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->useProps(kPlayerId, 1, 1, kGrassGoods, true)); }},
        {kCmdSellProduct, 10045, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->sellProduct(53, 9999, 1, true)); }},
        {kCmdSplitPresent, 10045, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->splitpresent(kGrassGoods, true)); }},
        {kCmdCheckPassword, 10065, [](ServerCommands& t) { ASSERT_TRUE(t.protocol->CheckPassword("demo", "wrong", 0, true)); }},
    };
    // Taken once, after the login and before the first refusal, and compared after the last, so a
    // charge made by any of them would show.
    const int money = me()->money;
    for (const auto& r : refusals) {
        SCOPED_TRACE("command " + std::to_string(r.command));
        r.send(*this);
        // Each command occurs once in the table, so the latest reply for it is this row's.
        EXPECT_EQ(last(r.command).errorCode, r.code);
        dropRecords();
    }
    EXPECT_EQ(me()->money, money);
    char empty[] = "";
    ASSERT_TRUE(protocol->buyProduct(40003, 1, empty, true));
    EXPECT_EQ(last(4004).errorCode, 10074u) << "no payment password: the game asks for it";
    dropRecords();
    quiet.finish();
}

// Every statue the game's table offers is taken and kept in the player's
// record; an id outside the table is refused and changes nothing.
TEST_F(ServerCommands, TheStatueChoiceTakesEveryStatueOfTheTable) {
    TestSupport::CaptureStdout quiet;
    ASSERT_TRUE(login("demo", "demo123"));
    // The rows run in order on one player, and kept is what the record must show after each. The
    // last row shows why: statue 7 is refused with 10014, and the record still has 2 from the row
    // before.
    const struct {
        uint32_t statue;
        uint32_t code;
        int kept;
    } choices[] = {
        {12, Korrin::kReplySuccess, 12}, {0, Korrin::kReplySuccess, 0},  {21, Korrin::kReplySuccess, 21},
        {23, Korrin::kReplySuccess, 23}, {2, Korrin::kReplySuccess, 2},  {7, 10014, 2},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE("statue " + std::to_string(c.statue));
        ASSERT_TRUE(protocol->modifyImage(c.statue, true));
        // 1007 is the command that modifyImage sends.
        EXPECT_EQ(last(1007).errorCode, c.code);
        dropRecords();
        // The server's record, not the game's own copy.
        me()->statueID = -1;
        // The game's copy was set to -1 just before, so a right value afterwards can only have
        // come with this reply.
        ASSERT_TRUE(protocol->getUserInfo(kPlayerId, true, true));
        EXPECT_EQ(me()->statueID, c.kept);
        dropRecords();
    }
    quiet.finish();
}

// The results page: per animal kind the player keeps, the animal's cell
// (kind 54) with how many there are, and beside the kind that gives a
// harvested product the product's cell (kind 53) with all it brought in and
// the stolen part; each product once, under the first kind kept that gives it.
TEST_F(ServerCommands, TheHarvestHistoryCountsAnimalsAndEachProductOnce) {
    TestSupport::CaptureStdout quiet;
    ASSERT_TRUE(login("demo", "demo123"));
    ASSERT_TRUE(protocol->getMyHistoryProduct(true));
    // Each record becomes a plain row of goods id, kind, number of animals, stolen part and total,
    // so one comparison checks values, order and the number of rows together.
    std::vector<std::vector<int>> records;
    // The total includes what was stolen: for the hen, 40 eggs gathered and 3 stolen give 43. A
    // product's row repeats the three values of the animal's row before it, and an animal without
    // a product row has 0 in the last two.
    for (const MY_HARVEST_INFOR* r : CPersonalInforPool::getInstance()->getMyHarvestInfo())
        records.push_back({r->goodsID, r->kind, r->value1, r->value2, r->value3});
    // The seeded farm: a cow, two sheep, a pig, a hen and a rabbit; the
    // seeded history: 40 eggs gathered and 3 stolen, 18 milk gathered. Milk
    // goes with the cow, eggs with the hen.
    EXPECT_EQ(records, (std::vector<std::vector<int>>{{40001, 54, 1, 0, 18},
                                                      {40001, 53, 1, 0, 18},
                                                      {40002, 54, 2, 0, 0},
                                                      {40003, 54, 1, 0, 0},
                                                      {40004, 54, 1, 3, 43},
                                                      {40004, 53, 1, 3, 43},
                                                      {40005, 54, 1, 0, 0}}));
    dropRecords();
    quiet.finish();
}

// A packet that is no request of the game: an error reply with a
// non-success ErrorCode and a log line, never an empty success.
TEST_F(ServerCommands, UnknownUndecodableAndForgedRequestsGetAnError) {
    // Posts contents the test has put together itself, which is how bytes the game's own client
    // would not send can reach the server.
    ServerTest::RawClient raw(server.port());
    ASSERT_TRUE(raw.login("demo", "demo123"));
    HandMadeParam unknown(9999, std::string(), true);
    // Well formed and signed, so the command number is the only thing the server can object to.
    const std::string good = raw.content(&unknown, unknown);
    std::string forged = good;
    // Flips the lowest bit of the last byte. The length and all other bytes stay the same, and
    // since exclusive or with 1 changes any byte, the signature can no longer match.
    forged[forged.size() - 1] = static_cast<char>(forged[forged.size() - 1] ^ 1);
    // The first 30 bytes of a good packet, short enough to be refused for its length before
    // anything else is looked at.
    std::string cut = good.substr(0, 30);
    Korrin::GFetchPackageParam bag;
    // An ordinary request for the bag, command 3001, built with null in place of the login's
    // parameter, so that it belongs to no session.
    std::string noSession = raw.content(nullptr, bag);
    const struct {
        const char* name;
        std::string content;
        uint32_t code;
        // Four of the five cases get the same code 10001, so only this part of the log line shows
        // that each was refused for its own reason.
        const char* logged;
    } cases[] = {
        {"unknown command", good, 10001, "command 9999 player -: refused 10001 (unknown command)"},
        {"bad signature", forged, 10001, "refused 10001 (bad signature)"},
        {"cut packet", cut, 10001, "refused 10001 (packet too short)"},
        {"no session", noSession, 10005, "command 3001 player -: refused 10005 (no such session)"},
        {"empty body", std::string(), 10001, "refused 10001 (packet too short)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerTest::RawReply reply = raw.post(c.content);
        // Fatal, as the size and code of a reply that never came mean nothing.
        ASSERT_TRUE(reply.answered);
        ASSERT_EQ(reply.body.size(), Korrin::kReplyHeadSize) << "a head, nothing else";
        EXPECT_EQ(reply.errorCode, c.code);
        // Waits for the line instead of reading the log once, because the reply may reach the
        // client before the line can be seen in the log. If the wait runs out, the whole log is
        // shown.
        EXPECT_TRUE(TestSupport::XClient::waitFor([&] { return server.log().find(c.logged) != std::string::npos; },
                                                      TestSupport::XClient::kWaitMs))
            << server.log();
    }
}

}  // namespace
