// Every request builder of the protocol client against the loopback game
// server: one row per builder with the bytes the server must see, whether it
// needs the session, its throttle and whether the reply handler gets the
// parameter. Generic checks run over the whole table (byte-exact bodies on
// the synchronous and queued roads, session refusals, throttle windows and
// their log lines); the builders with rules of their own follow.
#include "client/net/farm_protocol.h"

#include "client/net/farm_result.h"
#include "client/net/net_to_game_interface.h"
#include "protocol/password_cipher.h"
#include "client/contacts/addr_book_entry.h"
#include "protocol/commands.h"

#include "tests/support/capture_stdout.h"
#include "tests/support/game_test_server.h"
#include "tests/support/reply_writer.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace Korrin;
using TestSupport::CaptureStdout;
using TestSupport::GameRequest;
using TestSupport::GameTestServer;
using TestSupport::ReplyScript;

namespace {

// Exactly 32 characters, because the key goes on the wire as a 32-byte block with no terminator; K
// is built with an explicit length for that reason.
const char kKey[] = "K0123456789abcdefghijklmnopqrstu";  // 32 characters
const std::string K(kKey, 32);
const std::string kNoKey(32, '\0');

using TestSupport::be16;
using TestSupport::be32;
using TestSupport::be64;
using TestSupport::text;
using TestSupport::field;
// Gives the expected cipher text for a password field. EncryptPwd hands back a C buffer which is
// released with free, so the text is copied out first; a null result becomes an empty string.
std::string cipher(const char* password, const char* keyText) {
    char* c = EncryptPwd(password, keyText);
    std::string out = c ? c : "";
    std::free(c);
    return out;
}

// Which commands reached a result's handle, and with or without a parameter.
struct HandleLog {
    // Guards calls, since replies to queued requests are handled on the client's worker while the
    // test thread polls size and take.
    std::mutex lock;
    // One pair per handled reply, in order of handling: the command, and whether handle got a
    // non-null parameter.
    std::vector<std::pair<uint32_t, bool>> calls;
    void add(uint32_t command, bool withParam) {
        std::lock_guard<std::mutex> guard(lock);
        calls.emplace_back(command, withParam);
    }
    std::size_t size() {
        std::lock_guard<std::mutex> guard(lock);
        return calls.size();
    }
    // Copies and clears under a single lock, so a reply handled meanwhile lands either in this
    // batch or in the next one and is never lost. Tests also call it just to empty the log.
    std::vector<std::pair<uint32_t, bool>> take() {
        std::lock_guard<std::mutex> guard(lock);
        auto out = calls;
        calls.clear();
        return out;
    }
};
// Global because a factory takes no arguments, so a result object cannot be given a log of its
// own. What one test records stays until somebody calls take, hence the reset in SetUp.
HandleLog gHandles;

// Stands for the real result classes: decodes the head and records handle.
template <uint32_t Command>
class RecordingResult : public IFarmResult {
public:
    // Parses only the reply head and ignores whatever follows it, so no command needs a real reply
    // body here. The outcome is kept in success as well as returned.
    bool decode(const uint8_t* data, uint32_t length) override {
        uint32_t used = 0;
        success = parseHead(data, length, &used);
        return success;
    }
    // Records the template's command, not one read from the reply, so a log entry shows which
    // registered class the client picked. The parameter is only compared with null and is neither
    // kept nor freed.
    void handle(IParam* param) override { gHandles.add(Command, param != nullptr); }
};

// Each command gives a separate function without arguments, which is the shape registerResultClass
// needs; the caller receives a newly allocated object.
template <uint32_t Command>
IFarmResult* makeRecording() {
    return new RecordingResult<Command>;
}

// Builds the reply from the request it answers, so one function serves the whole table. The
// payload is empty because RecordingResult looks no further than the head.
ReplyScript okReply(const GameRequest& r) {
    return ReplyScript{{GameTestServer::contentLengthReply(GameTestServer::replyBody(r, 10000, ""))}, 0, false, 0};
}

// A plain function (the rows' lambdas capture nothing): a std::function for
// each of some ninety rows made this one of the slowest tests to compile.
using Call = bool (*)(GFarmProtocol&, bool sync);

struct Row {
    // Used to label failures, so it tells apart the rows that share a command, such as the two for
    // 4004 and the two for 7004.
    const char* name;
    // Not unique in the table: do not use it as a row key. The result class is registered per
    // command, so rows with the same command share one.
    uint32_t command;
    bool session;      // refused without a session
    // The window is half open: a repeat is refused at interval - 1 ms after the accepted call and
    // accepted at exactly interval ms.
    int interval;      // throttle window in ms (0: none)
    bool logged;       // a throttle refusal is logged
    // Compared with the flag HandleLog recorded, and expected to be the same on the synchronous
    // and the queued road.
    bool handsParam;   // the reply handler gets the parameter
    // When this is set, call ignores its sync flag, so a test has to wait for the server or the
    // handler before it counts anything.
    bool alwaysQueued; // no sync argument: always through the worker
    // Returns whether the builder accepted the request, not what the server answered. It is a
    // captureless lambda, so its arguments must be literals, locals or globals.
    Call call;
    std::string body;
};

// Returns a raw pointer that the caller must delete; Contacts does so in its destructor.
ADDR_BOOK_ENTRY* entry(const char* name, const char* other, const char* email, const char* phone) {
    auto* e = new ADDR_BOOK_ENTRY;
    e->name = name;
    e->otherKey = other;
    e->email = email;
    e->phone = phone;
    return e;
}

struct Contacts {
    // The second entry has no name and no phone, which exercises the gaps: the import leaves the
    // phone out of its record, and the invitation sends "hi" where the name would be.
    std::vector<ADDR_BOOK_ENTRY*> list{entry("Ann", "", "ann@x.cn", "13800000001"), entry("", "", "b@y.cn", "")};
    // The struct owns its entries and the builders only borrow them: the same list is passed in
    // test after test, so a builder must not delete or change an entry.
    ~Contacts() {
        for (auto* e : list) delete e;
    }
};
// At namespace scope because the row lambdas capture nothing. Tests that need altered entries make
// a Contacts of their own.
Contacts gContacts;
// Sent as decimal text behind its length: 100 and 2 become "100,2", so the body carries the number
// 5 and then those five characters, with no terminator.
const std::vector<uint64_t> gFriendIds{100, 2};

// Builds the rows afresh on each call, in one fixed order. The queued and the sessionless tests
// compare arrivals with that order, so a row may be added anywhere but the tests must not sort
// them.
std::vector<Row> builderTable() {
    char pay[] = "pay123";
    // A 150-byte field keeps its last byte for the terminating zero, so at most 149 cipher
    // characters fit; substr leaves a shorter text as it is. The same rule makes checkUser's
    // second text stop after 19 characters in its 20-byte field.
    const std::string payCipher = cipher(pay, kKey).substr(0, 149);
    // Arguments within a row mostly differ so that a swapped field shows up, as the wire order is
    // not always the argument order. present(21, 22, 88, ...) sends 21, 88, 22; sellProduct(31,
    // 32, 33) sends 32, 33, 31; purchase(41, 42, 43, 44) sends only 42, 43, 44.
    return {
        // True once sent, as every row: whether the world took it is the
        // reply's to say, and these replies are stand-ins.
        {"feedback", 1000, false, 0, false, true, false,
         [](GFarmProtocol& p, bool) {
             // This builder reports through an outcome object, so the row turns its kind into the
             // bool the table expects. It has no sync argument and runs on the calling thread in
             // either case.
             FeedbackOutcome outcome;
             p.feedback("content", "me@x.cn", &outcome);
             return outcome.kind != FeedbackOutcome::NotSent;
         },
         field("1.05", 40) + text("me@x.cn") + text("content")},
        {"getUserInfo", 1004, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getUserInfo(0x0102030405060708ull, true, s); },
         K + be64(0x0102030405060708ull) + be32(1) + be32(0)},
        {"userLogout", 1005, true, 0, false, false, false, [](GFarmProtocol& p, bool s) { return p.userLogout(s); },
         K},
        {"modifyImage", 1007, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.modifyImage(17, s); }, K + be32(17)},
        {"getPetsInfo", 1009, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.getPetsInfo(77, s); }, K + be64(77)},
        {"checkUser", 1010, false, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.checkUser("first", "a-second-text-longer-than-19", s); },
         kNoKey + field("first", 20) + field("a-second-text-longe", 20)},
        {"getMeadowConfig", 1011, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.getMeadowConfig(78, s); }, K + be64(78)},
        {"reapProduct", 1012, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.reapProduct(9, s); }, K + be32(9)},
        {"getBucketInfo", 1013, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.getBucketInfo(79, s); }, K + be64(79)},
        {"getBalance", 1018, true, 0, false, true, false, [](GFarmProtocol& p, bool s) { return p.getBalance(s); },
         K},
        {"LoginWithAccount", 1020, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.LoginWithAccount("acct", "pw", s); },
         field("acct", 150) + field(cipher("pw", kLoginKeyText), 150) + be32(8) + be32(4) + field("1.05", 20)},
        {"modifyNickName", 1021, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.modifyNickName("Ann", s); }, K + text("Ann")},
        {"getExpertBonus", 1022, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getExpertBonus(s); }, K},
        {"addPet", 2014, true, 800, false, true, false, [](GFarmProtocol& p, bool s) { return p.addPet(3, 4, s); },
         K + be32(3) + be32(4)},
        {"feed", 2015, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.feed(80, 5, 6, 7, s); }, K + be64(80) + be32(5) + be32(6) + be32(7)},
        {"catchAnimal", 2016, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.catchAnimal(11, s); }, K + be32(11)},
        {"accouche", 2017, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.accouche(81, 12, s); }, K + be64(81) + be32(12)},
        {"curePet", 2018, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.curePet(82, 13, s); }, K + be64(82) + be32(13)},
        {"doEvail", 2019, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.doEvail(83, 14, s); }, K + be64(83) + be32(14)},
        {"updateCrib", 2021, true, 800, false, false, false, [](GFarmProtocol& p, bool s) { return p.updateCrib(s); },
         K},
        {"procreate", 2022, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) {
             // Three ids of different lengths check the joining: they travel as "7,12,300" with a
             // closing zero byte, nine bytes in all, and without a length in front.
             std::list<unsigned int> ids{7, 12, 300};
             return p.procreate(84, ids, s);
         },
         K + be64(84) + std::string("7,12,300") + '\0'},
        {"growUp", 2023, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.growUp(85, {5, 6}, s); }, K + be64(85) + std::string("5,6") + '\0'},
        {"accoucheAll", 2024, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.accoucheAll(86, s); }, K + be64(86)},
        {"reapAll", 2025, true, 800, false, false, false, [](GFarmProtocol& p, bool s) { return p.reapAll(s); }, K},
        {"useProps", 2026, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.useProps(87, 1, -2, 3, s); },
         K + be64(87) + be32(1) + be32(0xFFFFFFFEu) + be32(3)},
        {"present", 2027, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.present(21, 22, 88, "hello", s); },
         K + be32(21) + be64(88) + be32(22) + field("hello", 128)},
        {"splitpresent", 2028, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.splitpresent(23, s); }, K + be32(23)},
        {"SetPresentReceived", 2029, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.SetPresentReceived(s); }, K},
        {"getPackageInfo", 3001, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.getPackageInfo(s); }, K},
        {"sellProduct", 4001, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.sellProduct(31, 32, 33, s); }, K + be32(32) + be32(33) + be32(31)},
        {"purchase", 4002, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.purchase(41, 42, 43, 44, s); }, K + be32(42) + be32(43) + be32(44)},
        {"sellAllProduct", 4003, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.sellAllProduct(s); }, K},
        {"buyProduct", 4004, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) {
             // A fresh writable array for each call, so nothing a call does to the buffer can leak
             // into the next one.
             char pw[] = "pay123";
             return p.buyProduct(51, 52, pw, s);
         },
         K + be32(51) + be32(52) + field(payCipher, 150)},
        {"buyProductNoPassword", 4004, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) {
             char pw[] = "";
             return p.buyProduct(53, 54, pw, s);
         },
         K + be32(53) + be32(54) + std::string(150, '\0')},
        {"validateOrder", 4005, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.validateOrder("order-0123456789-0123456789-0123456789", s); },
         K + field("order-0123456789-0123456789-0123456789", 32)},
        {"showBuyHistory", 4006, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.showBuyHistory(89, 2, 10, s); }, K + be64(89) + be32(2) + be32(10)},
        {"getFriendsInfo", 5001, true, 300, true, false, false,
         [](GFarmProtocol& p, bool s) { return p.getFriendsInfo(2, 6, s); }, K + be32(2) + be32(6)},
        {"stealProduct", 5003, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.stealProduct(0x1122334455667788ull, 42, s); },
         K + be64(0x1122334455667788ull) + be32(42)},
        {"upLoadContacts", 5004, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.upLoadContacts("a,b;c", s); }, K + "a,b;c"},
        {"sendMsg", 5007, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.sendMsg(90, "one", "two", 91, s); },
         K + text("one") + text("two") + be64(90) + be64(91) + be32(0)},
        {"makeFriends", 5008, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.makeFriends(92, s, 3); }, K + be64(92)},
        {"addMultiFriends", 5009, true, 800, false, false, true,
         [](GFarmProtocol& p, bool) { return p.addMultiFriends(gFriendIds); }, K + be32(5) + "100,2"},
        {"getMsg", 5010, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getMsg(93, 94, 95, 96, 97, s, true, false, true); },
         K + be32(94) + be64(95) + be32(96) + be32(97) + be32(1) + be64(93)},
        {"setMsgReaded", 5012, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.setMsgReaded("1,2,3", s); }, K + "1,2,3"},
        {"stealAll", 5014, true, 800, false, false, false, [](GFarmProtocol& p, bool s) { return p.stealAll(98, s); },
         K + be64(98)},
        {"getLogInfo", 5015, true, 800, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getLogInfo(99, 31, "2024-01-02 03:04:05 678", 48, s, true); },
         K + be64(99) + be32(31) + field("2024-01-02 03:04:05", 20) + be32(48)},
        {"getFarmState", 5016, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getFarmState(100, "2024-01-02 03:04:05 678", s, true); },
         K + be64(100) + field("2024-01-02 03:04:05 678", 30)},
        {"getSomeOneKnowMe", 5017, true, 300, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.getSomeOneKnowMe(3, 6, s); }, K + be32(3) + be32(6)},
        {"inviteFriends", 5018, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.inviteFriends("13800000001", s); }, K + "13800000001"},
        {"fetchAllInvitedFriends", 5019, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.fetchAllInvitedFriends(s); }, K},
        {"GetRandomFriends", 5020, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.GetRandomFriends(8, s); }, K + be32(8)},
        {"getFriendsSortInfo", 5021, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getFriendsSortInfo(3, 9, s); }, K + be32(9) + be32(3)},
        {"getMyHistoryProduct", 5023, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getMyHistoryProduct(s); }, K},
        {"getAnimalRank", 5024, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getAnimalRank(s); }, K},
        {"getStorageInfo", 6001, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.getStorageInfo(s); }, K},
        {"fetchProductType", 6002, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.fetchProductType(s); }, K},
        {"fetchProductDetails", 6003, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.fetchProductDetails(50, s); }, K + be32(50)},
        {"getThemeInfo", 6004, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getThemeInfo(s); }, K},
        {"useOrnament", 6006, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.useOrnament(61, s); }, K + be32(61)},
        {"getExpLevel", 7001, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getExpLevel(s); }, K + be32(53) + std::string("\x66\x66\x86\x3F")},
        {"getSysNotyInfo", 7002, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getSysNotyInfo(71, 0xA1A2A3A4A5A6A7A8ull, 72, 73, s, true); },
         K + be32(71) + be64(0xA1A2A3A4A5A6A7A8ull) + be32(72) + be32(73) + be32(1)},
        {"setSysNotyInfo", 7003, true, 800, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.setSysNotyInfo(74, s); }, K + be64(74)},
        {"findFriendsByKey", 7004, true, 800, true, true, true,
         [](GFarmProtocol& p, bool) { return p.findFriendsByKey(CMoreFriendsParam::BY_KEY, "bob"); },
         K + be16(1) + text("bob")},
        {"getMorePotentialFriends", 7004, true, 800, true, true, true,
         [](GFarmProtocol& p, bool) { return p.getMorePotentialFriends(CMoreFriendsParam::POTENTIAL_SECOND); },
         K + be16(3) + be32(0)},
        {"getUserNotifyInfo", 7009, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getUserNotifyInfo(75, 76, s); }, K + be64(75) + be64(76)},
        {"checkAccount", 7010, true, 0, false, false, false,
         [](GFarmProtocol& p, bool s) { return p.checkAccount(s); }, K},
        {"GetRandonName", 7011, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.GetRandonName(s); }, ""},
        {"BindAccount", 7012, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.BindAccount("acct", "pw", s); },
         K + field("acct", 150) + field(cipher("pw", kKey), 150)},
        {"CheckPassword", 7013, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.CheckPassword("acct", "pw", 0x0A0B0C0D0E0F1011ull, s); },
         K + field("acct", 150) + field(cipher("pw", kKey), 150) + be64(0x0A0B0C0D0E0F1011ull)},
        {"matchFile", 7015, false, 0, false, true, false, [](GFarmProtocol& p, bool s) { return p.matchFile(s); },
         be32(8)},
        {"RegisterAccount", 7016, false, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.RegisterAccount("acct", "pw", s); },
         field("acct", 150) + field(cipher("pw", kLoginKeyText), 150)},
        {"getAnimaltalk", 7017, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.getAnimaltalk(1, s); }, K + be32(1)},
        {"searchRegisterInfo", 7018, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) { return p.searchRegisterInfo(s); }, K},
        {"buyProductByIpad", 7019, true, 0, false, true, false,
         [](GFarmProtocol& p, bool s) {
             // The receipt is passed before the product but travels after it: the body holds 5, 6,
             // the product in 25 bytes, then the receipt in 32.
             char receipt[] = "receipt-text";
             char product[] = "product";
             return p.buyProductByIpad(5, 6, receipt, product, s);
         },
         // The check field is the parameter's own (tested with it); only its
         // presence and length are fixed here.
         ""},
        {"doFriendImportingReq", 7020, true, 800, true, false, true,
         [](GFarmProtocol& p, bool) { return p.doFriendImportingReq(gContacts.list); },
         K + be32(2) + std::string("\x06") + be16(8) + "ann@x.cn" + be16(11) + "13800000001" + "\x02" + be16(6) +
             "b@y.cn"},
        {"inviteFriendsByEmail", 7021, true, 800, false, false, true,
         [](GFarmProtocol& p, bool) { return p.inviteFriendsByEmail(gContacts.list); },
         K + be32(2) + be16(3) + "Ann" + be16(8) + "ann@x.cn" + be16(2) + "hi" + be16(6) + "b@y.cn"},
    };
}

