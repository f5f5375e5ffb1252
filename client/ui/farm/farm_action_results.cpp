// The finished farm actions: harvests, added animals, cures, drugs, hurried
// productions, thefts, opened boxes, used props, pen upgrades, avatar and
// nickname changes. The reply side has changed the pools already; these
// handlers refresh the HUD, float the gains, start the result animations
// and show the failure texts. Every payload a handler reads it takes off the
// record first, so it is freed once on every path.
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/goods_config_pool.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/farm/action_panels.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/dialogs/failure_texts.h"
#include "client/ui/farm_ui.h"
#include "client/ui/farm/farm_animals.h"
#include "client/ui/hud/hud.h"
#include "client/ui/net_ui_control.h"
#include "client/ui/farm/tool_bars.h"
#include "client/ui/ui_ids.h"
#include "client/ui/widgets/panel_widgets.h"
#include "client/ui/widgets/toast_spot.h"
#include "engine/asset/asset.h"
#include "engine/core/wrong_id.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"
#include "engine/gui/widget/toast.h"
#include "protocol/commands.h"
#include "protocol/statuses.h"

using namespace Korrin;

namespace {

// Views the results write besides the HUD's.
constexpr int kPersonalAvatarId = 51;
// updatePeng works with these three: the toast and its text report success or failure, and the
// animation plays on success only.
constexpr int kUpgradeToastId = 2010;
constexpr int kUpgradeTextId = 2011;
constexpr int kUpgradeAnimationId = 5115;
constexpr int kHurryPanelId = 5002;
constexpr int kPropsItemTextId = 5071;
constexpr int kBagAnimalCountId = 2060;
constexpr int kPresentSignalId = 2106;

// Goods types the bag refresh shows, and the props of the prop panel.
// Pen kinds of an upgrade.
constexpr int kPenKindWo = 20;
constexpr int kPenKindPeng = 21;
// showNoUpgrade hides the upgrade button at this many land slots and shows it locked below.
constexpr int kFullPenCapacity = 10;

// Null until setBagRefresh installs a hook. The null is a constant initializer, so it is in place
// before any start-up code runs and cannot wipe out a hook installed by another file's static
// object.
NetUIControl::BagRefresh sBagRefresh = nullptr;

using Text = std::unique_ptr<std::string>;

// Takes the record's text payload (or second word) off the record.
Text takeText(NET_RET_INFO* record) {
    // The payload must be null or a std::string made with new: the cast from void* checks nothing,
    // and the returned pointer deletes it as a string. Clearing the record's word hands over
    // ownership, so a second take yields null instead of a double delete.
    Text text(static_cast<std::string*>(record->payload));
    record->payload = nullptr;
    return text;
}
// The text of a result that carries one also when it failed; a 10090
// record's text is the server's, left for the failure toast.
Text takeResultText(NET_RET_INFO* record) {
    return record->status == kStatusServerText ? nullptr : takeText(record);
}
// Same ownership rule as takeText, for the record's extra word. Use it only for commands whose
// extra is a string; updatePeng's extra is an int and goes through takeInt.
Text takeSecondText(NET_RET_INFO* record) {
    Text text(static_cast<std::string*>(record->extra));
    record->extra = nullptr;
    return text;
}
// Takes the word by reference so that one function serves both payload (useMagicBox) and extra
// (updatePeng) and can null it in the record. The word must be null or an int made with new.
std::unique_ptr<int> takeInt(void*& word) {
    std::unique_ptr<int> value(static_cast<int*>(word));
    word = nullptr;
    return value;
}

struct StatusText {
    int status;
    const char* text;
};

// The failure toast: the first listed status that matches shows its text;
// otherwise the handler's fallback (busy, the server's text, the network
// error), or nothing when the handler is silent about other statuses.
enum class Others { Fallback, Silent };

// A short-lived helper each handler builds on its stack. It owns nothing: it borrows the control
// and its GUI manager, and all lasting state lives in the pools, the views and the user input.
class Results {
public:
    explicit Results(NetUIControl* ui) : mUi(ui), mGui(ui->getGUIManager()) {}

