// Every request body of the parameter family, byte for byte, behind its
// header: one row per command with distinct values in every field, so a
// swapped, missing or mis-sized field shows.
#include "client/net/request_params.h"
#include "client/net/social_request_params.h"
#include "client/net/contact_request_params.h"
#include "client/contacts/addr_book_entry.h"

#include "protocol/md5.h"
#include "tests/support/reply_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Korrin;

namespace {

// The array is 33 bytes with its terminator. keyed() copies all 33 into a param, while the
// expected bodies hold the 32 characters alone.
const char kKey[] = "K0123456789abcdefghijklmnopqrstu";  // 32 characters

using TestSupport::be16;
using TestSupport::be32;
using TestSupport::be64;
using TestSupport::text;
using TestSupport::field;
// Built with an explicit length, so the terminator stays out. Nearly every keyed row's expected
// body starts with these 32 bytes.
const std::string K(kKey, 32);

// The rows hand plain functions around (captureless lambdas convert), and
// each request is owned as an IParam from the start: a std::function or a
// std::unique_ptr<T> for each of some seventy request types made this the
// slowest test to compile.
template <typename T>
std::unique_ptr<IParam> plain(void (*fill)(T&) = nullptr) {
    // The typed pointer is kept beside the owner because fill needs a T&, which the IParam pointer
    // cannot give. Ownership is taken before fill runs, so a fill that throws still frees the
    // param.
    T* p = new T;
    std::unique_ptr<IParam> owned(p);
    if (fill) fill(*p);
    return owned;
}

// The counterpart of plain() for requests that carry a session key. The key goes in before fill
// runs, so a row's lambda sets only the fields that are its own.
template <typename T>
std::unique_ptr<IParam> keyed(void (*fill)(T&) = nullptr) {
    T* p = new T;
    std::unique_ptr<IParam> owned(p);
    std::memcpy(p->sessionKey, kKey, 33);
    if (fill) fill(*p);
    return owned;
}

using MakeParam = std::unique_ptr<IParam> (*)();

// One case of the table. The param is not built until make is called, and body is what must follow
// the 20-byte header, so the header is never part of it.
struct Row {
    const char* name;
    uint32_t command;
    MakeParam make;
    std::string body;
};

// Gives the digest as hex text. finalize() has to come before hex_digest(), and the array that
// hex_digest() returns is owned here and released once its text has been copied into the result.
std::string md5Hex(const std::string& s) {
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
    md5.finalize();
    std::unique_ptr<char[]> hex(md5.hex_digest());
    return hex.get();
}

// Lives at namespace scope because the row's lambda captures nothing and the param holds only a
// pointer to the list, which must still be there when the request is serialised. The ids go out as
// the text "100,2" behind its length, 5.
const std::vector<uint64_t> kFriendIds = {100, 2};

// The table of expected layouts. The expected body is written in wire order, which for some
// commands differs from the order in which the lambda fills the fields. Values in a body that its
// lambda never sets are what serialise writes by itself.
std::vector<Row> rows() {
    return {
        {"1000 feedback", 1000,
         [] {
             return plain<GFeedbackParam>([](GFeedbackParam& p) {
                 // Copies four characters and no terminator, so the rest of the 40-byte field has
                 // to be zero from the param's construction.
                 std::memcpy(p.versionField, "1.05", 4);
                 p.contact = "c";
                 p.content = "ok";
             });
         },
         field("1.05", 40) + text("c") + text("ok")},
        {"1004 user info", 1004,
         [] { return keyed<GGetUserInfoParam>([](GGetUserInfoParam& p) { p.userId = 0x1122334455667788ull; }); },
         K + be64(0x1122334455667788ull) + be32(1) + be32(0)},
        {"1005 logout", 1005, [] { return keyed<GUserLogoutParam>(); }, K},
        {"1006 desktop login", 1006,
         [] {
             return plain<GPcUserLoginParam>([](GPcUserLoginParam& p) {
                 p.account = "acc";
                 p.password = "%25AB";
                 p.channelId = "ch1";
             });
         },
         text("acc") + text("%25AB") + text("ch1") + be16(8) + be16(4)},
        {"1007 image", 1007, [] { return keyed<GModyImageParam>([](GModyImageParam& p) { p.value = 7; }); },
         K + be32(7)},
        {"1008 login", 1008,
         [] {
             return plain<GUserLoginParam>([](GUserLoginParam& p) {
                 // The param's array has to take 22 bytes here, terminator included, but the field
                 // on the wire is 20 wide. The cut therefore happens in serialise, which keeps 19
                 // characters and a closing zero.
                 std::strcpy(p.account, "a23456789012345678901");  // 21: cut to 19
                 std::strcpy(p.loginName, "ln");
                 // Goes out as a single byte, after the two 16-bit numbers and before the first
                 // length-prefixed text.
                 p.loginFlag = 3;
                 p.userName = "un";
                 // The length in front of the text must be that of the cut text, 150 and not 200,
                 // or a reader would take the bytes of the next field for the password.
                 p.password = std::string(200, 'p');  // cut to 150
                 p.channelId = std::string(60, 'c');  // cut to 51
             });
         },
         field("a234567890123456789", 20) + field("ln", 20) + be16(2) + be16(4) + std::string(1, '\3') + text("un") +
             text(std::string(150, 'p')) + text(std::string(51, 'c'))},
        {"1009 pets", 1009, [] { return keyed<GPetsInfoParam>([](GPetsInfoParam& p) { p.id = 9; }); }, K + be64(9)},
        {"1010 check user", 1010,
         [] {
             return plain<GCheckUserParam>([](GCheckUserParam& p) {
                 std::strcpy(p.first, "one");
                 // All 20 bytes are filled, so the length has to be bounded by the field and not
                 // found by looking for a zero. The final 't' gives way to the terminator.
                 std::memcpy(p.second, "abcdefghijklmnopqrst", 20);  // no terminator: 19 go out
             });
         },
         std::string(32, '\0') + field("one", 20) + field("abcdefghijklmnopqrs", 20)},
        {"1011 farm config", 1011, [] { return keyed<GFarmConfigParam>([](GFarmConfigParam& p) { p.id = 11; }); },
         K + be64(11)},
        {"1012 reap", 1012, [] { return keyed<GReapProductParam>([](GReapProductParam& p) { p.value = 12; }); },
         K + be32(12)},
        {"1013 bucket", 1013, [] { return keyed<GFetchBucketInfoParam>([](GFetchBucketInfoParam& p) { p.id = 13; }); },
         K + be64(13)},
        {"1018 balance", 1018, [] { return keyed<GGetBalanceParam>(); }, K},
        {"1020 account login", 1020,
         [] {
             return plain<GLoginWithAccountParam>([](GLoginWithAccountParam& p) {
                 std::strcpy(p.account, "acct");
                 // Unlike the 20-byte fields of commands 1008 and 1010, this one keeps no room for
                 // a terminator: all 150 characters go out.
                 std::memset(p.password, 'x', 150);  // full width: no terminator
                 std::strcpy(p.version, "1.05");
             });
         },
         field("acct", 150) + std::string(150, 'x') + be32(8) + be32(4) + field("1.05", 20)},
        {"1021 nickname", 1021,
         [] { return keyed<GModyNickNameParam>([](GModyNickNameParam& p) { std::strcpy(p.nickname, "Nick"); }); },
         K + text("Nick")},
        {"1022 expert bonus", 1022, [] { return keyed<GRankBonusParam>(); }, K},
        {"2014 add pet", 2014,
         [] {
             return keyed<GAddPetParam>([](GAddPetParam& p) {
                 p.first = 1;
                 p.second = 2;
             });
         },
         K + be32(1) + be32(2)},
        {"2015 feed", 2015,
         [] {
             return keyed<GFeedParam>([](GFeedParam& p) {
                 p.ownerId = 5;
                 p.first = 6;
                 p.second = 7;
                 p.third = 8;
             });
         },
         K + be64(5) + be32(6) + be32(7) + be32(8)},
        {"2016 catch", 2016, [] { return keyed<GCatchAnimalParam>([](GCatchAnimalParam& p) { p.value = 16; }); },
         K + be32(16)},
        {"2017 accouche", 2017,
         [] {
             return keyed<GAccoucheParam>([](GAccoucheParam& p) {
                 p.ownerId = 17;
                 p.animalId = 71;
             });
         },
         K + be64(17) + be32(71)},
        {"2018 cure", 2018,
         [] {
             return keyed<GCurePetParam>([](GCurePetParam& p) {
                 p.ownerId = 18;
                 p.animalId = 81;
             });
         },
         K + be64(18) + be32(81)},
        {"2019 do evil", 2019,
         [] {
             return keyed<GDoEvilParam>([](GDoEvilParam& p) {
                 p.ownerId = 19;
                 p.animalId = 91;
             });
         },
         K + be64(19) + be32(91)},
        {"2021 update crib", 2021, [] { return keyed<GUpdateCribParam>(); }, K},
        {"2022 procreate", 2022,
         [] {
             return keyed<GProcreateParam>([](GProcreateParam& p) {
                 p.ownerId = 22;
                 // The ids become comma-separated decimal text with a zero byte at the end and no
                 // length in front: eight characters for "7,12,300" plus the zero make the 9 given
                 // to the expected string. An empty list, in the next row, still sends that lone
                 // zero.
                 p.ids = {7, 12, 300};
             });
         },
         K + be64(22) + std::string("7,12,300\0", 9)},
        {"2022 procreate without ids", 2022,
         [] { return keyed<GProcreateParam>([](GProcreateParam& p) { p.ownerId = 22; }); },
         K + be64(22) + std::string(1, '\0')},
        {"2023 grow up", 2023,
         [] {
             return keyed<GGrowUpParam>([](GGrowUpParam& p) {
                 p.ownerId = 23;
                 p.ids = {5, 6};
             });
         },
         K + be64(23) + std::string("5,6\0", 4)},
        {"2024 accouche all", 2024, [] { return keyed<GAccoucheAllParam>([](GAccoucheAllParam& p) { p.id = 24; }); },
         K + be64(24)},
        {"2025 reap all", 2025, [] { return keyed<GReapAllParam>(); }, K},
        {"2026 use props", 2026,
         [] {
             return keyed<UsePropsParam>([](UsePropsParam& p) {
                 p.userId = 26;
                 p.first = 1;
                 p.second = 2;
                 p.third = 3;
             });
         },
         K + be64(26) + be32(1) + be32(2) + be32(3)},
        {"2027 present", 2027,
         [] {
             return keyed<GPresentParam>([](GPresentParam& p) {
                 // The eight-byte user id sits between the two four-byte numbers on the wire, and
                 // the message fills a fixed 128 bytes whatever its length.
                 p.first = 1;
                 p.userId = 27;
                 p.second = 2;
                 std::strcpy(p.message, "hi");
             });
         },
         K + be32(1) + be64(27) + be32(2) + field("hi", 128)},
        {"2028 split present", 2028, [] { return keyed<GSplitPresentParam>([](GSplitPresentParam& p) { p.value = 28; }); },
         K + be32(28)},
        {"2029 receive present", 2029, [] { return keyed<GReceivePresentParam>(); }, K},
        {"3001 package", 3001, [] { return keyed<GFetchPackageParam>(); }, K},
        {"4001 sell", 4001,
         [] {
             return keyed<GSellProductsParam>([](GSellProductsParam& p) {
                 // The wire order is second, third, first, so the values 1, 2, 3 must come out as
                 // 2, 3, 1.
                 p.first = 1;
                 p.second = 2;
                 p.third = 3;
             });
         },
         K + be32(2) + be32(3) + be32(1)},
        {"4002 purchase", 4002,
         [] {
             return keyed<GPurchaseParam>([](GPurchaseParam& p) {
                 // This value is not sent: the body holds only second, third and fourth. Setting
                 // it to 1 makes it show if it ever slips into the packet.
                 p.first = 1;
                 p.second = 2;
                 p.third = 3;
                 p.fourth = 4;
             });
         },
         K + be32(2) + be32(3) + be32(4)},
        {"4003 sell all", 4003, [] { return keyed<GSellAllParam>(); }, K},
        {"4004 buy without password", 4004,
         [] {
             return keyed<GBuyByRMBParam>([](GBuyByRMBParam& p) {
                 // Only the goods and the count are set. The 150-byte field behind them is still
                 // sent, filled with zeros, so the packet has the same size either way.
                 p.goodsId = 40;
                 p.count = 4;
             });
         },
         K + be32(40) + be32(4) + std::string(150, '\0')},
        {"4005 order", 4005,
         [] {
             return keyed<OrderValidateParam>(
                 [](OrderValidateParam& p) { std::memcpy(p.orderId, "ORDER-0123456789-0123456789-ABCD", 32); });
         },
         K + "ORDER-0123456789-0123456789-ABCD"},
        {"4006 buy history", 4006,
         [] {
             return keyed<BuyHistoryParam>([](BuyHistoryParam& p) {
                 p.userId = 46;
                 p.first = 1;
                 p.second = 2;
             });
         },
         K + be64(46) + be32(1) + be32(2)},
        {"5001 friends", 5001,
         [] {
             return keyed<GFetchFriendsInfoParam>([](GFetchFriendsInfoParam& p) {
                 p.first = 1;
                 p.second = 6;
             });
         },
         K + be32(1) + be32(6)},
        {"5003 steal", 5003,
         [] {
             return keyed<GStealProductParam>([](GStealProductParam& p) {
                 p.friendId = 53;
                 p.productId = 35;
             });
         },
         K + be64(53) + be32(35)},
        {"5004 upload", 5004, [] { return keyed<GUpLoadParam>([](GUpLoadParam& p) { p.text = "a,b;c"; }); },
         K + "a,b;c"},
        {"5007 send message", 5007,
         [] {
             return keyed<GSendMsgParam>([](GSendMsgParam& p) {
                 p.firstText = "hello";
                 // An empty text is not left out: its four-byte length of 0 is sent, which keeps
                 // the ids behind it in their place.
                 p.secondText = "";
                 p.firstId = 1;
                 p.secondId = 2;
             });
         },
         K + text("hello") + text("") + be64(1) + be64(2) + be32(0)},
        {"5008 make friend", 5008, [] { return keyed<GMakeFriendParam>([](GMakeFriendParam& p) { p.id = 58; }); },
         K + be64(58)},
        {"5009 add friends", 5009,
         [] { return keyed<CAddMultiFriends>([](CAddMultiFriends& p) { p.ids = &kFriendIds; }); },
         K + be32(5) + "100,2"},
        {"5010 messages", 5010,
         [] {
             // The body carries the values in the order 2, 3, 4, 5, 1, 1. The 3 and the last 1 are
             // eight bytes wide, the others four.
             return keyed<GGetMsgParam>([](GGetMsgParam& p) {
                 p.a1 = 1;
                 p.a2 = 2;
                 p.a3 = 3;
                 p.a4 = 4;
                 p.a5 = 5;
             });
         },
         K + be32(2) + be64(3) + be32(4) + be32(5) + be32(1) + be64(1)},
        {"5012 messages read", 5012, [] { return keyed<GSetMsgReadedParam>([](GSetMsgReadedParam& p) { p.text = "1,2"; }); },
         K + "1,2"},
        {"5014 steal all", 5014, [] { return keyed<GStealAllParam>([](GStealAllParam& p) { p.id = 514; }); },
         K + be64(514)},
        {"5015 logs", 5015,
         [] {
             return keyed<GLogsParam>([](GLogsParam& p) {
                 p.ownerId = 15;
                 p.first = 31;
                 // The source has 23 characters. The limit of 19 keeps the text up to the seconds
                 // and drops " 678", which leaves one byte of the 20-byte field for the
                 // terminator.
                 copyTextField(p.time, sizeof p.time, "2026-01-02 03:04:05 678", 19);
                 p.count = 48;
             });
         },
         K + be64(15) + be32(31) + field("2026-01-02 03:04:05", 20) + be32(48)},
        {"5016 farm state", 5016,
         [] {
             return keyed<GGetStateParam>([](GGetStateParam& p) {
                 p.ownerId = 16;
                 // The same text with a limit of 29 passes whole, " 678" included, because this
                 // command's field is 30 bytes wide.
                 copyTextField(p.time, sizeof p.time, "2026-01-02 03:04:05 678", 29);
             });
         },
         K + be64(16) + field("2026-01-02 03:04:05 678", 30)},
        {"5017 know me", 5017,
         [] {
             return keyed<GGetSomeOneKnowMeParam>([](GGetSomeOneKnowMeParam& p) {
                 p.first = 2;
                 p.second = 6;
             });
         },
         K + be32(2) + be32(6)},
        {"5018 invite", 5018, [] { return keyed<GInviteFriendsParam>([](GInviteFriendsParam& p) { p.text = "x@y"; }); },
         K + "x@y"},
        {"5019 invited", 5019, [] { return keyed<GFetchAllInvitedFriendsParam>(); }, K},
        {"5020 random friends", 5020,
         [] { return keyed<GGetRandomFriendsParam>([](GGetRandomFriendsParam& p) { p.value = 20; }); }, K + be32(20)},
        {"5021 ranking", 5021,
         [] {
             return keyed<GGetRankParam>([](GGetRankParam& p) {
                 // Sent in reverse: second (9) goes before first (3). Command 5017 above has the
                 // same two field names but sends them in their own order.
                 p.first = 3;
                 p.second = 9;
             });
         },
         K + be32(9) + be32(3)},
        {"5023 history product", 5023, [] { return keyed<GGetMyHistoryProductParam>(); }, K},
        {"5024 animal ranking", 5024, [] { return keyed<GGetAnimalRankParam>(); }, K},
        {"6001 storage", 6001, [] { return keyed<GFetchStorageInfoParam>(); }, K},
        {"6002 product types", 6002, [] { return keyed<GFetchProductTypeParam>(); }, K},
        {"6003 product details", 6003,
         [] { return keyed<GProductDetailsParam>([](GProductDetailsParam& p) { p.value = 51; }); }, K + be32(51)},
        {"6004 themes", 6004, [] { return keyed<GGetThemeParam>(); }, K},
        {"6006 ornament", 6006, [] { return keyed<GUseOrnament>([](GUseOrnament& p) { p.value = 66; }); }, K + be32(66)},
        {"7001 experience table", 7001,
         [] {
             return keyed<GExpLevelParam>([](GExpLevelParam& p) {
                 p.number = 53;
                 // The float goes out with its lowest byte first: 1.05f is 0x3F866666, so the
                 // bytes are 66 66 86 3F, unlike the be32 number in front of it.
                 p.version = 1.05f;
             });
         },
         K + be32(53) + std::string("\x66\x66\x86\x3F", 4)},
        {"7002 system notices", 7002,
         [] {
             return keyed<GGetSysNotyParam>([](GGetSysNotyParam& p) {
                 // The four fields go out in order, with only the notice id eight bytes wide. The
                 // 1 that ends the body is not set here; serialise adds it.
                 p.first = 0;
                 p.noticeId = 72;
                 p.third = 1;
                 p.fourth = 48;
             });
         },
         K + be32(0) + be64(72) + be32(1) + be32(48) + be32(1)},
        {"7003 notice read", 7003, [] { return keyed<GSetSysNotyParam>([](GSetSysNotyParam& p) { p.id = 73; }); },
         K + be64(73)},
        {"7004 search by key", 7004,
         [] {
             return keyed<CMoreFriendsParam>([](CMoreFriendsParam& p) {
                 // The kind is sent as a 16-bit number, 1 for this one, and the key follows with
                 // its length in front.
                 p.kind = CMoreFriendsParam::BY_KEY;
                 p.key = "bob";
             });
         },
         K + be16(1) + text("bob")},
        {"7004 potential friends ignore the key", 7004,
         [] {
             return keyed<CMoreFriendsParam>([](CMoreFriendsParam& p) {
                 p.kind = CMoreFriendsParam::POTENTIAL_FIRST;
                 // For this kind the key must not reach the wire. An empty text, a length of 0,
                 // takes its place, so the layout stays the same for both kinds.
                 p.key = "ignored";
             });
         },
         K + be16(2) + be32(0)},
        {"7009 user notices", 7009,
         [] {
             return keyed<GGetUserNotifyInfoParam>([](GGetUserNotifyInfoParam& p) {
                 p.first = 79;
                 p.second = 97;
             });
         },
         K + be64(79) + be64(97)},
        {"7010 check account", 7010, [] { return keyed<GCheckAccountParam>(); }, K},
        {"7011 random name", 7011, [] { return plain<GGetRandomUserNameParam>(); }, ""},
        {"7012 bind account", 7012,
         [] {
             return keyed<GBindAccountParam>([](GBindAccountParam& p) {
                 std::strcpy(p.account, "me");
                 std::strcpy(p.password, "%25C3");
             });
         },
         K + field("me", 150) + field("%25C3", 150)},
        {"7013 check password", 7013,
         [] {
             return keyed<GCheckPasswordParam>([](GCheckPasswordParam& p) {
                 std::strcpy(p.account, "me");
                 std::strcpy(p.password, "pw");
                 // Goes out eight bytes wide behind the two 150-byte fields.
                 p.value = 713;
             });
         },
         K + field("me", 150) + field("pw", 150) + be64(713)},
        {"7015 match files", 7015, [] { return plain<GMatchFilesParam>(); }, be32(8)},
        {"7016 register", 7016,
         [] {
             return plain<GRegisterAccountParam>([](GRegisterAccountParam& p) {
                 std::strcpy(p.account, "new");
                 std::strcpy(p.password, "cipher");
             });
         },
         field("new", 150) + field("cipher", 150)},
        {"7017 animal talk", 7017, [] { return keyed<AnimalTalkParam>([](AnimalTalkParam& p) { p.value = 1; }); },
         K + be32(1)},
        {"7018 register search", 7018, [] { return keyed<GRegisterInfoSearchParam>(); }, K},
        {"7019 in-app purchase", 7019,
         [] {
             return keyed<GIPadBuyParam>([](GIPadBuyParam& p) {
                 // Stored unsigned, so the wire shows 0xFFFFFFFB, yet the text under the digest
                 // has it as "-5". The value is there to tell signed from unsigned formatting.
                 p.first = uint32_t(-5);
                 p.second = 9;
                 // The first text is cut to the 25 bytes of its field, with no terminator, and the
                 // digest is taken over the cut text. The numbers join without a separator, so -5
                 // and 9 open the digested text as "-59". The digest ends the body as 32 hex
                 // characters.
                 p.setTexts("receipt-text-longer-than-twenty-five", "product-id");
             });
         },
         K + be32(uint32_t(-5)) + be32(9) + field("receipt-text-longer-than-", 25) + field("product-id", 32) +
             md5Hex("-59receipt-text-longer-than-product-id4b9e27d1a06c4f35b8e2d7c90a1f6e43")},
    };
}

}  // namespace