// 7019's body apart from its check field: key, the numbers, the two texts.
const std::string kIpadBodyStart = K + be32(5) + be32(6) + field("product", 25) + field("receipt-text", 32);

// Returns false when the condition did not come true in time, so the callers assert on it or check
// the awaited state again afterwards.
bool waitFor(const std::function<bool()>& done) { return TestSupport::waitUntil(done); }

}  // namespace

class Builders : public ::testing::Test {
protected:
    // The server answers each request through okReply, so a builder's exchange completes unless a
    // test stops it before sending.
    Builders() : server(okReply) {}
    static void SetUpTestSuite() {
        // Runs once, before the first test of the suite sends anything. Rows sharing a command
        // register the same factory again, which changes nothing.
        for (const Row& row : builderTable()) registerResultClass(row.command, factoryFor(row.command));
    }
    void SetUp() override {
        setNetTimeouts(TestSupport::kReplyWaitMs, TestSupport::kReplyWaitMs);
        ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
        // The URL names no port. Sending through a proxy is what brings the traffic to the port
        // the test server listens on.
        ASSERT_TRUE(protocol.setProxy("127.0.0.1", server.port()));
        // Throttling reads this hand-moved clock, not real time, so windows can be tested to the
        // millisecond and a slow machine cannot open one by accident.
        protocol.setTickSource([this] { return now; });
        // Drops whatever earlier tests left in the global log; the tests count entries from zero.
        gHandles.take();
    }
    // The timeouts are set by a free function and not per client, so the values from SetUp would
    // otherwise carry over into tests outside this fixture.
    void TearDown() override { setNetTimeouts(30000, 30000); }

