/*
 * Runs the mode in which a prop from the bag is used on one chosen animal. useProp splits the
 * pool's animals into the look-at list and the faded rest, stores the prop on the panel's button
 * and shows the panel. From then on the listeners share that list, its index and the button's
 * goods parameter: the arrows move the index, and the prop's button sends the use for the animal
 * at it. Closing clears the list and asks for the animals again. For a timed prop the time
 * billboard follows the index.
 */
#include "client/ui/farm/prop_mode.h"

#include <cstdio>

#include "client/game/animal_pool.h"
#include "client/game/bag.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/shop.h"
#include "client/game/ui_texts.h"
#include "client/game/user_input.h"
#include "client/net/applier_texts.h"
#include "client/net/farm_protocol.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "client/ui/farm/tool_modes.h"
#include "client/ui/trade/bag_panel.h"
#include "client/ui/ui_ids.h"
#include "engine/asset/asset.h"
#include "engine/core/log.h"
#include "engine/core/wrong_id.h"
#include "engine/entity/base_entity.h"
#include "engine/gui/gui_manager.h"
#include "engine/gui/view.h"
#include "engine/gui/widget/button.h"
#include "engine/gui/widget/text_view.h"
#include "protocol/growth_stages.h"

using namespace Korrin;

namespace {

// Room for the texts built from a goods name.
constexpr std::size_t kLineSize = 512;

CGameDataOcean* gameData() { return CGameDataOcean::getInstance(); }

// Null for a missing farm as well as for a manager of another type; callers then skip the
// billboard work and carry on.
G_DataOceanManager* entityManager(CFarmScriptInterface* farm) {
    return farm ? dynamic_cast<G_DataOceanManager*>(farm->getDataOceanManager()) : nullptr;
}

// Replaces the animal's time billboard: the old one removed, a new one
// made with two fresh entity ids. Nothing without the farm's entities.
void showTimeLeft(CFarmScriptInterface* farm, CBaseAnimal* animal) {
    G_DataOceanManager* manager = entityManager(farm);
    if (manager == nullptr || animal == nullptr || manager->getFarmSceneDecodePtr() == nullptr) return;
    manager->delAnimalAttriBillBoardEntity(animal);
    // Two statements fix which id is created first, since C++ leaves the order of evaluating call
    // arguments open; the call takes the later id first.
    const int first = manager->getFarmSceneDecodePtr()->createEntityID();
    const int second = manager->getFarmSceneDecodePtr()->createEntityID();
    manager->addAnimalAttriBillBoardEntity(second, first, animal, propTimeLeftText(*animal));
}

void removeTimeLeft(CFarmScriptInterface* farm, CBaseAnimal* animal) {
    if (G_DataOceanManager* manager = entityManager(farm)) manager->delAnimalAttriBillBoardEntity(animal);
}

// Null both when the index gives no entity and when the pool has no animal for it, so callers need
// one test only.
CBaseAnimal* animalAt(G_WinUserInput* input, int index) {
    const int entity = input->getLookAtEntity(index);
    return entity == WRONG_ID ? nullptr : gameData()->getAnimalPool()->getBaseAnimalByEntityID(entity);
}

// Moves the look-at index by one, wrapping, and for a timed prop moves the
// time billboard from the animal left to the animal now chosen.
void stepAnimal(CFarmScriptInterface* farm, G_GUIManager* gui, int step) {
    G_WinUserInput* input = farmInput(farm);
    const int n = static_cast<int>(input->mLookAtList.size());
    if (n == 0) return;
    const int old = input->mLookAtIndex;
    // Only the sign of step counts. With three animals, forward goes 0, 1, 2, 0 and back from 0
    // goes to 2; the empty list has returned above, so n - 1 is a valid index.
    if (step > 0)
        input->mLookAtIndex = old < n - 1 ? old + 1 : 0;
    else
        input->mLookAtIndex = old > 0 ? old - 1 : n - 1;
    SHOPINFOR* prop = propGoodsOfView(gui->getViewById(kPropButtonId));
    // The index has already moved by now, so for other props the step is complete without a
    // billboard.
    if (prop == nullptr || goodsPropKind(*prop) != kPropKindTimed) return;
    CBaseAnimal* now = animalAt(input, input->mLookAtIndex);
    if (now == nullptr) return;
    // Removing comes before showing because with a single animal old and new are the same: the
    // other way round, the billboard just made would be deleted.
    removeTimeLeft(farm, animalAt(input, old));
    showTimeLeft(farm, now);
}

}  // namespace

