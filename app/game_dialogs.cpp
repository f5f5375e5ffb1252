/*
 * Starts the dialogs the game asks for and carries out what follows from them. Worker dialogs get
 * a thread each in DialogThreads, and an AskingDialog held by that thread keeps the input's count
 * of open dialogs up until it is done. RunFriendSearch instead runs on its caller's thread, turns
 * the typed text into UTF-8 and hands it to the port, which queues the query. Web addresses go to
 * xdg-open on threads kept in a locked list until joinUrlOpeners empties it.
 */
#include "app/game_dialogs.h"

#include <atomic>
#include <memory>

#include "app/program_utils.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "engine/core/log.h"
#include "engine/core/thread_synchronizer.h"
#include "platform/system/child_control.h"
#include "platform/text/gbk_text.h"

namespace {

// "请求失败" in GBK.
const std::string kRequestFailed = "\xc7\xeb\xc7\xf3\xca\xa7\xb0\xdc";

std::mutex sOpenerLock;
std::vector<std::thread> sOpeners;

void UrlOpenThread(std::string address) {
    if (Platform::runProgramOnPath("xdg-open", {address}) != 0) {
        Korrin::logPrint("UrlOpenThread", "the desktop could not open %s", address.c_str());
    }
}

}  // namespace

GameDialogPanels::~GameDialogPanels() = default;
FriendSearchPort::~FriendSearchPort() = default;

namespace {

// Counts an asking dialog as open from before its thread starts, so the
// frame after the request already sees it, until it has ended.
class AskingDialog {
public:
    // The counter is kept by reference, so the input object must outlive the dialogs that were
    // counted in it.
    AskingDialog() : mCount(G_WinUserInput::getInstance()->mAskingDialogs) { ++mCount; }
    ~AskingDialog() { --mCount; }
    AskingDialog(const AskingDialog&) = delete;
    AskingDialog& operator=(const AskingDialog&) = delete;

private:
    std::atomic<int>& mCount;
};

}  // namespace

void DialogThreads::GameDialogThread(int code) {
    if (code < 4 || code > 6) return;
    // Shared ownership because the type cannot be copied: the thread's copy of the lambda keeps
    // the count up after this function returns, and the count drops when the last copy goes.
    auto open = std::make_shared<AskingDialog>();
    mThreads.emplace_back([this, code, open] { mPanels.runGameDialog(code); });
}

void DialogThreads::NumberEntryThread(int limit) {
    auto open = std::make_shared<AskingDialog>();
    mThreads.emplace_back([this, limit, open] { mPanels.runNumberEntry(limit); });
}

void DialogThreads::PayPasswordThread() {
    auto open = std::make_shared<AskingDialog>();
    mThreads.emplace_back([this, open] { mPanels.runPayPassword(); });
}

void DialogThreads::joinAll() {
    // Blocks until the dialogs have ended. The list is cleared after joining, because destroying a
    // std::thread that is still joinable terminates the program.
    for (std::thread& t : mThreads) {
        if (t.joinable()) t.join();
    }
    mThreads.clear();
}

void RunFriendSearch(GameDialogPanels& panels, FriendSearchPort& port) {
    std::u16string text;
    if (!panels.runFriendSearch(text)) return;
    std::string key;
    if (!text.empty() && !WideToUtf8(text.c_str(), text.size(), key)) {
        Korrin::logPrint("RunFriendSearch", "search text is no UTF-16");
        port.showMessage(kRequestFailed, 1000);
        return;
    }
    if (port.findFriendsByKey(key)) {
        port.startLoadingAnimation();
    } else {
        port.showMessage(kRequestFailed, 1000);
    }
}

void OnVisitUrl(const std::string& url) {
    std::string address;
    Platform::gbkToUtf8Text(url, address, Platform::Unmappable::kQuestionMark);
    std::lock_guard<std::mutex> hold(sOpenerLock);
    sOpeners.emplace_back(UrlOpenThread, address);
}

void joinUrlOpeners() {
    std::vector<std::thread> openers;
    {
        // The list is taken out under the lock and joined outside it, so OnVisitUrl does not wait
        // for a slow opener. An opener added after the swap is left for the next call.
        std::lock_guard<std::mutex> hold(sOpenerLock);
        openers.swap(sOpeners);
    }
    for (std::thread& t : openers) {
        if (t.joinable()) t.join();
    }
}

bool FarmFriendSearchPort::findFriendsByKey(const std::string& keyUtf8) {
    // Kept so that the search result's title names what was searched for.
    // Room for two bytes a character: the converter takes at most half its
    // room in characters, so the UTF-8 length alone would cut ASCII keys.
    const std::string keyGbk = Korrin::utf8ToGbkText(keyUtf8.c_str(), 2 * keyUtf8.size() + 2);
    {
        Korrin::EngineLockGuard lock;
        CPersonalInforPool::getInstance()->mSearchKey = keyGbk;
    }
    return Korrin::GFarmProtocol::getInstance()->findFriendsByKey(static_cast<Korrin::CMoreFriendsParam::GET_MORE_TYPE>(1),
                                                                  keyUtf8);
}

void FarmFriendSearchPort::startLoadingAnimation() { NetToGameInterface::getInstance()->startLoadingAnimation(); }

void FarmFriendSearchPort::showMessage(const std::string& text, int ms) {
    NetToGameInterface::getInstance()->ShowMessage(text, ms);
}