    static ResultFactory factoryFor(uint32_t command);

    // Checks one received request against its row: the command, the header and signature flags the
    // server worked out, then the body behind the header. A packet shorter than the header makes
    // substr throw, which fails the test.
    void expectBody(const Row& row, const GameRequest& r) {
        EXPECT_EQ(r.command, row.command) << row.name;
        EXPECT_TRUE(r.headerOk) << row.name;
        EXPECT_TRUE(r.signatureOk) << row.name;
        const std::string body = r.packet.substr(kRequestHeaderSize);
        // This row's body column is empty because 32 bytes of the real body are a check field, so
        // it must not reach the plain comparison below.
        if (row.command == kCmdIPadBuy) {
            EXPECT_EQ(body.substr(0, kIpadBodyStart.size()), kIpadBodyStart);
            // The fixed start is 32 + 4 + 4 + 25 + 32 = 97 bytes, and the check field adds 32, so
            // the body must be 129 bytes long.
            EXPECT_EQ(body.size(), kIpadBodyStart.size() + 32);
        } else {
            EXPECT_EQ(body, row.body) << row.name;
        }
    }

    // Declared before protocol and therefore destroyed after it, so the client is gone before the
    // server it talks to goes away.
    GameTestServer server;
    GFarmProtocol protocol;
    // Read by the tick source each time the client asks for the time. Tests only move it forward,
    // and it stands still between their steps.
    uint64_t now = 1000;
};