int goodsPropKind(const SHOPINFOR& prop) { return prop.mValueI; }

bool propSuitsAnimal(int kind, const CBaseAnimal& animal) {
    if (kind != kPropKindTimed && kind != kPropKindOther) return false;
    // Stages are compared as ordered numbers, so the tests depend on growth_stages.h keeping them
    // in growing order. A kind already used on the animal rules it out at any stage.
    if (animal.isUseProps(kind) || animal.nGrowType >= kStageMature) return false;
    if (kind == kPropKindTimed && (animal.nGrowType >= kStageExpecting || animal.mHungry)) return false;
    if (kind == kPropKindOther && animal.nGrowType == kStageBirth) return false;
    return true;
}

std::string propTimeLeftText(const CBaseAnimal& animal) {
    // Each time is cut to whole minutes before the subtraction: 3600 seconds in total with 59 used
    // gives 60 - 0 = 60, shown as one hour and 0 minutes, and with 61 used gives 59. Time used
    // beyond the total would go negative and is shown as 0.
    int minutes = animal.mTotalTime / 60 - animal.mTimeUsed / 60;
    if (minutes < 0) minutes = 0;
    char text[64];
    if (minutes >= 60)
        std::snprintf(text, sizeof text, "%d%s%d%s", minutes / 60, str_Hour, minutes % 60, str_Min);
    else
        std::snprintf(text, sizeof text, "%d%s", minutes, str_Min);
    return text;
}

std::string propPanelLine(const std::string& name, int count) {
    // A count of 3 gives the name, a line feed, two spaces and "x3", so the view showing it needs
    // a style that breaks at line feeds.
    return fillUiText("%s\n  x%d", {name, count}, kLineSize);
}

void BagItemListener::useProp(const SHOPINFOR* prop) {
    // Looked up again at the click, so name, count and picture come from the bag's present record.
    const BAGINFOR* bagged = findBagItem(mGoods);
    if (prop == nullptr || bagged == nullptr) {
        logPrint("BagItemListener", "useProp: goods %d of type %d is not usable", mGoods.id, mGoods.type);
        return;
    }
    const BAGINFOR& item = *bagged;
    CFarmScriptInterface* farm = mFarm;
    G_GUIManager* gui = mGUIManager;
    G_WinUserInput* input = farmInput(farm);
    // The last round's list, fading and index go before the loop below fills them anew; untinting
    // after the loop would undo the fading it has just set.
    input->mLookAtList.clear();
    untintFarm(farm, input);
    input->mLookAtIndex = 0;
    if (G_DataOceanManager* manager = entityManager(farm)) manager->recoverLookumEntityRendFlag();

    const int kind = goodsPropKind(*prop);
    for (const auto& entry : gameData()->getAnimalPool()->getAnimalMap()) {
        const CBaseAnimal* animal = entry.second;
        if (animal == nullptr) continue;
        if (propSuitsAnimal(kind, *animal)) {
            // The list takes the order of the animal map, and that is the order in which the
            // arrows step.
            input->mLookAtList.push_back(animal->mEntityID);
            // Gives a suitable animal its own render flags back; one without a render entity still
            // stays in the list.
            if (G_ABaseRenderEntity* render = farm->getRenderEntity(animal->mEntityID))
                render->mRenderFlag = animal->mRenderFlags;
        } else {
            fadeEntity(farm, input, animal->mEntityID);
        }
    }
    // Leaves before the button, the bag or the selected tool is touched, so the bag stays open for
    // another choice.
    if (input->mLookAtList.empty()) {
        showMessageToast(gui, str_useprops_no_suitable_animal);
        return;
    }

    G_ABaseTexture* icon = gui->registerTexture(item.mPicDir.c_str(), item.mPicFile.c_str(), kTextureTypePng, false, 0);
    if (auto* button = dynamic_cast<G_Button*>(gui->getViewById(kPropButtonId))) {
        // Set before the panel shows, as both the use click and the arrows read the prop from this
        // button. The alpha below clears any dimming left by an earlier press.
        setPropGoods(button, *prop);
        button->setTexture(icon);
        button->setTexMouseDown(icon);
        button->setAlpha(1.0f);
    }
    if (auto* line = dynamic_cast<G_TextView*>(gui->getViewById(kPropTextId)))
        line->setText(propPanelLine(item.mName, item.mCount));
    if (G_View* bag = gui->getViewById(kBagPanelId)) bag->setVisible(false);
    // With another control still selected, the frame's runFarmPanelLogic would hide the panel and
    // take the fading off again.
    input->mTool = kPropModeId;
    if (G_View* panel = gui->getViewById(kPropPanelId)) panel->setVisible(true);
    if (kind == kPropKindTimed) showTimeLeft(farm, animalAt(input, 0));
}

