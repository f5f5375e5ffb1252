// client/net/account_results.cpp
#include "client/net/account_results.h"

#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/net/request_params.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

#include <cstdio>
#include <cstring>

namespace Korrin {

namespace {

// The bounded copy of a char[N] field of the wire or of a request.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    // A field filled to its last byte has no terminator, so the search stops at N and the text is
    // then all N bytes. With N = 4, "ab" gives two characters and four nonzero bytes give four.
    const void* nul = std::memchr(field, 0, N);
    return std::string(field, nul ? static_cast<const char*>(nul) - field : N);
}


// The player's id and five numbers that open both login records.
template <class Login>
void readPlayerNumbers(PayloadReader& in, Login& login) {
    // The reads follow the order of the fields on the wire: 8 bytes of id, then five 4-byte
    // numbers, 28 bytes in all. Reordering them would shift each later field.
    login.userID = in.u64();
    login.totalExp = in.u32();
    login.level = in.u32();
    login.money = in.u32();
    login.headPicture = in.u32();
    login.sixth = in.u32();
}

}  // namespace

// --- 1000 and 1: a head that stops after the request echo ---------------

bool GFeedbackResult::decode(const uint8_t* data, uint32_t length) {
    // Null data counts as zero bytes whatever length says, so the first size check turns it away.
    PayloadReader in(data, data ? length : 0, mTag);
    if (!in.need(4)) return false;
    Ret = in.u32();
    if (Ret != 0) return in.refuse("wrong upload data!\n");
    uint32_t echo = 0;
    // The echo's size is known only once it has been parsed, so it is measured first and then
    // skipped to reach what follows it.
    if (!parseEcho(in.current(), static_cast<uint32_t>(in.remaining()), &echo)) return false;
    in.skip(echo);
    // Longer than the one word: the whole head, whose code says whether the
    // world took it.
    if (in.remaining() > 4) {
        // parseHead starts again from the first byte, not from the reader's position, because it
        // reads the head as a whole, including the result word and echo already passed here.
        success = parseHead(data, length, nullptr);
        return success;
    }
    if (!in.need(4)) return false;
    value = in.u32();
    success = !in.failed();
    return success;
}

// The outcome belongs to the request, and this is where the answer reaches the one who asked; a
// request without one is ignored. A network error is tested first, as success and ErrorCode say
// nothing about a world that was not reached. The server's text is copied only for the one status
// that carries it.
void GFeedbackResult::handle(IParam* param) {
    auto* feedback = dynamic_cast<GFeedbackParam*>(param);
    if (feedback == nullptr || feedback->outcome == nullptr) return;
    FeedbackOutcome& outcome = *feedback->outcome;
    if (lastError != kNetErrorNone) {
        outcome.kind = FeedbackOutcome::NotReached;
        return;
    }
    outcome.kind = success ? FeedbackOutcome::Taken : FeedbackOutcome::Refused;
    outcome.status = success ? 0 : static_cast<int>(ErrorCode);
    if (!success && ErrorCode == kStatusServerText) outcome.serverText = errorText;
}

// --- 1004 ---------------------------------------------------------------

bool GGetUserInfoResult::decodePayload(PayloadReader& in) {
    // The size is checked once for the whole record, so the reads below need no checks of their
    // own. Their order is the wire order: the numbers, then the three texts.
    if (!in.exactly(kPayloadSize, "wrong data\n")) return false;
    for (uint32_t& v : values) v = in.u32();
    in.fixedText(firstText);
    in.fixedText(secondText);
    in.fixedText(text);
    return true;
}

// Failures are reported too, so the report comes before the success test. The user id and the flag
// are taken from the request, which is why a parameter of another type ends the handling. The
// numbers are passed on in the order 1, 2, 0, 3, not as they were read.
void GGetUserInfoResult::handle(IParam* param) {
    reportReply(kCmdGetUserInfo, *this);
    if (!success) return;
    const GGetUserInfoParam* request = dynamic_cast<const GGetUserInfoParam*>(param);
    if (!request) {
        logPrint(tag(), "no expected param\n");
        return;
    }
    NetToGameInterface::getInstance()->getDetailInfoByUserID(
        request->userId, firstText, secondText, static_cast<int>(values[1]), static_cast<int>(values[2]),
        static_cast<int>(values[0]), static_cast<int>(values[3]), text, request->flag);
}