// A template argument must be a compile-time constant, so a command known only at run time needs
// one case per value to reach its instance of makeRecording.
#define RESULT_CASE(c) \
    case c: return makeRecording<c>
ResultFactory Builders::factoryFor(uint32_t command) {
    switch (command) {
        // Each command may stand here once, as a repeated case label does not compile; that is why
        // 4004 and 7004 appear once although they have two rows each. A new command in the table
        // needs a new case.
        RESULT_CASE(1000); RESULT_CASE(1004); RESULT_CASE(1005); RESULT_CASE(1007); RESULT_CASE(1009);
        RESULT_CASE(1010); RESULT_CASE(1011); RESULT_CASE(1012); RESULT_CASE(1013); RESULT_CASE(1018);
        RESULT_CASE(1020); RESULT_CASE(1021); RESULT_CASE(1022); RESULT_CASE(2014); RESULT_CASE(2015);
        RESULT_CASE(2016); RESULT_CASE(2017); RESULT_CASE(2018); RESULT_CASE(2019); RESULT_CASE(2021);
        RESULT_CASE(2022); RESULT_CASE(2023); RESULT_CASE(2024); RESULT_CASE(2025); RESULT_CASE(2026);
        RESULT_CASE(2027); RESULT_CASE(2028); RESULT_CASE(2029); RESULT_CASE(3001); RESULT_CASE(4001);
        RESULT_CASE(4002); RESULT_CASE(4003); RESULT_CASE(4004); RESULT_CASE(4005); RESULT_CASE(4006);
        RESULT_CASE(5001); RESULT_CASE(5003); RESULT_CASE(5004); RESULT_CASE(5007); RESULT_CASE(5008);
        RESULT_CASE(5009); RESULT_CASE(5010); RESULT_CASE(5012); RESULT_CASE(5014); RESULT_CASE(5015);
        RESULT_CASE(5016); RESULT_CASE(5017); RESULT_CASE(5018); RESULT_CASE(5019); RESULT_CASE(5020);
        RESULT_CASE(5021); RESULT_CASE(5023); RESULT_CASE(5024); RESULT_CASE(6001); RESULT_CASE(6002);
        RESULT_CASE(6003); RESULT_CASE(6004); RESULT_CASE(6006); RESULT_CASE(7001); RESULT_CASE(7002);
        RESULT_CASE(7003); RESULT_CASE(7004); RESULT_CASE(7009); RESULT_CASE(7010); RESULT_CASE(7011);
        RESULT_CASE(7012); RESULT_CASE(7013); RESULT_CASE(7015); RESULT_CASE(7016); RESULT_CASE(7017);
        RESULT_CASE(7018); RESULT_CASE(7019); RESULT_CASE(7020); RESULT_CASE(7021);
    // A command without a case yields null, which the first test turns into a failure naming that
    // command.
    default: return nullptr;
    }
}
#undef RESULT_CASE