TEST(RequestParams, EveryBodyIsLaidOutByteForByte) {
    for (const Row& row : rows()) {
        // Adds the row's name to any failure below, which would otherwise only show bytes.
        SCOPED_TRACE(row.name);
        std::unique_ptr<IParam> param = row.make();
        unsigned char* packet = nullptr;
        unsigned int length = 0;
        // A refused row ends the whole test here, while the EXPECT lines further down let the
        // remaining rows run.
        ASSERT_TRUE(param->serialise(&packet, &length));
        // Copied with its length, since packets contain zero bytes, and before any further check,
        // so that an assertion that leaves early cannot leak the packet.
        const std::string bytes(reinterpret_cast<char*>(packet), length);
        // The packet belongs to the caller once serialise succeeds and is released with free, not
        // delete.
        std::free(packet);
        // substr(20) below throws on anything shorter, which would hide the real failure.
        ASSERT_GE(bytes.size(), 20u);
        // The explicit length matters: read as a plain C string, this literal would stop after
        // "FM".
        EXPECT_EQ(bytes.substr(0, 4), std::string("FM\0\5", 4));
        EXPECT_EQ(bytes.substr(4, 4), be32(row.command));
        EXPECT_EQ(bytes.substr(8, 4), be32(0));
        // The length in the header counts the body alone. For the logout command it is 32, though
        // the packet is 52 bytes long.
        EXPECT_EQ(bytes.substr(12, 4), be32(uint32_t(row.body.size())));
        EXPECT_EQ(bytes.substr(20), row.body);
        // serialise also leaves the header in the param, and the two copies must agree. This is
        // the check that takes in bytes 16 to 19, for which no fixed value is given above.
        EXPECT_EQ(std::memcmp(param->header, bytes.data(), 20), 0);
    }
}

