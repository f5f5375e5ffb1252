/*
 * Turns a farm owner's record into what the upper HUD shows, and folds and unfolds the right bar.
 * The text and fraction helpers compute values without touching a view; the show functions look
 * their views up by id and write the record into them. showOwnerValues includes showExperience, so
 * a caller needs one or the other, while the avatar is swapped separately.
 */
#include "client/ui/hud/hud.h"

#include "client/game/data_ocean.h"
#include "client/game/level_exp_pool.h"
#include "client/game/personal_infor_pool.h"
#include "client/game/scene_control.h"
#include "client/net/net_to_game_views.h"
#include "client/ui/contacts/friend_rows.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/widget/spin_view.h"
#include "engine/gui/widget/text_view.h"

using namespace Korrin;
using NetToGameViews::setVisible;

namespace {

// The masked part ends at 3 + 4 = 7, the same as the longest unmasked length. Keep the two in
// step: substr throws when its start lies beyond the end of the text.
constexpr std::size_t kShownAccountLength = 7;
constexpr std::size_t kMaskFrom = 3;
constexpr std::size_t kMaskLength = 4;

}  // namespace

std::string hudName(const std::string& nickname, const std::string& emptyName) {
    return nickname.empty() ? emptyName : friend_rows::shortName(nickname);
}

std::string maskedAccount(const std::string& account) {
    if (account.size() <= kShownAccountLength) return account;
    // An account "12345678" becomes "123****8"; one of exactly 7 characters has already been
    // returned whole.
    return account.substr(0, kMaskFrom) + std::string(kMaskLength, '*') + account.substr(kMaskFrom + kMaskLength);
}

float experienceFraction(int experience, int level) {
    const int need = CGameDataOcean::getInstance()->getLevelExpPool()->getUpGradeExp(level);
    if (need <= 0) return 0.0f;
    // Converted before dividing, since 50 / 200 in integers would be 0 and not 0.25. The result is
    // not capped: 300 of 200 gives 1.5.
    return static_cast<float>(experience) / static_cast<float>(need);
}

void showExperience(G_GUIManager* gui, const PERSONALINFOR& owner) {
    // A view that is absent or of another type makes the cast null and is skipped, without holding
    // back the others.
    if (auto* bar = dynamic_cast<G_ProgressBar*>(gui->getViewById(kExperienceBarId)))
        bar->setProgress(experienceFraction(owner.totalExp, owner.level));
    if (auto* level = dynamic_cast<G_TextView*>(gui->getViewById(kLevelViewId))) level->setText(owner.level);
}

void showOwnerValues(G_GUIManager* gui, const PERSONALINFOR& owner, const std::string& name) {
    showExperience(gui, owner);
    if (auto* money = dynamic_cast<G_TextView*>(gui->getViewById(kMoneyViewId))) money->setText(owner.money);
    if (auto* label = dynamic_cast<G_TextView*>(gui->getViewById(kFarmNameId))) label->setText(name);
}

void showAvatar(G_GUIManager* gui, G_View* view, const PERSONALINFOR& owner, bool deferred) {
    if (view == nullptr) return;
    if (G_ABaseTexture* old = view->getTexture()) {
        // The view lets go of the texture before it is unregistered, so it is not left pointing at
        // a released one.
        view->setTexture(nullptr);
        gui->unregisterTexture(old, true, true);
    }
    // A record without an avatar (not loaded yet) leaves the view empty.
    if (owner.statueIcon.empty()) return;
    view->setTexture(gui->registerTexture(owner.statueDir.c_str(), owner.statueIcon.c_str(), kTextureTypePng,
                                          deferred, 0));
}

void TriangleRightListener::mouseClicked(const G_MouseEvent&) {
    setVisible(mFarm->getGUIManager(), kRightBarFoldedId, true);
    setVisible(mFarm->getGUIManager(), kRightBarId, false);
}

void TriangleLeftListener::mouseClicked(const G_MouseEvent&) {
    setVisible(mFarm->getGUIManager(), kRightBarFoldedId, false);
    setVisible(mFarm->getGUIManager(), kRightBarId, true);
}