// Synchronous calls have run their exchange and reply handling when they
// return, each on a connection of its own; the always-queued builders reach
// the server through the worker.
TEST_F(Builders, EveryBuilderSendsItsBodyOnTheCallingThread) {
    // The key given here must lead the body of every row that expects K. The userLogout row early
    // in the table does not end the session, because its recording result only logs the reply; the
    // rows after it still send the key.
    protocol.setUserInfo(1, kKey);
    for (const Row& row : builderTable()) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(factoryFor(row.command)) << "no recording result for " << row.command;
        // The longest window in the table is 800 ms, so a step of 1000 keeps any row from being
        // throttled by the one before, even where two rows share a send time.
        now += 1000;
        const std::size_t before = server.received().size();
        ASSERT_TRUE(row.call(protocol, true));
        if (row.alwaysQueued) {
            // The log was emptied at the end of the previous round, so one entry means this row's
            // reply was handled. By then its request has reached the server too, and the count
            // below needs no wait of its own.
            ASSERT_TRUE(waitFor([&] { return gHandles.size() == 1; }));
        }
        const auto received = server.received();
        // Exactly one more: a builder that sent nothing or sent twice is caught at its own row.
        ASSERT_EQ(received.size(), before + 1);
        expectBody(row, received.back());
        const auto handles = gHandles.take();
        ASSERT_EQ(handles.size(), 1u);
        EXPECT_EQ(handles[0].first, row.command);
        EXPECT_EQ(handles[0].second, row.handsParam);
    }
    const auto received = server.received();
    std::set<int> connections;
    // The set drops repeats, so its size is the number of distinct connections.
    for (const auto& r : received) connections.insert(r.connection);
    // One connection per synchronous request, one shared by the queued ones.
    std::size_t queued = 0;
    for (const Row& row : builderTable()) queued += row.alwaysQueued;
    // With 76 rows, 5 of them always queued, this is 76 - 5 + 1 = 72 connections.
    EXPECT_EQ(connections.size(), received.size() - queued + 1);
}

