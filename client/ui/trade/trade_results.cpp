// The trade results: the storehouse list, sales, purchases, grass put into
// a trough and ornaments set or removed. The reply side has already changed
// money, storehouse, bag, shop and scene; these show the outcome and bring
// the panels in step. A record's text payload is freed here, whatever the
// status.
#include <cstdio>
#include <memory>
#include <string>

#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/goods_config_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/list_results.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/trade/shop_panel.h"
#include "client/ui/trade/storage_panel.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/player_panels.h"
#include "client/ui/widgets/toast_spot.h"
#include "engine/asset/asset.h"
#include "engine/gui/grid_view.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

using namespace Korrin;
using NetToGameViews::setText;
using NetToGameViews::setVisible;

namespace {

// The ornaments that stand for taking a decoration off.
constexpr int kFirstRemovalOrnament = 60003;
constexpr int kLastRemovalOrnament = 60005;

// Takes the record's text payload out of it.
std::unique_ptr<std::string> takeText(NET_RET_INFO* record) {
    std::unique_ptr<std::string> text(static_cast<std::string*>(record->payload));
    record->payload = nullptr;
    return text;
}

void setNumber(G_GUIManager* gui, int id, const char* format, long long value) {
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    setText(gui, id, line);
}

void refreshGrid(G_GUIManager* gui, int id) {
    auto* grid = dynamic_cast<G_GridView*>(gui->getViewById(id));
    if (grid && grid->getAdapter()) grid->updateByAdapter();
}

// "+n" on a floating gain and its toast shown.
void floatGain(G_GUIManager* gui, int textId, int toastId, int amount) {
    setNumber(gui, textId, "+%lld", amount);
    if (auto* toast = dynamic_cast<G_Toast*>(gui->getViewById(toastId))) {
        toast->show();
        placeToast(toast);
    }
}

void applyOrnament(int ornament) {
    if (G_DataOceanManager* manager = G_DataOceanManager::existingInstance()) manager->modifyOrnamentModel(ornament);
}

}  // namespace

// Helpers that need the dispatcher's collaborators.
namespace {

PERSONALINFOR* mine(NetUIControl* ui) { return ui->getGameData()->getPersonalInforPool()->getMyPersonalInfor(); }

void showMyMoney(NetUIControl* ui) {
    if (ui->isMyFarm()) setNumber(ui->getGUIManager(), kMoneyViewId, "%lld", mine(ui)->money);
}

// The pen upgrade's price against my money: after a sale, whether it came
// within reach; after a purchase, whether it went out of reach.
void recheckUpgrade(NetUIControl* ui, bool afterSale) {
    PERSONALINFOR* me = mine(ui);
    CGoodsConfigPool* goods = ui->getGameData()->getGoodsConfigPool();
    if (!goods->isUpdateAvailable(me->level, me->landSlots)) return;
    const int price = goods->getUpdatePrice(me->landSlots);
    G_GUIManager* gui = ui->getGUIManager();
    if (afterSale && price < me->money) {
        setVisible(gui, kUpgradeBlinkId, true);
        setVisible(gui, kUpgradeDisabledButtonId, false);
    } else if (!afterSale && price > me->money) {
        setVisible(gui, kUpgradeBlinkId, false);
        if (G_View* tooDear = gui->getViewById(kUpgradeDisabledButtonId)) {
            tooDear->setTexture(gui->registerTexture(kUIPackPath, "Update01.png", kTextureTypePng, true, 0));
            tooDear->setVisible(true);
        }
    }
}

// The storehouse's total, page text and grid after its list changed;
// `fromStart` shows the first page.
void refreshStorehouse(NetUIControl* ui, bool fromStart) {
    G_GUIManager* gui = ui->getGUIManager();
    const int records = storedProductCount();
    setNumber(gui, kStorageValueId, "%lld", storageValue());
    StorageAutoAdapter* adapter = storageAdapter(gui);
    if (adapter) {
        const int pages = listPageCount(records, kStorePageSize);
        if (fromStart) adapter->mPage = 0;
        // A page emptied by the sale is not shown.
        if (adapter->mPage + 1 > pages) adapter->mPage = pages - 1;
        if (records > 0) showPageText(gui, kStoragePageTextId, adapter->mPage, pages);
    }
    if (records == 0) {
        if (auto* page = dynamic_cast<G_TextView*>(gui->getViewById(kStoragePageTextId))) page->setText("");
    }
    refreshGrid(gui, kStorageGridId);
}

}  // namespace

