/*
 * Hands the records of finished requests to handlers chosen by act, and itself handles lost
 * connections and general failures. Each frame processRusult walks the user input's list, sorts
 * out the session, overload and unanswered cases by status, and passes the rest to dispatch, which
 * looks the act up in one table shared by the process. Handler families fill that table through
 * setHandler or Registration, so they must have done so before their first record arrives.
 */
#include "client/ui/net_ui_control.h"

#include <string>

#include "client/game/data_ocean.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "client/ui/ui_ids.h"
#include "engine/core/log.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "platform/net/tcp_socket.h"
#include "platform/text/gbk_text.h"
#include "protocol/commands.h"

using namespace Korrin;

NetUIControl* NetUIControl::sInstance = nullptr;

NetUIControl* NetUIControl::getInstance() {
    if (!sInstance) {
        // The protocol is passed as null and fetched by getProtocol at first need.
        sInstance = new NetUIControl(G_GUIManager::getInstance(), G_WinUserInput::getInstance(),
                                     CGameDataOcean::getInstance(), nullptr);
    }
    return sInstance;
}

NetUIControl::NetUIControl(G_GUIManager* gui, G_WinUserInput* input, CGameDataOcean* gameData,
                           GFarmProtocol* protocol)
    : mGUIManager(gui), mUserInput(input), mGameData(gameData), mProtocol(protocol) {
    // The first instance built becomes the shared one; a later one works on its own without
    // replacing it.
    if (!sInstance) sInstance = this;
}

GFarmProtocol* NetUIControl::getProtocol() {
    if (mProtocol == nullptr) mProtocol = GFarmProtocol::getInstance();
    return mProtocol;
}

NetUIControl::~NetUIControl() {
    if (sInstance == this) sInstance = nullptr;
}

std::map<int, NetUIControl::Handler>& NetUIControl::handlers() {
    // A local static is built at the first call, so file-scope Registration objects can enter
    // handlers while the program is still loading, whatever order their files are initialised in.
    static std::map<int, Handler> table = {
        {kActTimeout, [](NetUIControl* ui, NET_RET_INFO* record) { ui->networkTimeout(record); }},
        {kActNetworkError, [](NetUIControl* ui, NET_RET_INFO* record) { ui->networkError(record); }},
        {kActWorldUnreachable, [](NetUIControl* ui, NET_RET_INFO* record) { ui->worldUnreachable(record); }},
        {kActWorldBack, [](NetUIControl* ui, NET_RET_INFO*) { ui->worldBack(); }},
        // The bucket reply needs nothing on the panels.
        {kCmdFetchBucketInfo, nullptr},
    };
    return table;
}

// Assigning through the index replaces an earlier handler of the same act, so the last one entered
// wins.
void NetUIControl::setHandler(int act, Handler handler) { handlers()[act] = handler; }

NetUIControl::Registration::Registration(std::initializer_list<std::pair<int, Handler>> entries) {
    for (const auto& entry : entries) setHandler(entry.first, entry.second);
}

void NetUIControl::processRusult() {
    std::list<NET_RET_INFO>& records = mUserInput->mNetRetInfos;
    // Appending to a std::list leaves iterators valid and end() is read anew at each step, which
    // is why records added by a handler are still reached in this walk.
    for (auto node = records.begin(); node != records.end(); ++node) {
        NET_RET_INFO* record = &*node;
        // While a renewal is running, an expired record falls through to the branches below and
        // goes to its handler.
        if (record->status == kStatusSessionExpired && !mUserInput->mSessionRefreshing) {
            // The records handled so far leave now, so none is handled twice
            // when the walk runs again next frame.
            records.erase(records.begin(), node);
            showSessionExpired();
            return;
        }
        if (record->status == kStatusServerOverloaded) {
            showMessageToast(mGUIManager, str_server_busy);
        } else if (record->status == NetToGameInterface::kStatusNotReached) {
            // The act's handler still ends what the request began, as for a
            // failure without a code; its failure toast is held back: the
            // transport's record has told the player once for the outage.
            record->status = 0;
            // Lives until the end of this branch, so it covers the handler and nothing after it.
            MessageToastHold hold;
            mDispatchingUnanswered = true;
            dispatch(record);
            mDispatchingUnanswered = false;
        } else {
            dispatch(record);
        }
        // Also reached by overloaded records, whose handler was skipped, so what they own is freed
        // too. It must run before clear() destroys the record.
        releaseOwnedWords(record);
    }
    records.clear();
}

