// fuzz/server_request_bodies.h
// One good body for each command the development server answers, made by
// the game's own parameter classes as the game would send it for a player
// of the demo world (ids, goods, lands, passwords and ciphers of that
// world), so a fuzzed body can start from a request the server carries out.
// The packet's header is not part of the body, nor is the session key of
// a keyed command: the fuzz target puts a key of its choice in front.
// One fuzzing thread per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "client/contacts/addr_book_entry.h"
#include "client/net/contact_request_params.h"
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "protocol/commands.h"
#include "protocol/goods_types.h"
#include "protocol/password_cipher.h"
#include "server/world/demo_catalog.h"
#include "server/world/world.h"
#include "tests/support/signed_request.h"

namespace ServerFuzz {

// Who sends the request: the player, the farm its acts aim at, and what
// its ciphers are made from.
struct Actor {
    // The defaults describe demo, so a plain Actor() serves for that player. setUp in the fuzz
    // target fills a second one with id and other swapped, which makes the two players act on each
    // other's farm.
    uint64_t id = DemoCatalog::kPlayerId;
    uint64_t other = DemoCatalog::kSecondPlayerId;
    std::string account = DemoCatalog::kAccount;
    std::string password = DemoCatalog::kPassword;
    // Empty until logIn sets it, and logIn gives a value to the demo player alone. For the other
    // actor kCmdBuyByRMB therefore carries the cipher of an empty password.
    std::string payPassword;
    // Empty before login, which is enough for the login body, as that uses a fixed key text. After
    // login it is both the key in keyed packets and the key text for two password ciphers, so it
    // must follow the player's live session.
    std::string session;
};

// The cipher the game sends for `password` under `keyText`.
inline std::string cipher(const std::string& password, const char* keyText) {
    // The returned text belongs to the caller and is released with free, not delete. A null result
    // becomes an empty string, and free accepts that null.
    char* text = Korrin::EncryptPwd(password.c_str(), keyText);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// The packet of a parameter of type P filled by `fill`, its session key the actor's.
template <typename P, typename Fill>
std::string made(const Actor& a, Fill&& fill) {
    // A field that fill leaves alone keeps whatever the class's constructor gave it.
    P p;
    // The test is made at compile time, so a class that does not derive from IKeyParam needs no
    // sessionKey member. snprintf cuts a longer key to fit the field and ends it with a zero byte.
    if constexpr (std::is_base_of<Korrin::IKeyParam, P>::value)
        std::snprintf(p.sessionKey, sizeof p.sessionKey, "%s", a.session.c_str());
    // Filling must come before packetOf, which builds the bytes from the finished parameter. Where
    // a fill stores pointers, as in socialPacket, their targets must live until that call returns.
    fill(p);
    return TestSupport::packetOf(p);
}

// For requests that are good as constructed: the fill does nothing, but the session key is still
// set.
template <typename P>
std::string made(const Actor& a) {
    return made<P>(a, [](P&) {});
}

template <std::size_t N>
void put(char (&field)[N], const std::string& text) {
    // N is deduced from the array, so the bound follows the field's declared size, and passing a
    // bare pointer does not compile. The text limit is one less than the field: 31 for a field of
    // 32.
    Korrin::copyTextField(field, N, text.c_str(), N - 1);
}

// Each of the five family functions answers an empty string for a command it does not list.
// goodBody relies on that to go on to the next family, so a listed command must give a packet that
// is not empty.
inline std::string accountPacket(uint32_t command, const Actor& a) {
    using namespace Korrin;
    // Login ciphers use the fixed kLoginKeyText, because no session exists yet when they are sent.
    // It is worked out on each call, also for commands that do not use it.
    const std::string login = cipher(a.password, kLoginKeyText);
    switch (command) {
    case 1: {
        // The channel request has no parameter class: four zero bytes.
        TestSupport::HandMadeParam channel(1, std::string(4, '\0'), false);
        return TestSupport::packetOf(channel);
    }
    case kCmdFeedback:
        return made<GFeedbackParam>(a, [](GFeedbackParam& p) { put(p.versionField, "1.05"), p.contact = "10001", p.content = "好玩"; });
    case kCmdGetUserInfo: return made<GGetUserInfoParam>(a, [&](GGetUserInfoParam& p) { p.userId = a.other; });
    case kCmdUserLogout: return made<GUserLogoutParam>(a);
    case kCmdPcUserLogin:
        return made<GPcUserLoginParam>(a, [&](GPcUserLoginParam& p) { p.account = a.account, p.password = login; });
    case kCmdModyImage:
        // back() needs a statue table with at least one entry.
        return made<GModyImageParam>(a, [](GModyImageParam& p) { p.value = DemoCatalog::statueTable().back(); });
    case kCmdUserLogin:
        return made<GUserLoginParam>(a, [&](GUserLoginParam& p) { put(p.account, a.account), p.password = login; });
    case kCmdCheckUser: return made<GCheckUserParam>(a, [](GCheckUserParam& p) { put(p.first, "newcomer"); });
    case kCmdGetBalance: return made<GGetBalanceParam>(a);
    case kCmdLoginWithAccount:
        return made<GLoginWithAccountParam>(a, [&](GLoginWithAccountParam& p) { put(p.account, a.account), put(p.password, login); });
    case kCmdModyNickName: return made<GModyNickNameParam>(a, [](GModyNickNameParam& p) { put(p.nickname, "小牧童"); });
    case kCmdCheckAccount: return made<GCheckAccountParam>(a);
    case kCmdRandomName: return made<GGetRandomUserNameParam>(a);
    case kCmdBindAccount:
        return made<GBindAccountParam>(a, [&](GBindAccountParam& p) { put(p.account, "demo@example.com"), put(p.password, login); });
    case kCmdCheckPassword:
        return made<GCheckPasswordParam>(a, [&](GCheckPasswordParam& p) {
            // Unlike the login cipher, this one is made under the session key. When the fuzz
            // target puts key bytes of the input's own in front, the body's cipher still belongs
            // to the actor's real session.
            put(p.account, a.account), put(p.password, cipher(a.password, a.session.c_str())), p.value = a.id;
        });
    case kCmdMatchFiles: return made<GMatchFilesParam>(a);
    case kCmdRegisterAccount:
        return made<GRegisterAccountParam>(a, [&](GRegisterAccountParam& p) { put(p.account, "newcomer"), put(p.password, login); });
    case kCmdRegisterInfoSearch: return made<GRegisterInfoSearchParam>(a);
    default: return std::string();
    }
}

inline std::string farmPacket(uint32_t command, const Actor& a) {
    using namespace Korrin;
    using namespace DemoCatalog;
    // These three fills take a base class, so one lambda serves several commands whose parameter
    // classes share it. friendAnimal aims at the other player's farm, owner and ownAnimals at the
    // actor's own.
    const auto owner = [&](IKeyIdParam& p) { p.id = a.id; };
    const auto friendAnimal = [&](IKeyOwnerAnimalParam& p) { p.ownerId = a.other, p.animalId = 1; };
    const auto ownAnimals = [&](IKeyIdListParam& p) { p.ownerId = a.id, p.ids = {1, 2, 3}; };
    switch (command) {
    case kCmdPetsInfo: return made<GPetsInfoParam>(a, owner);
    case kCmdFarmConfig: return made<GFarmConfigParam>(a, owner);
    case kCmdReapProduct: return made<GReapProductParam>(a, [](GReapProductParam& p) { p.value = DevServer::World::kTroughId; });
    case kCmdFetchBucketInfo: return made<GFetchBucketInfoParam>(a, owner);
    case kCmdAddPet: return made<GAddPetParam>(a, [](GAddPetParam& p) { p.first = kAnimalGoods, p.second = kStartLands; });
    case kCmdFeed:
        return made<GFeedParam>(a, [&](GFeedParam& p) { p.ownerId = a.id, p.first = kGrassGoods, p.second = 5; });
    case kCmdCatchAnimal: return made<GCatchAnimalParam>(a, [](GCatchAnimalParam& p) { p.value = 1; });
    case kCmdAccouche: return made<GAccoucheParam>(a, [&](GAccoucheParam& p) { p.ownerId = a.id, p.animalId = 2; });
    case kCmdCurePet: return made<GCurePetParam>(a, friendAnimal);
    case kCmdDoEvil: return made<GDoEvilParam>(a, friendAnimal);
    case kCmdUpdateCrib: return made<GUpdateCribParam>(a);
    case kCmdProcreate: return made<GProcreateParam>(a, ownAnimals);
    case kCmdGrowUp: return made<GGrowUpParam>(a, ownAnimals);
    case kCmdAccoucheAll: return made<GAccoucheAllParam>(a, owner);
    case kCmdReapAll: return made<GReapAllParam>(a);
    case kCmdUseProps:
        return made<UsePropsParam>(a, [&](UsePropsParam& p) {
            // The use kind is looked up so that it agrees with the goods id sent beside it. If the
            // catalogue lacks the goods, 1 is sent instead of reading through a null pointer.
            const Goods* prop = findGoods(kPropsGoods);
            p.userId = a.id, p.first = 1, p.second = prop ? prop->useKind : 1, p.third = kPropsGoods;
        });
    case kCmdSteal:
        // The same trough id as in kCmdReapProduct, but on the other player's farm.
        return made<GStealProductParam>(a, [&](GStealProductParam& p) { p.friendId = a.other, p.productId = DevServer::World::kTroughId; });
    case kCmdStealAll: return made<GStealAllParam>(a, [&](GStealAllParam& p) { p.id = a.other; });
    case kCmdGetTheme: return made<GGetThemeParam>(a);
    // Needs at least one theme, and at least one part in the last one.
    case kCmdUseOrnament: return made<GUseOrnament>(a, [](GUseOrnament& p) { p.value = themes().back().parts[0].goodsId; });
    case kCmdExpLevel:
        return made<GExpLevelParam>(a, [](GExpLevelParam& p) { p.number = 1, p.version = kClientVersionNumber; });
    case kCmdAnimalTalk: return made<AnimalTalkParam>(a, [](AnimalTalkParam& p) { p.value = 1; });
    default: return std::string();
    }
}

inline std::string socialPacket(uint32_t command, const Actor& a) {
    using namespace Korrin;
    // Contacts the import and invitation requests carry; they must live
    // until the packet is made.
    static ADDR_BOOK_ENTRY contacts[2] = {{"朋友", "", "friend@example.com", "13800000000", true, false},
                                          {"hi", "", "other@example.com", "", true, false}};
    // Static for the same reason as the contacts: CAddMultiFriends is given the vector's address.
    // Being static also lets the lambda below use it without a capture.
    static const std::vector<uint64_t> strangers = {DemoCatalog::kOtherPlayerFirst, DemoCatalog::kOtherPlayerFirst + 1};
    const auto page = [](IKeyTwoValuesParam& p) { p.first = 1, p.second = 10; };
    // A generic lambda, since it is used for two classes and needs no more of them than an entries
    // member that accepts these pointers.
    const auto book = [](auto& p) { p.entries = {&contacts[0], &contacts[1]}; };
    switch (command) {
    case kCmdRankBonus: return made<GRankBonusParam>(a);
    case kCmdFetchFriendsInfo: return made<GFetchFriendsInfoParam>(a, page);
    case kCmdUpLoad: return made<GUpLoadParam>(a, [](GUpLoadParam& p) { p.text = "13800000000,friend@example.com"; });
    case kCmdMakeFriend: return made<GMakeFriendParam>(a, [](GMakeFriendParam& p) { p.id = DemoCatalog::kOtherPlayerFirst; });
    case kCmdAddMultiFriends: return made<CAddMultiFriends>(a, [](CAddMultiFriends& p) { p.ids = &strangers; });
    case kCmdGetSomeOneKnowMe: return made<GGetSomeOneKnowMeParam>(a, page);
    case kCmdGetMyWaitingAsks: return made<GGetMyWaitingAsksParam>(a, page);
    case kCmdInviteFriends: return made<GInviteFriendsParam>(a, [](GInviteFriendsParam& p) { p.text = "friend@example.com"; });
    case kCmdFetchAllInvitedFriends: return made<GFetchAllInvitedFriendsParam>(a);
    case kCmdGetRandomFriends: return made<GGetRandomFriendsParam>(a, [](GGetRandomFriendsParam& p) { p.value = 5; });
    case kCmdGetRank: return made<GGetRankParam>(a, [](GGetRankParam& p) { p.first = 1, p.second = 1; });
    case kCmdGetMyHistoryProduct: return made<GGetMyHistoryProductParam>(a);
    case kCmdGetAnimalRank: return made<GGetAnimalRankParam>(a);
    case kCmdMoreFriends: return made<CMoreFriendsParam>(a, [](CMoreFriendsParam& p) { p.key = "demo"; });
    case kCmdFriendImporting: return made<CFriendImporting4PCParam>(a, book);
    case kCmdEMailInvitation: return made<CEmailInvitationParam>(a, book);
    default: return std::string();
    }
}

inline std::string tradePacket(uint32_t command, const Actor& a) {
    using namespace Korrin;
    using namespace DemoCatalog;
    switch (command) {
    case kCmdFetchPackage: return made<GFetchPackageParam>(a);
    // The fill sets second to the goods and third to the count. The member first stays as
    // constructed, here and in kCmdPurchase.
    case kCmdSellProduct: return made<GSellProductsParam>(a, [](GSellProductsParam& p) { p.second = kEggGoods, p.third = 1; });
    case kCmdPurchase: return made<GPurchaseParam>(a, [](GPurchaseParam& p) { p.second = kGrassGoods, p.third = 2; });
    case kCmdSellAll: return made<GSellAllParam>(a);
    case kCmdBuyByRMB:
        return made<GBuyByRMBParam>(a, [&](GBuyByRMBParam& p) {
            // The payment password is enciphered under the session key, so this body goes stale
            // when the actor logs in again and must be made afresh for each request.
            p.goodsId = kPropsGoods, p.count = 1, put(p.password, cipher(a.payPassword, a.session.c_str()));
        });
    case kCmdOrderValidate: return made<OrderValidateParam>(a, [](OrderValidateParam& p) { put(p.orderId, "order1"); });
    case kCmdBuyHistory: return made<BuyHistoryParam>(a, [&](BuyHistoryParam& p) { p.userId = a.id, p.first = 1, p.second = 5; });
    case kCmdFetchStorageInfo: return made<GFetchStorageInfoParam>(a);
    case kCmdFetchProductType: return made<GFetchProductTypeParam>(a);
    case kCmdProductDetails: return made<GProductDetailsParam>(a, [](GProductDetailsParam& p) { p.value = kGoodsAnimal; });
    case kCmdIPadBuy:
        return made<GIPadBuyParam>(a, [](GIPadBuyParam& p) { p.first = kPropsGoods, p.second = 1, p.setTexts("product", "receipt"); });
    default: return std::string();
    }
}

inline std::string messagePacket(uint32_t command, const Actor& a) {
    using namespace Korrin;
    using namespace DemoCatalog;
    switch (command) {
    case kCmdPresent:
        // The gift goes from the actor to the other player, so demo and demo2 can each send to the
        // other.
        return made<GPresentParam>(a, [&](GPresentParam& p) { p.first = kGrassGoods, p.userId = a.other, p.second = 1, put(p.message, "送你"); });
    case kCmdSplitPresent: return made<GSplitPresentParam>(a, [](GSplitPresentParam& p) { p.value = kMagicBoxGoods; });
    case kCmdReceivePresent: return made<GReceivePresentParam>(a);
    case kCmdSendMsg:
        return made<GSendMsgParam>(a, [&](GSendMsgParam& p) { p.firstText = "", p.secondText = "你好", p.firstId = a.other; });
    case kCmdGetMsg: return made<GGetMsgParam>(a, [&](GGetMsgParam& p) { p.a4 = 1, p.a5 = 10, p.a1 = a.id; });
    case kCmdSetMsgReaded: return made<GSetMsgReadedParam>(a);
    case kCmdGetLogInfo: return made<GLogsParam>(a, [&](GLogsParam& p) { p.ownerId = a.id, p.count = 10; });
    case kCmdGetState: return made<GGetStateParam>(a, [&](GGetStateParam& p) { p.ownerId = a.id; });
    case kCmdGetSysNoty: return made<GGetSysNotyParam>(a, [](GGetSysNotyParam& p) { p.fourth = 10; });
    case kCmdSetSysNoty: return made<GSetSysNotyParam>(a, [](GSetSysNotyParam& p) { p.id = 1; });
    case kCmdGetUserNotify: return made<GGetUserNotifyInfoParam>(a, [&](GGetUserNotifyInfoParam& p) { p.first = a.id; });
    default: return std::string();
    }
}

// Numbers a body may name that the world knows: goods and theme ornaments,
// statues, players, lands and the farm's fixed objects, goods types, and
// the edges of a count. From the catalogue, so they follow it.
inline const std::vector<uint32_t>& knownValues() {
    // Built once, on the first call, and then shared. The fuzz target picks an entry by one input
    // byte modulo the size, so adding or moving entries changes what a saved input means, and an
    // entry past index 255 cannot be picked.
    static const std::vector<uint32_t> values = [] {
        using namespace DemoCatalog;
        // The three hexadecimal values are the largest signed 32-bit number, the sign bit alone,
        // and all bits set, which is -1 when read as signed. The fuzz target writes a picked value
        // high byte first: 1000 becomes 00 00 03 E8.
        std::vector<uint32_t> v = {0, 1, 2, 5, 10, 30, 100, 1000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu,
                                   DevServer::World::kPenId, DevServer::World::kTroughId, DevServer::World::kBirthSiteId,
                                   60003, 60004, 60005,  // the bag's codes that take a theme place's ornament off
                                   kGoodsProps, kGoodsHerbage, kGoodsAnimal, kGoodsOrnament, kGoodsLookumProduct};
        // Duplicates are kept; a value listed twice is merely picked more often.
        for (const Goods& g : goods()) v.push_back(g.goodsId);
        for (const Theme& t : themes())
            for (const ThemePart& part : t.parts) v.push_back(part.goodsId);
        for (uint32_t statue : statueTable()) v.push_back(statue);
        // Player ids are 64 bits wide, but an edit puts down four bytes, so the low 32 bits are
        // what is listed.
        for (uint64_t id : kFriendIds) v.push_back(static_cast<uint32_t>(id));
        // Of the other players the first and the last are enough to stand for the range. The -1
        // makes the end inclusive: 10 players from 500 end at 509.
        for (uint64_t id : {kPlayerId, kOtherPlayerFirst, kOtherPlayerFirst + kOtherPlayerCount - 1})
            v.push_back(static_cast<uint32_t>(id));
        // Lands count from 1 and run four past the starting ones, so an edit can also name a land
        // number beyond them. With 6 starting lands the list gets 1 to 10.
        for (uint32_t land = 1; land <= kStartLands + 4; ++land) v.push_back(land);
        return v;
    }();
    return values;
}

// The good body of `command` for `a` ("" for a command the game has no
// request for here); `keyed` leaves the session key out.
inline std::string goodBody(uint32_t command, bool keyed, const Actor& a) {
    std::string packet;
    // The first family with a packet wins and the later ones are not called. A command listed in
    // two families would use the earlier one. The five functions must keep the same signature, or
    // the braced list has no single type to deduce.
    for (auto family : {accountPacket, farmPacket, socialPacket, tradePacket, messagePacket})
        if (packet.empty()) packet = family(command, a);
    // keyed must agree with the parameter class. If it is true for a class without a session key,
    // kSessionKeySize bytes of the real body are cut off as well.
    const std::size_t skip = Korrin::kRequestHeaderSize + (keyed ? Korrin::kSessionKeySize : 0);
    // The comparison covers two cases: an unlisted command, whose empty packet would make substr
    // throw, and a request with nothing after its header and key. Both give an empty body, on
    // which a word edit of the fuzz target lands at offset 0 and so adds its bytes.
    return packet.size() > skip ? packet.substr(skip) : std::string();
}

}  // namespace ServerFuzz
