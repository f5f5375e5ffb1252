/*
 * Turns clicks into server requests. The single-target listeners go from the look-at index to an
 * entity id, search the trough or animal map for the object with that entity, and send the
 * object's own id. The whole-farm listeners skip the search. The target is worked out anew at each
 * click, so a change of the look-at index needs no notice to these buttons.
 */
#include "client/ui/farm/action_button_listeners.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/game_records.h"
#include "client/game/scene_control.h"
#include "client/game/scene_status_pool.h"
#include "client/game/user_input.h"
#include "client/net/farm_protocol.h"
#include "client/ui/dialogs/dialog_listeners.h"
#include "engine/core/thread_synchronizer.h"

using namespace Korrin;

namespace {

CGameDataOcean* gameData(CFarmScriptInterface* farm) { return farm->getDataOceanManager()->getGameDataOcean(); }

}  // namespace

uint64_t ActionButtonListener::owner() const { return farmInput(mFarm)->mFarmerID; }

int ActionButtonListener::focusedEntity() const {
    const G_WinUserInput* input = farmInput(mFarm);
    return input->getLookAtEntity(input->mLookAtIndex);
}

// A linear scan compares mEntityID, because the lookup goes by the drawn entity and not by the
// map's key. WRONG_ID is turned away first; otherwise a missing focus would match an object whose
// own mEntityID is WRONG_ID.
CBaseLookum* ActionButtonListener::troughOf(int entityID) const {
    if (entityID == WRONG_ID) return nullptr;
    for (const auto& entry : gameData(mFarm)->getSceneStatusPool()->getLookumMap()) {
        if (entry.second != nullptr && entry.second->mEntityID == entityID) return entry.second;
    }
    return nullptr;
}

// The id handed back is the map key. animalId is written on a match and left alone otherwise, so
// callers read it after a non-null result.
CBaseAnimal* ActionButtonListener::animalOf(int entityID, int* animalId) const {
    if (entityID == WRONG_ID) return nullptr;
    for (const auto& entry : gameData(mFarm)->getAnimalPool()->getAnimalMap()) {
        if (entry.second != nullptr && entry.second->mEntityID == entityID) {
            *animalId = entry.first;
            return entry.second;
        }
    }
    return nullptr;
}

void StealButtonListener::mouseClicked(const G_MouseEvent&) {
    EngineLockGuard lock;
    if (CBaseLookum* trough = troughOf(focusedEntity()))
        GFarmProtocol::getInstance()->stealProduct(owner(), static_cast<uint32_t>(trough->mLookumID), false);
}

void StealButton_ALL_Listener::mouseClicked(const G_MouseEvent&) {
    GFarmProtocol::getInstance()->stealAll(owner(), false);
}

void FengShouButtonListener::mouseClicked(const G_MouseEvent&) {
    EngineLockGuard lock;
    const int focus = focusedEntity();
    // The trough comes first and returns, so one click sends at most one request; the animal map
    // is searched when no trough has the focused entity.
    if (CBaseLookum* trough = troughOf(focus)) {
        GFarmProtocol::getInstance()->reapProduct(static_cast<uint32_t>(trough->mLookumID), false);
        return;
    }
    int animalId = 0;
    if (animalOf(focus, &animalId)) GFarmProtocol::getInstance()->catchAnimal(static_cast<uint32_t>(animalId), false);
}

// Unlike stealAll and accoucheAll, this request carries no owner id.
void FengShouButton_ALL_Listener::mouseClicked(const G_MouseEvent&) { GFarmProtocol::getInstance()->reapAll(false); }

void GanChanButtonListener::mouseClicked(const G_MouseEvent&) {
    EngineLockGuard lock;
    int animalId = 0;
    if (animalOf(focusedEntity(), &animalId))
        GFarmProtocol::getInstance()->accouche(owner(), static_cast<uint32_t>(animalId), false);
}

void GanChanButton_ALL_Listener::mouseClicked(const G_MouseEvent&) {
    GFarmProtocol::getInstance()->accoucheAll(owner(), false);
}

void Pohuai_Button_Listener::mouseClicked(const G_MouseEvent&) {
    int animalId = 0;
    if (animalOf(focusedEntity(), &animalId))
        GFarmProtocol::getInstance()->doEvail(owner(), static_cast<uint32_t>(animalId), false);
}

void ZhiLiao_Button_Listener::mouseClicked(const G_MouseEvent&) {
    int animalId = 0;
    if (animalOf(focusedEntity(), &animalId))
        GFarmProtocol::getInstance()->curePet(owner(), static_cast<uint32_t>(animalId), false);
}