void NetUIControl::dispatch(NET_RET_INFO* record) {
    const auto& table = handlers();
    // Looked up with find, since indexing would enter a null handler for an unknown act and
    // silence its log line next time.
    const auto found = table.find(record->act);
    if (found == table.end()) {
        logPrint("Unknow act Type", " = %d", record->act);
        return;
    }
    if (found->second) found->second(this, record);
}

void NetUIControl::releaseOwnedWords(NET_RET_INFO* record) { G_WinUserInput::releaseOwnedWords(*record); }

void NetUIControl::showSessionExpired() {
    if (auto* message = dynamic_cast<G_TextView*>(mGUIManager->getViewById(kQuitMessageId)))
        message->setText(str_relogin_error);
    if (G_View* dialog = mGUIManager->getViewById(kQuitDialogId)) dialog->setVisible(true);
}

void NetUIControl::networkTimeout(const NET_RET_INFO* record) {
    // A missing record counts as the first report of the outage. Whether or not the toast shows,
    // the loading effect is stopped.
    if (!record || record->value == 0) showMessageToast(mGUIManager, str_network_timeout, kOutageToastMs);
    stopLoadingEffect(mGUIManager);
}

void NetUIControl::networkError(const NET_RET_INFO* record) {
    if (!record || record->value == 0) showMessageToast(mGUIManager, str_network_error_in_connet, kOutageToastMs);
    stopLoadingEffect(mGUIManager);
}

namespace {

std::string gbk(const std::string& utf8) { return Platform::utf8AsGbk(utf8); }

}  // namespace

// The world's address and port; "" before the game knows one.
static std::string worldAddress(GFarmProtocol* protocol) {
    sockaddr_in peer{};
    if (!protocol || !protocol->peerAddress(&peer)) return std::string();
    return addressText(peer);
}

std::string NetUIControl::worldUnreachableText() {
    const std::string address = worldAddress(getProtocol());
    // The literals are UTF-8 and are converted once, after joining. The space comes with the
    // address, so the sentence has no gap when none is known.
    return gbk("无法连接到世界" + (address.empty() ? std::string() : " " + address) +
               "，它可能已关闭。游戏会继续尝试，世界回来时会告诉你。");
}

std::string NetUIControl::worldBackText() {
    const std::string address = worldAddress(getProtocol());
    // The address stands apart from the words on both sides.
    return gbk("世界" + (address.empty() ? std::string() : " " + address + " ") + "又连上了，可以接着玩了。");
}

void NetUIControl::worldUnreachable(const NET_RET_INFO* record) {
    G_View* loading = mGUIManager->getViewById(kLoadingViewId);
    // Read before the loading effect is stopped below, since afterwards it would no longer tell
    // whether the player was waiting.
    const bool waiting = loading != nullptr && loading->isVisible();
    if (record == nullptr || record->value == 0 || waiting)
        showMessageToast(mGUIManager, worldUnreachableText().c_str(), kOutageToastMs);
    stopLoadingEffect(mGUIManager);
}

void NetUIControl::worldBack() { showMessageToast(mGUIManager, worldBackText().c_str(), kOutageToastMs); }

void NetUIControl::showFailure(NET_RET_INFO* record) {
    if (record->status == kStatusServerText) {
        auto* text = static_cast<std::string*>(record->payload);
        // Ownership of the server's text moves here. Clearing the record's pointer before the
        // delete keeps later code from using or freeing the string again.
        record->payload = nullptr;
        if (text != nullptr) showMessageToast(mGUIManager, text->c_str());
        delete text;
        return;
    }
    showMessageToast(mGUIManager, record->status == kStatusServerBusy ? str_server_busy : str_network_error);
}
