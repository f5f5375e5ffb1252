// client/net/net_to_game_interface.cpp
#include "client/net/net_to_game_interface.h"

#include "client/game/log_search_manager.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/statues_pool.h"
#include "client/game/text_converters.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_support.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_views.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using Korrin::EngineLockGuard;
using Korrin::logPrint;


namespace {

// Size of one conversion step in decodeUTF8, not a limit on the text, which is converted in as
// many steps as it needs.
constexpr int kConvertedTextSize = 256;

constexpr int kToastView = 14;
constexpr int kToastTextView = 17;
constexpr int kLoadingView = 1199;
constexpr int kPurchaseFailedPanel = 6002;
constexpr int kPurchaseFailedText = 6018;
constexpr int kPurchaseLimitPanel = 6053;
constexpr std::size_t kHintSize = 100;

// Guards the instance pointers of both NetToGameInterface and GNetToLogin. A std::mutex cannot be
// locked twice by one thread, so neither constructor may call a getInstance of this file.
std::mutex sCreateLock;

// The first "%s" of a UI text replaced by `argument` ("%%" becomes "%"),
// cut to `size` - 1 bytes. The texts come from the language file, so they
// are never handed to printf as a format.
std::string fillText(const char* format, const char* argument, std::size_t size) {
    std::string out;
    bool filled = false;
    for (const char* p = format ? format : ""; *p; ++p) {
        // Tested before "%s", so an escaped percent sign is not taken for a placeholder. With the
        // argument x, "5%% %s %s" becomes "5% x %s": a second "%s" is copied as it stands.
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (!filled && p[0] == '%' && p[1] == 's') {
            out += argument ? argument : "";
            filled = true;
            ++p;
        } else {
            out += *p;
        }
    }
    // size counts a closing zero, so 100 leaves 99 bytes. It must be at least 1, or the
    // subtraction wraps around.
    return Korrin::cutGbkText(std::move(out), size - 1);
}

}  // namespace

NetToGameInterface* NetToGameInterface::sInstance = nullptr;
GNetToLogin* GNetToLogin::sInstance = nullptr;

// The first call creates the object and registers it as the receiver of network failures, both
// under the lock, so this happens once even if threads race.
NetToGameInterface* NetToGameInterface::getInstance() {
    std::lock_guard<std::mutex> guard(sCreateLock);
    if (!sInstance) {
        sInstance = new NetToGameInterface;
        Korrin::setNetFailureSink(sInstance);
    }
    return sInstance;
}

// Does not create the object: null before the first getInstance and after the destructor.
NetToGameInterface* NetToGameInterface::existingInstance() {
    std::lock_guard<std::mutex> guard(sCreateLock);
    return sInstance;
}

Korrin::G_ThreadSynchronizer* NetToGameInterface::engineLock() { return Korrin::G_ThreadSynchronizer::getInstance(); }

G_WinUserInput* NetToGameInterface::userInput() { return G_WinUserInput::getInstance(); }

// WRONG_ID marks that no login outcome has arrived yet.
NetToGameInterface::NetToGameInterface() : mLoginState(WRONG_ID) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

NetToGameInterface::~NetToGameInterface() {
    // The sink is cleared first, so no new failure is sent to an object being destroyed, and only
    // if it still points here.
    if (Korrin::netFailureSink() == this) Korrin::setNetFailureSink(nullptr);
    std::lock_guard<std::mutex> guard(sCreateLock);
    if (sInstance == this) sInstance = nullptr;
}

// Takes the engine lock itself, so threads that do not hold it may call it; many callers here do
// hold it already.
void NetToGameInterface::post(int act, int status, void* payload) {
    EngineLockGuard lock(engineLock());
    Appliers::postInfo(act, status, 0, payload);
}