void NetUIControl::loadStorage(NET_RET_INFO* record) {
    G_GUIManager* gui = getGUIManager();
    if (record->status != kStatusSuccess) {
        failListLoad(this, record);
        return;
    }
    stopLoadingEffect(gui);
    setVisible(gui, kStorageEmptyTextId, storedProductCount() == 0);
    refreshStorehouse(this, true);
    showPlayerPanel(gui, kStoragePanelId);
}

void NetUIControl::sellProductAct(NET_RET_INFO* record) {
    if (record->status != kStatusSuccess) {
        showFailure(record);
        return;
    }
    G_GUIManager* gui = getGUIManager();
    std::unique_ptr<std::string> text = takeText(record);
    G_WinUserInput* input = getUserInput();
    auto* animation = dynamic_cast<G_BlinkView*>(gui->getViewById(kSellAllAnimationId));
    auto* ending = animation ? dynamic_cast<Sell_ALL_AnimateListener*>(animation->getAnimationListener()) : nullptr;
    if (input->mSellAllPending && ending) {
        // The text waits for the end of the animation.
        input->mSellAllPending = false;
        ending->mText = text ? *text : std::string();
        animation->start();
    } else {
        input->mSellAllPending = false;
        if (text) showMessageToast(gui, text->c_str());
    }
    refreshStorehouse(this, false);
    setVisible(gui, kStorageEmptyTextId, storedProductCount() == 0);
    showMyMoney(this);
    floatGain(gui, kMoneyTextId, kMoneyToastId, record->value);
    recheckUpgrade(this, true);
}

void NetUIControl::purchaseGoodsAct(NET_RET_INFO* record) {
    G_GUIManager* gui = getGUIManager();
    if (record->status == kStatusSuccess) {
        showMyMoney(this);
        if (std::unique_ptr<std::string> text = takeText(record)) showMessageToast(gui, text->c_str());
        G_View* ornaments = gui->getViewById(kShopOrnamentPageId);
        if (ornaments && ornaments->isVisible()) {
            refreshGrid(gui, kShopOrnamentGridId);
            applyOrnament(record->value);
        }
    } else if (record->status == kStatusNoMoney) {
        showMessageToast(gui, str_purchase_goods_money_error_tip);
    } else if (record->status == kStatusOrnamentOwned) {
        showMessageToast(gui, str_buy_ornament_error);
    } else {
        showFailure(record);
    }
    takeText(record);
    recheckUpgrade(this, false);
}

void NetUIControl::addGrassAct(NET_RET_INFO* record) {
    G_GUIManager* gui = getGUIManager();
    if (record->status == kStatusTroughFull) {
        showMessageToast(gui, str_crib_full_tip);
        takeText(record);
        return;
    }
    if (record->status != kStatusSuccess) {
        showFailure(record);
        return;
    }
    if (std::unique_ptr<std::string> text = takeText(record)) showMessageToast(gui, text->c_str());
    // The list of the tab that stays pressed, its page kept within the list
    // (the bag panel's part): grass is added from the props tab too.
    if (BagRefresh refresh = bagRefresh()) refresh(this, pressedBagGoodsType(gui));
    if (record->value != 0) floatGain(gui, kExperienceTextId, kExperienceToastId, record->value);
}

void NetUIControl::useOrnament(NET_RET_INFO* record) {
    takeText(record);
    if (record->status != kStatusSuccess) return;
    const int ornament = record->value;
    const bool removal = ornament >= kFirstRemovalOrnament && ornament <= kLastRemovalOrnament;
    showMessageToast(getGUIManager(), removal ? str_use_ornament_cancel_success : str_use_ornament_setting_success);
    getGameData()->getShop()->setThemeUsedState(ornament, removal ? 0 : 1);
    refreshGrid(getGUIManager(), kBagOrnamentGridId);
    applyOrnament(ornament);
}

namespace {

const NetUIControl::Registration kTradeResults{
    {kCmdFetchStorageInfo, [](NetUIControl* ui, NET_RET_INFO* r) { ui->loadStorage(r); }},
    {kCmdSellProduct, [](NetUIControl* ui, NET_RET_INFO* r) { ui->sellProductAct(r); }},
    {kCmdPurchase, [](NetUIControl* ui, NET_RET_INFO* r) { ui->purchaseGoodsAct(r); }},
    {kCmdFeed, [](NetUIControl* ui, NET_RET_INFO* r) { ui->addGrassAct(r); }},
    {kCmdUseOrnament, [](NetUIControl* ui, NET_RET_INFO* r) { ui->useOrnament(r); }},
};

}  // namespace