TEST(RequestParams, PacketSizesOfTheFixedFieldCommands) {
    const struct {
        MakeParam make;
        // The whole packet, header included. Login, for example, is 20 + 20 + 20 + 2 + 2 + 1 + 3 *
        // 4 = 77: the header, two fixed fields, two 16-bit numbers, the flag and three empty texts
        // with a four-byte length each.
        unsigned int size;
    } cases[] = {
        {[] { return keyed<GUserLogoutParam>(); }, 52},
        {[] { return plain<GGetRandomUserNameParam>(); }, 20},
        {[] { return plain<GMatchFilesParam>(); }, 24},
        {[] { return plain<GUserLoginParam>(); }, 77},
        {[] { return keyed<CMoreFriendsParam>([](CMoreFriendsParam& p) { p.kind = 2; p.key = "k"; }); }, 58},
        {[] { return keyed<GCheckPasswordParam>(); }, 360},
        {[] { return keyed<GBindAccountParam>(); }, 352},
        {[] { return plain<GRegisterAccountParam>(); }, 320},
    };
    for (const auto& c : cases) {
        unsigned char* packet = nullptr;
        unsigned int length = 0;
        // The param is a temporary that is gone after this statement. The packet outlives it,
        // being an allocation of its own.
        ASSERT_TRUE(c.make()->serialise(&packet, &length));
        std::free(packet);
        EXPECT_EQ(length, c.size);
    }
}