void NetToGameInterface::netRetunValueProcess(int act, int ret, int errorCode, const char* message) {
    const std::string text = Korrin::utf8ToGbkText(message);
    logPrint("act Log", "act = %d, Ret = %d, ErrorCode = %d, Msg = %s", act, ret, errorCode, message ? message : "");
    // exchange returns the old value, so only the first answer after an outage sees true, even
    // with several threads. For kStatusNotReached the exchange is not run and the outage goes on.
    const bool back = errorCode != kStatusNotReached && mWorldUnreachable.exchange(false);
    if (back) logPrint("NetToGameInterface", "the world answers again");
    EngineLockGuard lock(engineLock());
    if (back) post(kActWorldBack, kStatusSuccess, nullptr);
    // An expired session is the one answer that does not reset the idle time.
    if (errorCode != kStatusSessionExpired) userInput()->mIdleTime = 0.0;
    // Success posts nothing here; the appliers post their own. Only kStatusServerText carries a
    // payload, a heap string that is not freed here.
    if (errorCode != kStatusSuccess) {
        post(act, errorCode, errorCode == kStatusServerText ? new std::string(text) : nullptr);
    }
}

void NetToGameInterface::networkTimeout() { postTransportFailure(kActTimeout); }

void NetToGameInterface::networkError() { postTransportFailure(kActNetworkError); }

void NetToGameInterface::networkUnreachable() { postTransportFailure(kActWorldUnreachable); }

// Every request of an outage fails alike; only the first failure is worth
// telling, or each click and each timed request would tell it again.
void NetToGameInterface::postTransportFailure(int act) {
    // Sets the same flag that netRetunValueProcess clears. The first failure finds false and is
    // posted with 0; later ones find true and are posted with 1 until an answer arrives.
    const bool begins = !mWorldUnreachable.exchange(true);
    if (begins) logPrint("NetToGameInterface", "the world cannot be reached");
    EngineLockGuard lock(engineLock());
    Appliers::postInfo(act, kStatusSuccess, begins ? 0 : 1, nullptr);
}

void NetToGameInterface::loginNetworkFailure() { mLoginState.store(-1); }

void NetToGameInterface::updateCheckFailed() {
    // The hook is loaded once into a local, so it cannot become null between the test and the
    // call.
    if (void (*hook)() = mUpdateCheckFailed.load()) hook();
}

void NetToGameInterface::setUpdateCheckFailedHook(void (*hook)()) { mUpdateCheckFailed.store(hook); }

// Handles good outcomes too. mLoginState becomes 0 for success, 1 for a first login, 2 for a wrong
// password, 3 for a refused account and -1 if ret is -1, whatever the error code.
void NetToGameInterface::LoginFailed(const char* text, int errorCode, int ret) {
    // An empty text keeps the earlier message. A long one is cut to the buffer, with its closing
    // zero.
    const auto keepMessage = [this, text] {
        if (!text || !*text) return;
        std::lock_guard<std::mutex> guard(mMessageLock);
        std::snprintf(mLoginMessage, sizeof mLoginMessage, "%s", text);
    };
    if (ret == -1) {
        mLoginState.store(-1);
        return;
    }
    switch (errorCode) {
    case kStatusFirstLogin:
        // The message is stored before the state, so a thread that sees the new state also finds
        // the message.
        keepMessage();
        mLoginState.store(1);
        setIsFirstTimeInGame();
        break;
    case kStatusSuccess:
        keepMessage();
        mLoginState.store(0);
        break;
    case kStatusWrongPassword:
        mLoginState.store(2);
        break;
    case kStatusAccountRefused:
        mLoginState.store(3);
        break;
    // These codes leave the login state as it was.
    case kStatusLoginPassedOver:
    case kStatusLoginAlsoPassedOver:
        break;
    default:
        logPrint("Login Error ", "ErrorCode = %d, netRet =%d", errorCode, ret);
        break;
    }
}

std::string NetToGameInterface::getLoginMessage() const {
    std::lock_guard<std::mutex> guard(mMessageLock);
    return mLoginMessage;
}

bool NetToGameInterface::decodePersonalInfor(int level, int money, int totalExp, uint64_t userId, int statueId,
                                             float, const char* nickname, bool notify) {
    EngineLockGuard lock(engineLock());
    userInput()->mIdleTime = 0.0;
    // A fresh record replaces the old one as a whole. An unknown statue leaves its picture fields
    // as constructed.
    PERSONALINFOR info;
    info.level = level;
    info.money = money;
    info.totalExp = totalExp;
    info.userID = userId;
    info.statueID = statueId;
    info.nickname = Korrin::utf8ToGbkText(nickname);
    if (STATUE* statue = StatuesPool::getInstance()->getIconPathByID(statueId)) {
        info.statueIcon = statue->iconFile;
        info.statueDir = statue->pictureDir;
    }
    logPrint("Personal Info ", "TotalExp = %d Level = %d", totalExp, level);
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    pool->setMyPersonalInfor(&info);
    pool->mLoginByte = notify ? 1 : 0;
    // Posted after the record is in the pool, so whoever handles the login finds the new data.
    if (notify) post(kCmdUserLogin, kStatusSuccess, nullptr);
    return true;
}