    G_View* view(int id) const { return mGui->getViewById(id); }
    void setVisible(int id, bool visible) const { NetToGameViews::setVisible(mGui, id, visible); }
    void setText(int id, const std::string& text) const { NetToGameViews::setText(mGui, id, text); }
    void showToast(int id) const {
        // The cast gives null for a missing view as well as for one of another class, so a wrong
        // id shows nothing rather than crashing. The toast is placed after show, and updatePeng
        // keeps the same order.
        if (auto* toast = dynamic_cast<G_Toast*>(view(id))) {
            toast->show();
            placeToast(toast);
        }
    }
    void startBlink(int id) const {
        if (auto* blink = dynamic_cast<G_BlinkView*>(view(id))) blink->start();
    }
    // A text on 96 with the experience toast 97.
    void floatExperience(const std::string& text) const {
        setText(kExperienceTextId, text);
        showToast(kExperienceToastId);
    }
    // A null text means the reply brought none; then neither the text nor the toast is touched.
    // Handlers can therefore pass on what takeText or takeResultText returned without a test.
    void floatExperience(const Text& text) const {
        if (text) floatExperience(*text);
    }
    void floatMoney(int amount) const {
        setText(kMoneyTextId, "+" + std::to_string(amount));
        showToast(kMoneyToastId);
    }
    void message(const char* text) const { showMessageToast(mGui, text); }

    // The list is searched in order and the first match wins. In the fallback case the record goes
    // to showFailure with its server text still attached, so a handler must not take that text
    // beforehand; takeResultText leaves it there for this reason.
    void failure(NET_RET_INFO* record, std::initializer_list<StatusText> texts, Others others) const {
        for (const StatusText& t : texts) {
            if (record->status == t.status) {
                message(t.text);
                freeServerText(record);
                return;
            }
        }
        if (others == Others::Fallback)
            mUi->showFailure(record);
        else
            freeServerText(record);
    }
    // A 10090 record carries the server's text; a silent status drops it.
    static void freeServerText(NET_RET_INFO* record) {
        // Only the server-text status is known to carry a string here, so the payload is left
        // alone for every other status. The temporary returned by takeText deletes the string at
        // once.
        if (record->status == kStatusServerText) takeText(record);
    }

    // Points at the pool's own record, not a copy: useMagicBox writes experience, level and money
    // through it. Callers dereference it without a test, so my record must exist before any result
    // is handled.
    PERSONALINFOR* mine() const { return mUi->getGameData()->getPersonalInforPool()->getMyPersonalInfor(); }
    PERSONALINFOR* shownFriend() const { return mUi->getGameData()->getPersonalInforPool()->getFriendPersonalInfor(); }
    void refreshExperience(const PERSONALINFOR& owner) const { showExperience(mGui, owner); }
    CGoodsConfigPool* goods() const { return mUi->getGameData()->getGoodsConfigPool(); }
    // Asks only whether the goods configuration offers an upgrade for this level and slot count.
    // Money is not part of the answer; callers compare getUpdatePrice with it separately.
    bool upgradeOpen(const PERSONALINFOR& me) const { return goods()->isUpdateAvailable(me.level, me.landSlots); }
    // The blinking view and button 2000 stand for the same upgrade, so showing one hides the
    // other.
    void showUsableUpgrade() const {
        setVisible(kUpgradeBlinkId, true);
        setVisible(kUpgradeDisabledButtonId, false);
    }
    // Button 2000 with a picture of the interface pack.
    void setUpgradePicture(const char* file) const {
        if (G_View* button = view(kUpgradeDisabledButtonId))
            button->setTexture(mGui->registerTexture(kUIPackPath, file, kTextureTypePng, true, 0));
    }
    // The upgrade button once the pen can grow no more: locked below the
    // full pen, gone at it.
    void showNoUpgrade(const PERSONALINFOR& me) const {
        setVisible(kUpgradeBlinkId, false);
        // With 8 slots the pen is not full and the locked picture appears; with 10 the test fails
        // and the button goes away. The picture is set before the button is made visible, so it
        // does not appear with the previous one.
        if (me.landSlots < kFullPenCapacity) {
            setUpgradePicture("UpdateDisable.png");
            setVisible(kUpgradeDisabledButtonId, true);
        } else {
            setVisible(kUpgradeDisabledButtonId, false);
        }
    }
    // The extra test of some results: an upgrade open and cheaper than my
    // money shows the blinking button.
    void showUpgradeWhenCheaper() const {
        const PERSONALINFOR& me = *mine();
        // The comparison is strict: with a price of 500, money of 500 changes nothing here and 501
        // shows the button. This function only ever switches the button on, it never locks or
        // hides it.
        if (upgradeOpen(me) && goods()->getUpdatePrice(me.landSlots) < me.money) showUsableUpgrade();
    }
    // The bag's page and grid after an item left it (the bag panel's part).
    void refreshBag(int goodsType) const {
        // Without an installed hook the bag views simply stay as they are.
        if (sBagRefresh) sBagRefresh(mUi, goodsType);
    }
    // Removes an animal's billboards and entity from the farm.
    void removeAnimal(int animalId) const {
        CBaseAnimal* animal = mUi->getGameData()->getAnimalPool()->getBaseAnimal(animalId);
        G_DataOceanManager* manager = G_DataOceanManager::existingInstance();
        // An unknown id or an absent entity manager is allowed, as removeFarmAnimal returns false
        // on a null animal or manager. After a successful removal the animal pointer must not be
        // used again.
        removeFarmAnimal(manager, animal);
    }
    // The index points into the list, so both are reset together; an old index kept beside an
    // emptied list would point past its end.
    void clearLookAt() const {
        mUi->getUserInput()->mLookAtList.clear();
        mUi->getUserInput()->mLookAtIndex = 0;
    }

private:
    NetUIControl* mUi;
    G_GUIManager* mGui;
};

bool succeeded(const NET_RET_INFO* record) { return record->status == kStatusSuccess; }

std::string plusNumber(int value) { return "+" + std::to_string(value); }

}  // namespace