TEST(RequestParams, ATextFieldCopiedFromItselfKeepsItsText) {
    // Onto itself, as a request sent again with the texts kept from the
    // last one, and from a later part of itself.
    char field[8];
    copyTextField(field, sizeof field, "player", sizeof field - 1);
    // Source and destination are the same address, so a copy that cleared the field first would
    // find nothing left to copy.
    copyTextField(field, sizeof field, field, sizeof field - 1);
    // Compares all eight bytes, so the zeros behind the text are checked as well as the text.
    EXPECT_EQ(std::string(field, sizeof field), std::string("player\0\0", 8));
    // The source "ayer" overlaps the destination. Three characters move to the front, and the old
    // "yer" behind them has to be cleared to zeros.
    copyTextField(field, sizeof field, field + 2, 3);
    EXPECT_EQ(std::string(field, sizeof field), std::string("aye\0\0\0\0\0", 8));
}

TEST(RequestParams, RefusalsAllocateNothing) {
    unsigned int length = 0;
    unsigned char* packet = nullptr;
    GUserLogoutParam logout;
    EXPECT_FALSE(logout.serialise(nullptr, &length));
    EXPECT_FALSE(logout.serialise(&packet, nullptr));
    // Two ways of having no ids: first no list is set at all, then a list that is empty. Both must
    // be refused.
    CAddMultiFriends none;
    EXPECT_FALSE(none.serialise(&packet, &length));
    const std::vector<uint64_t> empty;
    none.ids = &empty;
    EXPECT_FALSE(none.serialise(&packet, &length));
    // One check covers the refusals above that were handed this pointer: none of them may have
    // stored a packet in it.
    EXPECT_EQ(packet, nullptr);
}