void NetToGameInterface::setIsFirstTimeInGame() {
    EngineLockGuard lock(engineLock());
    CPersonalInforPool* pool = CPersonalInforPool::getInstance();
    LogSearchManager* seen = LogSearchManager::getInstance(pool);
    const uint64_t id = pool->getMyPersonalInfor()->userID;
    // The help is offered once per user id. The field is inverted: 0 means that this is the first
    // time.
    if (seen->getbSeeHelpInfo(id)) return;
    userInput()->mNotFirstTimeInGame = 0;
    seen->addSeeHelpInfo(id);
}

void NetToGameInterface::checkAccountResult(unsigned firstFlag, unsigned secondFlag, bool ok) {
    if (!ok) {
        logPrint("checkAccountResult", "failure");
        return;
    }
    {
        // The lock covers only the two writes; the logging below runs without it.
        EngineLockGuard lock(engineLock());
        PERSONALINFOR* mine = CPersonalInforPool::getInstance()->getMyPersonalInfor();
        mine->hasBind = static_cast<int>(firstFlag);
        mine->hasFillPwd = static_cast<int>(secondFlag);
    }
    logPrint("hasBind", firstFlag ? "success" : "failure");
    logPrint("hasFillPwd", secondFlag ? "success" : "failure");
}

void NetToGameInterface::searchRegisterInfo(int kind, const char* text) {
    EngineLockGuard lock(engineLock());
    if (kind == 4) {
        mRegisterSearch.store(false);
        userInput()->mAddressBookUploadRequested = true;
    } else if (kind == 2 && mRegisterNumber) {
        // Cleared before the number is checked, so one request handles one answer, understood or
        // not.
        mRegisterNumber = false;
        // The number is only checked and logged: nothing in the game keeps it.
        NormalizedPhone phone;
        const std::string gbk = Korrin::utf8ToGbkText(text);
        if (CPersonalInforPool::NormalizePhoneNumber(gbk.c_str(), phone)) {
            logPrint("searchRegisterInfo", "register number %s", CPersonalInforPool::phoneKey(phone).c_str());
        } else {
            logPrint("searchRegisterInfo", "register number not understood");
        }
    }
}

// Kind 1 builds a reason from the last server code; another kind shows the panel with the text it
// already has.
void NetToGameInterface::errorHint(int kind) {
    EngineLockGuard lock(engineLock());
    if (kind != 1) {
        NetToGameViews::setVisible(kPurchaseFailedPanel, true);
        return;
    }
    const char* reason = nullptr;
    switch (GNetToLogin::getInstance()->getLastCode()) {
    case kStatusServerBusy: reason = str_error_10004; break;
    case kStatusPropRefused: reason = str_error_10014; break;
    case kStatusNotForSale: reason = str_error_10031; break;
    case kStatusNotForCoins: reason = str_error_10033; break;
    case kStatusLevelTooLow: reason = str_error_10039; break;
    case kStatusBadArguments: reason = str_error_10043; break;
    case kStatusServerOverloaded: reason = str_error_10048; break;
    case kStatusWrongPassword: reason = str_error_10065; break;
    case kStatusDecryptionFailed: reason = str_error_10066; break;
    case kStatusNoPaymentAccount: reason = str_error_10067; break;
    case kStatusAccountNotBound: reason = str_error_10071; break;
    case kStatusNoSmsPayment: reason = str_error_10076; break;
    // This code and the next leave early, since each leads to its own step instead of the failure
    // panel.
    case kStatusPayPasswordNeeded:
        userInput()->mGameRunCode = OpenPayPassword;
        return;
    case kStatusCurrencyShort:
        NetToGameViews::setVisible(kPurchaseLimitPanel, true);
        return;
    default: reason = str_error_00000; break;
    }
    NetToGameViews::setText(kPurchaseFailedText, fillText(str_buy_failure, reason, kHintSize));
    NetToGameViews::setVisible(kPurchaseFailedPanel, true);
}