void NetUIControl::setBagRefresh(BagRefresh refresh) { sBagRefresh = refresh; }

NetUIControl::BagRefresh NetUIControl::bagRefresh() { return sBagRefresh; }

void NetUIControl::setUpgradeBtnState() {
    // The button speaks of my own pen, while a friend's farm may be the one on show. Handlers can
    // thus call this without testing the farm first.
    if (!isMyFarm()) return;
    Results r(this);
    const PERSONALINFOR& me = *r.mine();
    if (!r.upgradeOpen(me)) {
        r.showNoUpgrade(me);
        return;
    }
    // A price equal to my money still counts as affordable: at a price of 500, money of 499 only
    // changes the picture of button 2000, while 500 brings up the blinking button.
    if (r.goods()->getUpdatePrice(me.landSlots) > me.money)
        r.setUpgradePicture("Update01.png");
    else
        r.showUsableUpgrade();
}

void NetUIControl::harvestProduct(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusProductGone, str_operator_failed}}, Others::Fallback);
        return;
    }
    // The product line is optional, and toast and animation depend on it. The experience below
    // comes from the record's value, so it floats even when there is no line: a value of 5 shows
    // as "+5".
    if (Text text = takeText(record)) {
        r.setText(kHarvestToastTextId, *text);
        r.showToast(kHarvestToastId);
        r.startBlink(kHarvestAnimationId);
    }
    r.floatExperience(plusNumber(record->value));
    r.refreshExperience(*r.mine());
    setUpgradeBtnState();
}

void NetUIControl::feedAnimal(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusPenFull, str_feed_animal_failed_tip}}, Others::Silent);
        return;
    }
    const Text text = takeText(record);
    r.refreshBag(kGoodsAnimal);
    // The reply side has already put the new animal into the pool, so the size includes it. It is
    // set against my land slots: the third animal in a pen of five passes 3 and 5 to the format.
    const int animals = static_cast<int>(getGameData()->getAnimalPool()->getAnimalMap().size());
    r.setText(kBagAnimalCountId, formatText(uiFormat(&str_current_animal_number), animals, r.mine()->landSlots));
    r.floatExperience(text);
    r.refreshExperience(*r.mine());
    setUpgradeBtnState();
}

void NetUIControl::doctorAnimal(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusCureRefused, str_doctor_Animal_error}, {kStatusAlreadyCured, str_operator_failed}},
                  Others::Fallback);
        return;
    }
    const Text text = takeText(record);
    r.startBlink(kCureAnimationId);
    // On my farm the HUD shows my values, and the cure may have changed experience and with it the
    // upgrade. On a friend's farm the HUD shows the host, so the host's money and level are
    // rewritten, and only if the record's value says money was gained.
    if (isMyFarm()) {
        r.refreshExperience(*r.mine());
        setUpgradeBtnState();
    } else if (record->value != 0) {
        const PERSONALINFOR& host = *r.shownFriend();
        r.setText(kMoneyViewId, std::to_string(host.money));
        r.floatMoney(record->value);
        r.setText(kLevelViewId, std::to_string(host.level));
    }
    r.floatExperience(text);
}

void NetUIControl::drugAnimalAct(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        r.failure(record,
                  {{kStatusDrugLimit, str_drug_over},
                   {kStatusServerBusy, str_server_busy},
                   {kStatusAlreadyDrugged, str_operator_failed}},
                  Others::Silent);
        return;
    }
    r.startBlink(kDrugAnimationId);
}