// --- 1005 ---------------------------------------------------------------

bool GUserLogoutResult::decode(const uint8_t* data, uint32_t length) {
    // Only the head matters for a logout: the size it used is not looked at again, and bytes
    // behind it are ignored.
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, "UserLogoutRes", &used)) return false;
    logPrint("UserLogoutRes", "parse successfully!\n");
    success = true;
    return true;
}

// --- 1006 and 1008 ------------------------------------------------------

bool GUserLoginResult::parseHead(const uint8_t* data, uint32_t length, uint32_t* used) {
    // A first login comes with a status that the base refuses, yet its payload is needed, so that
    // one status is let through. Comparing used with the full head size makes sure ErrorCode was
    // really read from this reply and is not left from a head that was cut short.
    const bool accepted = IFarmResult::parseHead(data, length, used);
    if (accepted) return true;
    if (used && *used == kReplyHeadSize && ErrorCode == kStatusFirstLogin) {
        errorText[0] = 0;  // its payload is the login text, not an error
        return true;
    }
    if (used && *used == kReplyHeadSize) errorText[31] = 0;  // the login head keeps 31 bytes of text
    return false;
}

bool GUserLoginResult::decode(const uint8_t* data, uint32_t length) {
    uint32_t used = 0;
    if (!readReplyHead(*this, data, length, mTag, &used)) return false;
    PayloadReader in(data + used, length - used, mTag);
    // A head that passed with another code carries only a text, cut here to leave room for the
    // terminator. success becomes true although no player numbers were read, so handle must also
    // test ErrorCode before it uses them.
    if (ErrorCode != kReplySuccess) {
        const std::size_t keep = in.remaining() < sizeof loginText - 1 ? in.remaining() : sizeof loginText - 1;
        in.bytes().bytes(loginText, keep);
        loginText[keep] = 0;
        success = true;
        return true;
    }
    // The record is checked in two steps: the fixed part before it is read, then the exact size of
    // the rest. A record that is too long is therefore refused as well, after the numbers have
    // already been stored.
    if (!in.need(kFixedPartSize)) return false;
    readPlayerNumbers(in, *this);
    in.bytes().bytes(loginText, sizeof loginText);
    loginText[sizeof loginText - 1] = 0;
    if (!in.exactly(kRecordSize - kFixedPartSize)) return false;
    in.fixedText(firstText);
    in.fixedText(nickname);
    notify = in.u8();
    firstTimeInGame = in.u8();
    success = !in.failed();
    return success;
}

void GUserLoginResult::handle(IParam*) {
    NetToGameInterface* game = NetToGameInterface::getInstance();
    reportReply(mCommand, *this);
    if (mCommand == kCmdUserLogin) GNetToLogin::getInstance()->setLastCode(static_cast<int>(ErrorCode));
    // A success code on a record that does not decode is a failed login.
    const bool undecodable = !success && ErrorCode == kReplySuccess;
    // LoginFailed is called for successful logins too and is told the outcome by its codes. An
    // undecodable record would otherwise arrive with a success code, so -1 replaces its result
    // word.
    game->LoginFailed(loginText, static_cast<int>(ErrorCode), undecodable ? -1 : static_cast<int>(Ret));
    if (!success || ErrorCode != kReplySuccess) return;
    game->mFirstTimeInGame = firstTimeInGame;
    game->mRegisterSearch.store(true);
    // The id and session key are handed to the protocol before the personal data is passed to the
    // game. setIsFirstTimeInGame comes last, when the player's data has been delivered.
    GFarmProtocol::getInstance()->setUserInfo(userID, sessionKey);
    game->decodePersonalInfor(static_cast<int>(level), static_cast<int>(money), static_cast<int>(totalExp), userID,
                              static_cast<int>(headPicture), static_cast<float>(sixth), nickname, notify != 0);
    if (firstTimeInGame != 0) game->setIsFirstTimeInGame();
}

// --- 1007 and 1021 ------------------------------------------------------

