/*
 * Runs the step that follows a click in a purchase dialog: trying again, confirming, ordering by
 * text message, explaining the currency or opening the pay page. Handlers derived from CloseDialog
 * call its mouseClicked to hide the dialog they were given; the other two leave the dialogs on
 * screen. The pending goods and count live in the GFarmProtocol singleton, not in the buttons, so
 * they are read at the click.
 */
#include "client/ui/dialogs/dialog_buttons.h"

#include "client/game/personal_infor_pool.h"
#include "client/net/account_page_address.h"
#include "client/net/farm_protocol.h"
#include "client/net/net_to_game_interface.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/core/log.h"
#include "platform/text/gbk_text.h"
#include "protocol/account_pages.h"
#include "protocol/statuses.h"

using namespace Korrin;

namespace {

// Must equal the id under which the currency explanation is registered; when the lookup finds no
// view, the click does nothing.
constexpr int kCurrencyExplanationId = 6050;

}  // namespace

void CloseDialog5::mouseClicked(const G_MouseEvent& e) {
    CloseDialog::mouseClicked(e);
    GNetToLogin* login = GNetToLogin::getInstance();
    if (login->getLastCode() == kStatusWrongPassword) login->setLastCode(0);
}

void RetryDialog::mouseClicked(const G_MouseEvent& e) {
    CloseDialog::mouseClicked(e);
    NetToGameInterface::getInstance()->showBuyUI_PC();
}

void BuyListener::mouseClicked(const G_MouseEvent& e) {
    CloseDialog::mouseClicked(e);
    GFarmProtocol* protocol = GFarmProtocol::getInstance();
    protocol->buyProduct(protocol->pendingGoodsId(), protocol->pendingCount(), nullptr, true);
}

void SmsBuyDialog::mouseClicked(const G_MouseEvent& e) {
    NetToGameInterface::getInstance()->smsBuyHint();
    CloseDialog::mouseClicked(e);
}

void WhatAnimalDialog::mouseClicked(const G_MouseEvent&) {
    if (G_View* explanation = mGUIManager->getViewById(kCurrencyExplanationId)) explanation->setVisible(true);
}

void WillPayDialog::mouseClicked(const G_MouseEvent&) {
    auto visit = GFarmProtocol::getInstance()->visitHook();
    if (!visit) return;
    const std::string address = configuredAccountPageAddress(kPayPagePath);
    if (address.empty()) {
        logPrint("WillPayDialog", "the configuration names no server, so there is no pay page to open");
        return;
    }
    // The page opens with the player's account filled in; pages read UTF-8.
    std::string account;
    // When the conversion fails the text is emptied and the page still opens, with an empty
    // account handed to withAccount.
    if (!Platform::gbkToUtf8Text(CPersonalInforPool::getInstance()->getMyPersonalInfor()->account, account))
        account.clear();
    visit(withAccount(address, account));
}