void NetUIControl::stealProduct(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        r.failure(record,
                  {{kStatusStealTooGreedy, str_steal_error_tip},
                   {kStatusNothingLeftToSteal, str_steal_error_max_tip},
                   {kStatusProductGone, str_steal_error_no_product_tip}},
                  Others::Fallback);
        return;
    }
    // Taken only after the success test, since on failure the payload may be the server's text
    // that the failure path still needs.
    if (Text text = takeText(record)) r.setText(kStealToastTextId, *text);
    r.showToast(kStealToastId);
    r.startBlink(kStealAnimationId);
}

void NetUIControl::stealAll(NET_RET_INFO* record) {
    Results r(this);
    if (succeeded(record)) {
        // The record is passed on untouched, its text still attached, so stealProduct takes the
        // payload and shows the same toast and animation as for a single theft.
        stealProduct(record);
        return;
    }
    if (record->status == kStatusStealAllFoundNothing) {
        r.message(str_steal_error_max_tip);
        // Nothing is left to take on this farm, so the list of animals to look at is dropped as
        // well. The other failures keep it.
        r.clearLookAt();
        return;
    }
    r.failure(record, {{kStatusServerBusy, str_server_busy}}, Others::Silent);
}

void NetUIControl::ganChan(NET_RET_INFO* record) {
    Results r(this);
    // Taken before the status test because a failed reply can carry a text too, which is then
    // freed when this handler returns. For a server-text status this is null and the payload stays
    // for the failure toast.
    const Text text = takeResultText(record);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusAlreadyHurried, str_operator_failed}}, Others::Fallback);
        return;
    }
    if (isMyFarm()) {
        r.refreshExperience(*r.mine());
        if (r.upgradeOpen(*r.mine())) r.showUsableUpgrade();
        setUpgradeBtnState();
    } else {
        // On a friend's farm the experience bar belongs to the friend, so it is redrawn from the
        // friend's record; my upgrade button is left alone.
        r.refreshExperience(*r.shownFriend());
    }
    r.floatExperience(text);
    r.startBlink(kHurryAnimationId);
}

void NetUIControl::ganChanAll(NET_RET_INFO* record) {
    Results r(this);
    // Runs before the status test, so the look-at list is emptied whether the request succeeded or
    // failed.
    r.clearLookAt();
    const Text text = takeResultText(record);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusServerBusy, str_server_busy}, {kStatusAlreadyHurried, str_operator_failed}},
                  Others::Fallback);
        return;
    }
    if (isMyFarm()) {
        r.refreshExperience(*r.mine());
        setUpgradeBtnState();
    } else {
        r.refreshExperience(*r.shownFriend());
    }
    // Only success closes the panel; a refused request leaves it open.
    r.setVisible(kHurryPanelId, false);
    r.floatExperience(text);
    r.startBlink(kHurryAnimationId);
}

void NetUIControl::harvestAnimal(NET_RET_INFO* record) {
    Results r(this);
    // The record names the animal by id; one already gone is skipped.
    const int animalId = record->reserved;
    if (!succeeded(record)) {
        // The animal no longer exists on the server's side, so it is taken off the scene although
        // the command failed. Otherwise it would stay on show and the player could pick it again.
        if (record->status == kStatusAnimalGone) {
            r.removeAnimal(animalId);
            r.message(str_operator_failed);
            return;
        }
        r.failure(record, {}, Others::Fallback);
        return;
    }
    // The temporary text lives until the end of this statement, long enough to be copied into the
    // view, and is freed right after.
    r.floatExperience(takeText(record));
    r.refreshExperience(*r.mine());
    r.removeAnimal(animalId);
    r.startBlink(kHarvestAnimationId);
    setUpgradeBtnState();
}

void NetUIControl::harvestAll(NET_RET_INFO* record) {
    Results r(this);
    const Text text = takeResultText(record);
    // The second word is taken on failure too, so that it is freed on that path. Unlike the
    // payload it never holds the server's text, hence no status test.
    const Text line = takeSecondText(record);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusReapAllFoundNothing, str_operator_failed}}, Others::Fallback);
        return;
    }
    r.floatExperience(text);
    r.refreshExperience(*r.mine());
    if (line) {
        r.setText(kHarvestToastTextId, *line);
        r.showToast(kHarvestToastId);
    }
    r.startBlink(kHarvestAnimationId);
    setUpgradeBtnState();
}