void GModyImageResult::handle(IParam* param) {
    // The report is made for failures too, but the picture changes only on success. The new number
    // is read from the request, so the type of the parameter is checked first.
    reportReply(kCmdModyImage, *this);
    GModyImageParam* request = dynamic_cast<GModyImageParam*>(param);
    if (success && request) NetToGameInterface::getInstance()->modifyHeadPic(static_cast<int>(request->value));
}

void GModyNickNameResult::handle(IParam* param) {
    GModyNickNameParam* request = dynamic_cast<GModyNickNameParam*>(param);
    if (success && request) {
        // The nickname is a fixed-size array that may lack a terminator, so it goes through
        // fieldText before it is used as a C string.
        NetToGameInterface::getInstance()->modifyNickName(fieldText(request->nickname).c_str());
    }
}

// --- 1010 ---------------------------------------------------------------

bool GCheckUserResult::decodePayload(PayloadReader& in) {
    if (!in.exactly(sizeof raw)) return false;
    return in.bytes().bytes(raw, sizeof raw);
}

// --- 1018 ---------------------------------------------------------------

bool GGetBalanceResult::decodePayload(PayloadReader& in) {
    if (!in.need(4)) return false;
    const uint32_t length = in.u32();
    // The payload must be the text plus exactly 4 bytes for the amount: with 10 bytes left, only a
    // length of 6 passes. The first comparison has to stand first, since an unsigned subtraction
    // with a larger length would wrap around.
    if (length > in.remaining() || in.remaining() - length != 4) return in.refuse();
    // A longer text than the buffer holds is cut; the amount behind it stays.
    const std::size_t keep = length < kTextSize - 1 ? length : kTextSize - 1;
    in.bytes().bytes(balanceText, keep);
    balanceText[keep] = 0;
    in.skip(length - keep);
    balance = in.f32();
    return true;
}

void GGetBalanceResult::handle(IParam*) {
    if (!success) return;
    // One lock covers the text, the amount and the redraw, so that another thread holding the
    // engine lock cannot see a new text beside an old amount.
    EngineLockGuard lock;
    PERSONALINFOR* mine = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    mine->balanceText = balanceText;
    mine->balance = balance;
    NetToGameInterface::getInstance()->showBalance();
}

// --- 1020 ---------------------------------------------------------------

bool GLoginWithAccountResult::decodePayload(PayloadReader& in) {
    if (!in.exactly(kRecordSize, kNotEnoughData)) return false;
    readPlayerNumbers(in, *this);
    in.fixedText(nickname);
    return true;
}

void GLoginWithAccountResult::handle(IParam*) {
    NetToGameInterface* game = NetToGameInterface::getInstance();
    // Called for both outcomes, as in the other login, but with a null text because this reply
    // carries none.
    game->LoginFailed(nullptr, static_cast<int>(ErrorCode), static_cast<int>(Ret));
    if (success) {
        game->mRegisterSearch.store(true);
        GFarmProtocol::getInstance()->setUserInfo(userID, sessionKey);
        // This record has no notify byte, so false is passed in its place.
        game->decodePersonalInfor(static_cast<int>(level), static_cast<int>(money), static_cast<int>(totalExp),
                                  userID, static_cast<int>(headPicture), static_cast<float>(sixth), nickname, false);
    }
    reportReply(kCmdLoginWithAccount, *this);
}

// --- 7010 ---------------------------------------------------------------

bool GCheckAccountResult::decodePayload(PayloadReader& in) {
    // At least two bytes are asked for, not exactly two, so a longer payload is accepted and its
    // tail ignored.
    if (!in.need(2)) return false;
    hasBind = in.u8();
    hasFillPwd = in.u8();
    return true;
}

void GCheckAccountResult::handle(IParam*) {
    logPrint(tag(), "nRet = %d, Errorcode = %d, hasBind = %d, hFillPwd = %d", static_cast<int>(Ret),
             static_cast<int>(ErrorCode), hasBind, hasFillPwd);
    // Called on failure as well; success goes along as the last argument so that the receiver can
    // tell whether the two flags count.
    NetToGameInterface::getInstance()->checkAccountResult(hasBind, hasFillPwd, success);
}

// --- 7011, 7012, 7016 ---------------------------------------------------