// ---- the panel's listeners ------------------------------------------------------

void UsePropsListener::mouseDown(const G_MouseEvent& e) {
    if (e.mSourceViewPtr) e.mSourceViewPtr->setAlpha(0.5f);
}

// A press can end by leaving the button as well as by release, so both handlers undo the dimming.
void UsePropsListener::mouseExited(const G_MouseEvent& e) {
    if (e.mSourceViewPtr) e.mSourceViewPtr->setAlpha(1.0f);
}

void UsePropsListener::mouseUp(const G_MouseEvent& e) {
    if (e.mSourceViewPtr) e.mSourceViewPtr->setAlpha(1.0f);
}

void UsePropsListener::mouseClicked(const G_MouseEvent& e) {
    G_WinUserInput* input = farmInput(mFarm);
    if (input->mLookAtList.empty()) return;
    const int entity = input->getLookAtEntity(input->mLookAtIndex);
    // No entity at the index: this click uses nothing, but the index returns to 0 so that the next
    // one tries the first animal.
    if (entity == WRONG_ID) {
        input->mLookAtIndex = 0;
        return;
    }
    CBaseAnimal* animal = gameData()->getAnimalPool()->getBaseAnimalByEntityID(entity);
    if (animal == nullptr) {
        logPrint("UsePropsListener", "no animal for entity %d", entity);
        return;
    }
    SHOPINFOR* prop = propGoodsOfView(e.mSourceViewPtr);
    if (prop == nullptr) return;
    BAGINFOR* item = gameData()->getBags()->getBagInfor(kGoodsHerbage, prop->mGoodsID);
    // The count is only read here and is not lowered after sending, and the panel's line keeps its
    // text.
    if (item != nullptr && item->mCount > 0) {
        GFarmProtocol::getInstance()->useProps(input->mFarmerID, animal->mAnimalID, goodsPropKind(*prop),
                                               prop->mGoodsID, false);
        return;
    }
    // Without a bag record the shop record names the prop.
    const std::string& name = item ? item->mName : prop->mName;
    showMessageToast(mGUIManager, fillUiText(str_useProps_noGoods, {name}, kLineSize).c_str());
}

void NextPropsListener::mouseClicked(const G_MouseEvent&) { stepAnimal(mFarm, mGUIManager, +1); }

void PrePropsListener::mouseClicked(const G_MouseEvent&) { stepAnimal(mFarm, mGUIManager, -1); }

void PropsCloseListener::mouseClicked(const G_MouseEvent&) {
    // Goes through the whole pool, not the look-at list, so a billboard over an animal that is not
    // listed goes too.
    for (const auto& entry : gameData()->getAnimalPool()->getAnimalMap())
        if (entry.second) removeTimeLeft(mFarm, entry.second);
    if (G_View* panel = mGUIManager->getViewById(kPropPanelId)) panel->setVisible(false);
    G_WinUserInput* input = farmInput(mFarm);
    input->mLookAtList.clear();
    input->mLookAtIndex = 0;
    GFarmProtocol::getInstance()->getPetsInfo(input->mFarmerID, false);
}