void NetUIControl::useMagicBox(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        r.failure(record, {{kStatusItemGone, str_openMaxgic_box_fail_1}, {kStatusNotSupported, str_openMaxgic_box_faid_2}},
                  Others::Silent);
        return;
    }
    // This command's payload is a number, the experience gained, and its text line travels in the
    // extra word. A missing number counts as a gain of 0.
    const std::unique_ptr<int> gained = takeInt(record->payload);
    const Text line = takeSecondText(record);
    r.refreshBag(kGoodsProps);
    PERSONALINFOR& me = *r.mine();
    const int gain = gained ? *gained : 0;
    // Levels up as far as the gain reaches, keeping the remainder; a level
    // the table does not hold (a need of 0 or less) ends the climb.
    int experience = me.totalExp + gain;
    int level = me.level;
    const LevelExpPool* levels = getGameData()->getLevelExpPool();
    // The need is read again after each step because it depends on the level just reached. With
    // needs of 50 at level 1 and 70 at level 2, 30 experience plus a gain of 100 makes 130: minus
    // 50 leaves 80 at level 2, minus 70 leaves 10 at level 3, where the climb ends if 10 is below
    // the next need.
    for (int need = levels->getUpGradeExp(level); need > 0 && experience >= need; need = levels->getUpGradeExp(level)) {
        experience -= need;
        ++level;
    }
    // Both are stored before the HUD is refreshed, since refreshExperience and setUpgradeBtnState
    // read them from this same record.
    me.totalExp = experience;
    me.level = level;
    const bool mineShown = isMyFarm();
    if (mineShown) {
        r.refreshExperience(me);
        setUpgradeBtnState();
    }
    if (gain != 0) r.floatExperience(std::to_string(gain));
    me.money += record->value;
    // My money is always updated in the pool, but the view is written only on my farm, as on a
    // friend's farm it shows the host's money.
    if (mineShown) r.setText(kMoneyViewId, std::to_string(me.money));
    // Must follow the addition: setUpgradeBtnState above still judged the old money. With a price
    // of 500, money of 450 and a gain of 100, only this call sees 550 and shows the button.
    r.showUpgradeWhenCheaper();
    if (record->value != 0) r.floatMoney(record->value);
    if (line) {
        r.setText(kMagicBoxTextId, *line);
        r.showToast(kMagicBoxToastId);
    }
}

void NetUIControl::useProps(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        if (record->status == kStatusPropRefused) {
            Results::freeServerText(record);
            return;
        }
        r.failure(record, {{kStatusPropUnusable, str_useProps_error}, {kStatusItemGone, str_use_props_goods_empty}},
                  Others::Fallback);
        return;
    }
    // The value is the key of the item to look up in the bag; 0 names none, so there is no count
    // to show.
    if (record->value == 0) return;
    if (const BAGINFOR* item = getGameData()->getBags()->getBagInfor(kGoodsHerbage, record->value)) {
        char line[256];
        // Lines longer than 255 characters are cut by snprintf and still end in a null, so a long
        // item name cannot overrun the buffer.
        std::snprintf(line, sizeof line, "%s\n  x%d", item->mName.c_str(), item->mCount);
        r.setText(kPropsItemTextId, line);
    }
}

void NetUIControl::updatePeng(NET_RET_INFO* record) {
    Results r(this);
    // Taken before the status test so that the number is freed on failure as well.
    const std::unique_ptr<int> kind = takeInt(record->extra);
    if (!succeeded(record)) {
        Results::freeServerText(record);
        r.setText(kUpgradeTextId, record->status == kStatusNoMoney ? str_update_tip2 : str_update_tip4);
        if (auto* toast = dynamic_cast<G_Toast*>(r.view(kUpgradeToastId))) {
            toast->setDelayedTime(0);
            toast->show();
            placeToast(toast);
        }
        return;
    }
    const char* building = nullptr;
    if (kind && *kind == kPenKindPeng) building = str_peng;
    if (kind && *kind == kPenKindWo) building = str_wo;
    // A missing or unknown kind leaves building null, which must not reach the format; the text is
    // emptied instead, so that no message from an earlier upgrade stays there.
    r.setText(kUpgradeTextId, building ? formatText(uiFormat(&str_update_success), building) : std::string());
    r.startBlink(kUpgradeAnimationId);
    const PERSONALINFOR& me = *r.mine();
    if (!r.upgradeOpen(me)) {
        r.showNoUpgrade(me);
    } else if (r.goods()->getUpdatePrice(me.landSlots) > me.money) {
        r.setVisible(kUpgradeBlinkId, false);
        r.setVisible(kUpgradeDisabledButtonId, true);
        r.setUpgradePicture("Update01.png");
    }
}