bool GRandomNameResult::decodePayload(PayloadReader& in) {
    if (!in.exactly(kNameSize)) return false;
    in.fixedText(name);
    return true;
}

void GRandomNameResult::handle(IParam*) {
    GNetToLogin* login = GNetToLogin::getInstance();
    // The code and the name are both handed over whatever the outcome, so the reader of the name
    // has to look at the code.
    login->setLastCode(static_cast<int>(ErrorCode));
    login->setText(name);
}

void GBindAccountResult::handle(IParam*) { GNetToLogin::getInstance()->setLastCode(static_cast<int>(ErrorCode)); }

// --- 7013 ---------------------------------------------------------------

bool GCheckPasswordResutl::decodePayload(PayloadReader& in) {
    if (!in.need(2)) return false;
    needChoose = in.u8();
    needRestart = in.u8();
    logPrint(tag(), "needchoose=%d,needrestart=%d", needChoose, needRestart);
    // Without a choice the payload may end after the two flags. Otherwise two whole accounts must
    // follow, and their joint size is checked before the first is read.
    if (needChoose == 0) return true;
    if (!in.need(2 * kAccountSize)) return false;
    for (Account& account : accounts) {
        account.userID = in.u64();
        logPrint(tag(), "user=%d,size=%d", static_cast<int>(account.userID), 8);
        account.headPicture = in.u32();
        logPrint(tag(), "img=%d,size=%d", static_cast<int>(account.headPicture), 4);
        char utf8[151] = {};
        in.fixedText(utf8);
        // The wire carries the name in UTF-8 while the interface texts are GBK, so it is converted
        // here, bounded by the size of the account's own buffer. The log line below prints the
        // UTF-8 form.
        uft8ToGbk(sizeof account.name, utf8, account.name);
        logPrint(tag(), "name=%s,size=%d", utf8, 150);
        account.level = in.u32();
        logPrint(tag(), "level=%d,size=%d", static_cast<int>(account.level), 4);
        if (&account == &accounts[0]) {
            logPrint(tag(), "user= %d, img = %d, level = %d", static_cast<int>(account.userID),
                     static_cast<int>(account.headPicture), static_cast<int>(account.level));
        } else {
            logPrint(tag(), "user= %d,  level = %d, img = %d", static_cast<int>(account.userID),
                     static_cast<int>(account.level), static_cast<int>(account.headPicture));
        }
    }
    return true;
}

namespace {

// One account of the choice panel: its statue picture, name and level.
void showAccount(const GCheckPasswordResutl::Account& account, int pictureView, int nameView, int levelView) {
    // existingInstance is used so that a reply does not bring a GUI into being; without one there
    // is nothing to show. Each view is looked up and tested separately, so a missing picture or
    // label does not hold back the others.
    G_GUIManager* gui = G_GUIManager::existingInstance();
    if (!gui) return;
    if (STATUE* statue = StatuesPool::getInstance()->getIconPathByID(static_cast<int>(account.headPicture))) {
        G_ABaseTexture* texture =
            gui->registerTexture(statue->pictureDir.c_str(), statue->iconFile.c_str(), 2, true, 0);
        if (G_View* view = gui->getViewById(pictureView)) view->setTexture(texture);
    }
    if (G_TextView* name = dynamic_cast<G_TextView*>(gui->getViewById(nameView))) {
        // An account without a name shows the farm name tip instead of an empty label.
        name->setText(account.name[0] ? std::string(account.name) : std::string(str_mine_name_tip));
    }
    if (G_TextView* level = dynamic_cast<G_TextView*>(gui->getViewById(levelView))) {
        char text[32];
        // The two escaped bytes are the GBK form of the level word, spelled out so that the
        // encoding of the source does not matter. The longest int takes 11 characters, which with
        // these bytes and the terminator makes 14 of the 32.
        std::snprintf(text, sizeof text, "%d\xBC\xB6", static_cast<int>(account.level));  // "%d级"
        level->setText(text);
    }
}

}  // namespace