namespace {

// Returns an entry the caller owns. The tests keep it in a unique_ptr and give the params plain
// pointers, and one entry may serve two params, so the params must not delete it.
ADDR_BOOK_ENTRY* contact(const std::string& name, const std::string& other, const std::string& email,
                         const std::string& phone, bool invited = false) {
    auto* entry = new ADDR_BOOK_ENTRY;
    entry->name = name;
    entry->otherKey = other;
    entry->email = email;
    entry->phone = phone;
    entry->invited = invited;
    return entry;
}

// Serialises and strips the 20-byte header. A refusal comes back as the word "refused", which
// cannot be mistaken for a keyed body, since those begin with the key's 'K'.
std::string bodyOf(IParam& param) {
    unsigned char* packet = nullptr;
    unsigned int length = 0;
    if (!param.serialise(&packet, &length)) return "refused";
    const std::string body(reinterpret_cast<char*>(packet) + 20, length - 20);
    std::free(packet);
    return body;
}

}  // namespace

TEST(RequestParams, ContactRecordsCarryThePresentFieldsInUtf8) {
    std::vector<std::unique_ptr<ADDR_BOOK_ENTRY>> owned;
    // Each record opens with a byte that tells which fields follow: 1 for the other key, 2 for the
    // email, 4 for the phone. This contact has email and phone, so 6. Its name is not sent.
    owned.emplace_back(contact("n", "", "a@b", "123"));
    owned.emplace_back(contact("only phone", "", "", "555"));
    // A name alone yields no record, so the five contacts give a count of 4.
    owned.emplace_back(contact("nothing", "", "", ""));
    // The two GBK bytes become three in UTF-8, and the length in front of the text counts the
    // converted bytes.
    owned.emplace_back(contact("", "\xC4\xE3", "", ""));  // GBK for U+4F60
    // Only the oversized field is dropped, not the contact: its record has the phone bit alone, 4,
    // and the phone "9".
    owned.emplace_back(contact("", std::string(300, 'x'), "", "9"));  // too long for a record field
    CFriendImporting4PCParam param;
    std::memcpy(param.sessionKey, kKey, 33);
    for (auto& e : owned) param.entries.push_back(e.get());
    EXPECT_EQ(bodyOf(param), K + be32(4) + "\x06" + be16(3) + "a@b" + be16(3) + "123" + "\x04" + be16(3) + "555" +
                                 "\x01" + be16(3) + "\xE4\xBD\xA0" + "\x04" + be16(1) + "9");

    // A list whose contacts yield no record is still sent, with a count of 0. Only a list without
    // entries is refused, as the last case shows.
    CFriendImporting4PCParam empties;
    std::memcpy(empties.sessionKey, kKey, 33);
    empties.entries.push_back(owned[2].get());
    EXPECT_EQ(bodyOf(empties), K + be32(0));
    CFriendImporting4PCParam none;
    EXPECT_EQ(bodyOf(none), "refused");
}