TEST_F(Builders, QueuedCallsReturnAtOnceAndArriveInOrderOnTheWorker) {
    protocol.setUserInfo(1, kKey);
    std::vector<Row> rows;
    for (const Row& row : builderTable())
        if (row.command != kCmdFeedback) rows.push_back(row);  // feedback is always synchronous
    for (const Row& row : rows) {
        now += 1000;
        // The clock moves between calls but the worker is not waited for, so many requests may be
        // pending at once; acceptance and throttling are decided here, at the time of the call.
        ASSERT_TRUE(row.call(protocol, false)) << row.name;
    }
    ASSERT_TRUE(waitFor([&] { return server.received().size() == rows.size(); }));
    const auto received = server.received();
    // Arrivals are matched to rows by position, so a request that overtook another fails on its
    // command or body.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        expectBody(rows[i], received[i]);
        // Comparing each with the first proves that one connection carried the whole queue.
        EXPECT_EQ(received[i].connection, received[0].connection);
    }
    // A second wait is needed: the server has seen the last request before the client has handled
    // its reply.
    ASSERT_TRUE(waitFor([&] { return gHandles.size() == rows.size(); }));
    const auto handles = gHandles.take();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(handles[i].second, rows[i].handsParam) << rows[i].name;
}

TEST_F(Builders, WithoutSessionOnlyTheOpenBuildersSend) {
    // No setUserInfo call comes before this loop, so the client has no session. Ten rows are open
    // and must arrive in table order.
    std::vector<uint32_t> expected;
    for (const Row& row : builderTable()) {
        now += 1000;
        // True is expected exactly for the rows that need no session. None of those is always
        // queued, so each has arrived by the time its call returns and the check after the loop
        // need not wait.
        EXPECT_EQ(row.call(protocol, true), !row.session) << row.name;
        if (!row.session) expected.push_back(row.command);
    }
    std::vector<uint32_t> commands;
    for (const auto& r : server.received()) commands.push_back(r.command);
    // Comparing whole lists also shows that a refused builder sent nothing.
    EXPECT_EQ(commands, expected);
}