void NetUIControl::modifyStatue(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        Results::freeServerText(record);
        r.message(avatarFailureText());
        return;
    }
    r.setVisible(kStatueChoicePanelId, false);
    // The avatar appears in the HUD and in the personal panel, and both are redrawn from my
    // record, which already holds the new choice.
    for (int id : {kAvatarViewId, kPersonalAvatarId}) showAvatar(getGUIManager(), r.view(id), *r.mine());
    getUserInput()->mStatuePanelState = 2;
    r.setVisible(kPersonalPanelId, false);
    getUserInput()->mTool = WRONG_ID;
}

void NetUIControl::modifyNickname(NET_RET_INFO* record) {
    Results r(this);
    if (!succeeded(record)) {
        Results::freeServerText(record);
        r.message(nicknameFailureText());
        return;
    }
    // Read from my record, not from the reply. An empty name shows the placeholder text in place
    // of a blank.
    const std::string& nickname = r.mine()->nickname;
    if (nickname.empty()) {
        r.setText(kFarmNameId, str_mine_name_tip);
        r.setText(kPersonalNameId, str_mine_name_tip);
    } else {
        r.setText(kFarmNameId, friend_rows::shortName(nickname));
    }
}

void NetUIControl::downLoadConfigFile(NET_RET_INFO*) {
    Results r(this);
    // The record is not needed: the bar's fraction depends on the level table, so it is worked out
    // again from the experience and level of whoever's farm is on show.
    const PERSONALINFOR& owner = isMyFarm() ? *r.mine() : *r.shownFriend();
    if (auto* bar = dynamic_cast<G_ProgressBar*>(r.view(kExperienceBarId)))
        bar->setProgress(experienceFraction(owner.totalExp, owner.level));
}

void NetUIControl::getPrice() { Results(this).setVisible(kPresentSignalId, isMyFarm()); }

namespace {

// Constructed at program start, this table ties each command to its handler. A handler that needs
// another payload type or owner of the record has to agree with the reply side of the same
// command.
const NetUIControl::Registration kFarmActionResults{
    {kCmdModyImage, [](NetUIControl* ui, NET_RET_INFO* r) { ui->modifyStatue(r); }},
    {kCmdUserLogin, [](NetUIControl* ui, NET_RET_INFO*) { ui->getPrice(); }},
    {kCmdReapProduct, [](NetUIControl* ui, NET_RET_INFO* r) { ui->harvestProduct(r); }},
    {kActNicknameChanged, [](NetUIControl* ui, NET_RET_INFO* r) { ui->modifyNickname(r); }},
    {kCmdAddPet, [](NetUIControl* ui, NET_RET_INFO* r) { ui->feedAnimal(r); }},
    {kCmdCatchAnimal, [](NetUIControl* ui, NET_RET_INFO* r) { ui->harvestAnimal(r); }},
    {kCmdAccouche, [](NetUIControl* ui, NET_RET_INFO* r) { ui->ganChan(r); }},
    {kCmdCurePet, [](NetUIControl* ui, NET_RET_INFO* r) { ui->doctorAnimal(r); }},
    {kCmdDoEvil, [](NetUIControl* ui, NET_RET_INFO* r) { ui->drugAnimalAct(r); }},
    {kCmdUpdateCrib, [](NetUIControl* ui, NET_RET_INFO* r) { ui->updatePeng(r); }},
    {kCmdAccoucheAll, [](NetUIControl* ui, NET_RET_INFO* r) { ui->ganChanAll(r); }},
    {kCmdReapAll, [](NetUIControl* ui, NET_RET_INFO* r) { ui->harvestAll(r); }},
    {kCmdUseProps, [](NetUIControl* ui, NET_RET_INFO* r) { ui->useProps(r); }},
    {kCmdSplitPresent, [](NetUIControl* ui, NET_RET_INFO* r) { ui->useMagicBox(r); }},
    {kCmdSteal, [](NetUIControl* ui, NET_RET_INFO* r) { ui->stealProduct(r); }},
    {kCmdStealAll, [](NetUIControl* ui, NET_RET_INFO* r) { ui->stealAll(r); }},
    {kCmdExpLevel, [](NetUIControl* ui, NET_RET_INFO* r) { ui->downLoadConfigFile(r); }},
};

}  // namespace