TEST(RequestParams, InvitationRecordsNameAndEmailOfUninvitedContacts) {
    std::vector<std::unique_ptr<ADDR_BOOK_ENTRY>> owned;
    // With no name in the contact, the record carries "hi" in its place.
    owned.emplace_back(contact("", "", "x@y", ""));
    owned.emplace_back(contact("\xC4\xE3", "", "z@w", ""));
    // Left out because it is already invited, as is the next contact for want of an email, so the
    // count is 2.
    owned.emplace_back(contact("done", "", "d@d", "", true));
    owned.emplace_back(contact("no mail", "", "", "1"));
    CEmailInvitationParam param;
    std::memcpy(param.sessionKey, kKey, 33);
    for (auto& e : owned) param.entries.push_back(e.get());
    // These records have no leading flag byte: each is the name and then the email, both with a
    // 16-bit length in front.
    EXPECT_EQ(bodyOf(param), K + be32(2) + be16(2) + "hi" + be16(3) + "x@y" + be16(3) + "\xE4\xBD\xA0" + be16(3) + "z@w");

    CEmailInvitationParam nobody;
    // Both contacts are filtered out, and here that means a refusal, where the contact import
    // above sends a count of 0.
    nobody.entries = {owned[2].get(), owned[3].get()};
    EXPECT_EQ(bodyOf(nobody), "refused");
    CEmailInvitationParam none;
    EXPECT_EQ(bodyOf(none), "refused");
}

// The requests, the updater and the package name one version: the package's
// is read from the same line the program is built with.
TEST(ClientVersion, ThePackageAndTheRequestsNameOneVersion) {
    EXPECT_EQ(clientVersionText(), ZORVO_PACKAGE_VERSION);
}