TEST_F(Builders, ThrottleWindowsAndLogLinesPerBuilder) {
    protocol.setUserInfo(1, kKey);
    for (const Row& row : builderTable()) {
        if (row.interval == 0) continue;
        SCOPED_TRACE(row.name);
        // Far longer than any window, so the first call of each row is accepted whatever ran
        // before it.
        now += 10000;
        const std::size_t before = server.received().size();
        // One capture per row, so a log line is credited to the builder that printed it.
        CaptureStdout capture;
        EXPECT_TRUE(row.call(protocol, true));
        // For an 800 ms row sent at time T, the second call comes at T + 799 and is refused, the
        // third at T + 800 and is accepted. The third call also proves that a refusal does not
        // restart the window.
        now += row.interval - 1;
        EXPECT_FALSE(row.call(protocol, true));
        now += 1;
        EXPECT_TRUE(row.call(protocol, true));
        const std::string out = capture.finish();
        // Both directions are checked: logged rows must print the line, and the others must stay
        // silent. The text is the same for all logged builders, whatever their command.
        EXPECT_EQ(out.find("FriendsInfo: too fast...") != std::string::npos, row.logged);
        // The result is not checked here because the count on the next line fails anyway if the
        // requests did not arrive.
        if (row.alwaysQueued) waitFor([&] { return server.received().size() == before + 2; });
        // Two requests for three calls: the refused one must not reach the server.
        EXPECT_EQ(server.received().size(), before + 2);
    }
}

// The table the builders throttle by is the one a caller paces its clicks
// by: each builder's interval, kept under its own command except for the
// two that share another's send time.
TEST(SendIntervals, TheTableHoldsEachBuildersIntervalAndKey) {
    // Maps a command to the one whose send time it uses. Sending either of such a pair holds back
    // the other, so a caller pacing its clicks must go by the returned key and not by the command.
    const std::map<uint32_t, int> sharedKeys{{kCmdMakeFriend, kCmdFetchFriendsInfo},
                                             {kCmdModyNickName, kCmdModyImage}};
    for (const Row& row : builderTable()) {
        SCOPED_TRACE(row.name);
        const SendInterval interval = sendIntervalOf(static_cast<int>(row.command));
        EXPECT_EQ(interval.ms, static_cast<uint64_t>(row.interval));
        // Without a window there is no send time to share, so the key is left unchecked.
        if (row.interval == 0) continue;
        const auto shared = sharedKeys.find(row.command);
        EXPECT_EQ(interval.key, shared == sharedKeys.end() ? static_cast<int>(row.command) : shared->second);
    }
}

TEST_F(Builders, SaveBuyPwdQueuesThePendingPurchase) {
    protocol.setUserInfo(1, kKey);
    // Must come before saveBuyPwd, which takes only the password and fills the order from these
    // stored values.
    protocol.setPendingPurchase(40006, 12, 3.5f);
    EXPECT_EQ(protocol.pendingGoodsId(), 40006u);
    EXPECT_EQ(protocol.pendingCount(), 12u);
    EXPECT_FLOAT_EQ(protocol.pendingTotalPrice(), 3.5f);
    protocol.saveBuyPwd("pay123");
    EXPECT_EQ(protocol.buyPassword(), "pay123");
    ASSERT_TRUE(waitFor([&] { return server.received().size() == 1; }));
    const GameRequest r = server.received()[0];
    EXPECT_EQ(r.command, 4004u);
    // The goods id and the count go out as stored, followed by the password enciphered with the
    // session key. The total price is kept on the client and is not part of the body.
    EXPECT_EQ(r.packet.substr(kRequestHeaderSize),
              K + be32(40006) + be32(12) + field(cipher("pay123", kKey).substr(0, 149), 150));
    // The purchase went through the worker: its handler got no parameter.
    ASSERT_TRUE(waitFor([&] { return gHandles.size() == 1; }));
    EXPECT_FALSE(gHandles.take()[0].second);
}

TEST_F(Builders, ContactRequestsWithNothingToSend) {
    protocol.setUserInfo(1, kKey);
    // Separate entries, so that clearing them does not spoil gContacts for other tests.
    Contacts noEmail;
    // Names and phone numbers stay, which shows that an invitation by e-mail takes an entry by its
    // address alone.
    for (auto* e : noEmail.list) e->email.clear();
    Contacts blank;
    for (auto* e : blank.list) *e = ADDR_BOOK_ENTRY{};
    // No entry takes part in an invitation: refused, nothing queued.
    EXPECT_FALSE(protocol.inviteFriendsByEmail(noEmail.list));
    // Steps past the 800 ms window, so the next refusal can only come from the empty list and not
    // from throttling.
    now += 1000;
    EXPECT_FALSE(protocol.inviteFriendsByEmail({}));
    // The import of blank entries still goes out, with no record.
    EXPECT_TRUE(protocol.doFriendImportingReq(blank.list));
    // An invitation right after an invitation by text is accepted.
    EXPECT_TRUE(protocol.inviteFriends("x", false));
    now += 1000;
    EXPECT_TRUE(protocol.inviteFriendsByEmail(gContacts.list));
    // Three requests for five calls: the two refused invitations left nothing in the queue.
    ASSERT_TRUE(waitFor([&] { return server.received().size() == 3; }));
    const auto received = server.received();
    EXPECT_EQ(received[0].command, 7020u);
    // An import with no usable entry is the key followed by a record count of zero.
    EXPECT_EQ(received[0].packet.substr(kRequestHeaderSize), K + be32(0));
    EXPECT_EQ(received[1].command, 5018u);
    EXPECT_EQ(received[2].command, 7021u);
}