void NetToGameInterface::modifyHeadPic(int statueId) {
    EngineLockGuard lock(engineLock());
    post(kCmdModyImage, kStatusSuccess, nullptr);
    PERSONALINFOR* mine = CPersonalInforPool::getInstance()->getMyPersonalInfor();
    mine->statueID = statueId;
    // For an unknown statue the new id is stored but the old picture names stay.
    if (STATUE* statue = StatuesPool::getInstance()->getIconPathByID(statueId)) {
        mine->statueIcon = statue->iconFile;
        mine->statueDir = statue->pictureDir;
    }
}

void NetToGameInterface::modifyNickName(const char* nameUtf8) {
    EngineLockGuard lock(engineLock());
    // Posted before the name changes, but the lock is held until both are done.
    post(kActNicknameChanged, kStatusSuccess, nullptr);
    CPersonalInforPool::getInstance()->getMyPersonalInfor()->nickname = Korrin::utf8ToGbkText(nameUtf8);
}

std::string NetToGameInterface::decodeUTF8(const char* text) {
    if (!text) return std::string();
    std::string out;
    const char* at = text;
    while (*at) {
        char gbk[kConvertedTextSize] = {};
        // The return value is the number of source bytes used. If 200 of 500 are used, the next
        // round starts at byte 200. A negative value keeps what was converted and stops.
        const int used = uft8ToGbk(kConvertedTextSize, at, gbk);
        if (used < 0) {
            logPrint("decodeNotice", "uft8ToGbk return -1");
            out += gbk;
            break;
        }
        out += gbk;
        // Without this stop a step that uses no bytes would repeat forever.
        if (used == 0) break;
        at += used;
    }
    return out;
}

void NetToGameInterface::ShowMessage(const std::string& text, int duration) {
    EngineLockGuard lock(engineLock());
    NetToGameViews::setText(kToastTextView, text);
    // dynamic_cast yields null for a missing view or one of another type, and then only the text
    // is set.
    if (Korrin::G_Toast* toast = dynamic_cast<Korrin::G_Toast*>(NetToGameViews::view(kToastView))) {
        toast->setDuration(duration);
        toast->show();
    }
}

void NetToGameInterface::startLoadingAnimation() {
    EngineLockGuard lock(engineLock());
    if (auto* blink = dynamic_cast<Korrin::G_BlinkView*>(NetToGameViews::view(kLoadingView))) blink->start();
}

void NetToGameInterface::stopLoadingAnimation() {
    EngineLockGuard lock(engineLock());
    if (auto* blink = dynamic_cast<Korrin::G_BlinkView*>(NetToGameViews::view(kLoadingView))) blink->stop();
}

void NetToGameInterface::resetSessionIDTime() {
    EngineLockGuard lock(engineLock());
    userInput()->mIdleTime = 0.0;
}

// Repeats the pending purchase, now with the password. buyProduct wants a writable buffer, so it
// gets a copy and the caller's string stays untouched.
void NetToGameInterface::saveBuyPwd(const std::string& password) {
    Korrin::GFarmProtocol* protocol = Korrin::GFarmProtocol::getInstance();
    std::string text = password;
    protocol->buyProduct(protocol->pendingGoodsId(), protocol->pendingCount(), &text[0], true);
}

GNetToLogin* GNetToLogin::getInstance() {
    std::lock_guard<std::mutex> guard(sCreateLock);
    if (!sInstance) sInstance = new GNetToLogin;
    return sInstance;
}

// Pointers obtained earlier are invalid after this; the next getInstance makes a new object.
void GNetToLogin::destroyInstance() {
    std::lock_guard<std::mutex> guard(sCreateLock);
    delete sInstance;
    sInstance = nullptr;
}

GNetToLogin::GNetToLogin() : mLastCode(WRONG_ID) {}

// Returns a copy, because another thread may change the text once the lock is released.
std::string GNetToLogin::getText() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mText;
}

void GNetToLogin::setText(const std::string& text) {
    std::lock_guard<std::mutex> guard(mLock);
    mText = text;
}