void GCheckPasswordResutl::handle(IParam*) {
    NetToGameInterface* game = NetToGameInterface::getInstance();
    reportReply(kCmdCheckPassword, *this);
    GNetToLogin::getInstance()->setLastCode(static_cast<int>(ErrorCode));
    {
        // The lock spans the copying and the panel, so that the slots and the views change
        // together, and it is released before the protocol is asked for anything below.
        EngineLockGuard lock;
        for (int i = 0; i < 2; ++i) {
            NetToGameInterface::AccountSlot& slot = game->mAccounts[i];
            slot.userID = accounts[i].userID;
            slot.headPicture = accounts[i].headPicture;
            // The number of bytes is the slot's size, so the account's name buffer must be at
            // least that large.
            std::memcpy(slot.name, accounts[i].name, sizeof slot.name);
            slot.level = accounts[i].level;
        }
        if (needChoose != 0) {
            // The view ids run in pairs: picture 125 and 126, name 127 and 128, level 129 and 130,
            // the first of each pair for the first account.
            showAccount(accounts[0], 125, 127, 129);
            showAccount(accounts[1], 126, 128, 130);
            // The first set shows as chosen, so it is the one confirm sends
            // until a toggle says otherwise.
            game->mChosenUserID = accounts[0].userID;
            if (G_GUIManager* gui = G_GUIManager::existingInstance()) {
                if (G_View* chosen = gui->getViewById(131)) chosen->setState(VIEW_STATE_PRESSED);
                if (G_View* other = gui->getViewById(132)) other->setState(VIEW_STATE_NORMAL);
                if (G_View* panel = gui->getViewById(123)) panel->setVisible(true);
            }
        }
    }
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    // The id is read from the game, not from this reply. When a choice was just offered it is the
    // first account's unless a toggle has changed it; without one it is whatever was stored
    // earlier.
    if (needRestart != 0) {
        logPrint(tag(), "restart...");
        protocol->getUserInfo(game->mChosenUserID.load(), true, true);
    }
    // While a choice is open, the account check and the balance request are not sent from here. A
    // reply asking for a restart without a choice runs both this block and the one above.
    if (ErrorCode == kReplySuccess && needChoose == 0) {
        protocol->checkAccount(true);
        protocol->getBalance(false);
    }
}

// --- 7018 ---------------------------------------------------------------

bool GRegisterSearchResult::decodePayload(PayloadReader& in) {
    // 24 bytes are the 4 of the kind and 20 more for the text; a longer payload passes and its
    // tail is ignored.
    if (!in.need(24)) return false;
    kind = in.u32();
    in.fixedText(text);
    return true;
}

void GRegisterSearchResult::handle(IParam*) {
    reportReply(kCmdRegisterInfoSearch, *this);
    if (success) NetToGameInterface::getInstance()->searchRegisterInfo(static_cast<int>(kind), text);
}

// Pairs each command number with the function that makes its result record, and so links a reply
// to the decode and handle code above. The number must be the one the request was sent with: a
// wrong pairing would read the payload by another record's layout.
std::vector<ResultClassEntry> accountResultClasses() {
    return {
        {1, makeResult<GChannelResult>},
        {kCmdFeedback, makeResult<GFeedbackResult>},
        {kCmdGetUserInfo, makeResult<GGetUserInfoResult>},
        {kCmdUserLogout, makeResult<GUserLogoutResult>},
        {kCmdPcUserLogin, makeResult<GPcUserLoginResult>},
        {kCmdModyImage, makeResult<GModyImageResult>},
        {kCmdUserLogin, makeResult<GUserLoginResult>},
        {kCmdCheckUser, makeResult<GCheckUserResult>},
        {kCmdGetBalance, makeResult<GGetBalanceResult>},
        {kCmdLoginWithAccount, makeResult<GLoginWithAccountResult>},
        {kCmdModyNickName, makeResult<GModyNickNameResult>},
        {kCmdCheckAccount, makeResult<GCheckAccountResult>},
        {kCmdRandomName, makeResult<GRandomNameResult>},
        {kCmdBindAccount, makeResult<GBindAccountResult>},
        {kCmdCheckPassword, makeResult<GCheckPasswordResutl>},
        {kCmdRegisterAccount, makeResult<GRegisterAccountResult>},
        {kCmdRegisterInfoSearch, makeResult<GRegisterSearchResult>},
    };
}

}  // namespace Korrin