TEST_F(Builders, TimeOfARefusedResolutionCountsExceptForMessages) {
    GFarmProtocol fresh;  // no server address yet: resolution fails
    // Shares the fixture's clock, which this test never moves: all four requests happen at the
    // same instant.
    fresh.setTickSource([this] { return now; });
    // With a session in place, the refusals below cannot be put down to a missing login.
    fresh.setUserInfo(1, kKey);
    EXPECT_FALSE(fresh.stealProduct(1, 2, true));
    EXPECT_FALSE(fresh.getMsg(1, 2, 3, 4, 5, true, false, false, false));
    ASSERT_TRUE(fresh.setHostURL("http://127.0.0.1/farm/api"));
    ASSERT_TRUE(fresh.setProxy("127.0.0.1", server.port()));
    // The steal's time was taken before the resolution failed; the message
    // request resolves first and took none.
    EXPECT_FALSE(fresh.stealProduct(1, 2, true));
    // Accepted at the very time of the failed attempt, although this command has an 800 ms window:
    // no send time was stored for it.
    EXPECT_TRUE(fresh.getMsg(1, 2, 3, 4, 5, true, false, false, false));
    // Only the message request arrived; neither steal attempt got as far as the server.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].command, 5010u);
}

TEST(BuildersTimeout, ASynchronousBuilderWhoseExchangeTimesOutStillReturnsTrue) {
    // The script holds no reply, so the request is recorded but the client gets nothing to decode.
    GameTestServer silent([](const GameRequest&) { return ReplyScript{{}, 0, false, 2000}; });
    setNetTimeouts(500, 100);
    GFarmProtocol protocol;
    ASSERT_TRUE(protocol.setHostURL("http://127.0.0.1/farm/api"));
    ASSERT_TRUE(protocol.setProxy("127.0.0.1", silent.port()));
    protocol.setUserInfo(1, kKey);
    gHandles.take();
    // True means that the request was sent. A caller cannot tell from it whether an answer came;
    // that shows only in the reply handler.
    EXPECT_TRUE(protocol.getPetsInfo(5, true));
    EXPECT_TRUE(waitFor([&] { return silent.received().size() == 1; }));
    setNetTimeouts(30000, 30000);
}

TEST(BuildersExpertBonus, TablesKeepAtMostFiveEntries) {
    GFarmProtocol protocol;
    ExpertBonusTables tables;
    // Above the limit of five on purpose, while secondCount stays below it: 9 must be cut to 5 and
    // 2 must be left as it is.
    tables.firstCount = 9;
    // Row 4 is the last one inside the limit, so its value must survive the cut.
    tables.first[4][2] = 77;
    tables.secondCount = 2;
    tables.second[1][3] = 88;
    protocol.setExpertBonus(tables);
    const ExpertBonusTables kept = protocol.expertBonus();
    EXPECT_EQ(kept.firstCount, 5u);
    EXPECT_EQ(kept.first[4][2], 77u);
    EXPECT_EQ(kept.secondCount, 2u);
    EXPECT_EQ(kept.second[1][3], 88u);
}

TEST_F(Builders, PasswordCheckKeepsItsTextsForTheReply) {
    protocol.setUserInfo(1, kKey);
    // A shared instance that outlives the test. The texts must already be in it when CheckPassword
    // returns, since the recording result does not store any.
    NetToGameInterface* game = NetToGameInterface::getInstance();
    const std::string longAccount(200, 'a');
    ASSERT_TRUE(protocol.CheckPassword(longAccount.c_str(), "first", 1, true));
    // 200 characters are cut to 149, the same limit as in the 150-byte account field of the
    // request.
    EXPECT_EQ(std::string(game->mAccountText), longAccount.substr(0, 149));
    EXPECT_STREQ(game->mPasswordText, "first");
    // Empty or absent texts keep the earlier ones.
    ASSERT_TRUE(protocol.CheckPassword("", nullptr, 1, true));
    // The call itself still succeeds; only the storing of the texts is skipped, and for each text
    // separately: one was empty, the other null.
    EXPECT_EQ(std::string(game->mAccountText), longAccount.substr(0, 149));
    EXPECT_STREQ(game->mPasswordText, "first");
}
