/*
 * Takes one animal, or the whole pool, off the farm: scene objects go through the entity manager,
 * and the sweep then clears by hand the slot and record of an animal the manager left behind.
 */
#include "client/ui/farm/farm_animals.h"

#include "client/game/animal_pool.h"
#include "client/game/data_ocean.h"
#include "client/game/farm_entity_manager.h"
#include "client/game/game_records.h"
#include "engine/core/log.h"

bool removeFarmAnimal(G_DataOceanManager* manager, CBaseAnimal* animal) {
    if (manager == nullptr || animal == nullptr) return false;
    // The billboards are found through the animal, so they go before deleteAnimalEntity, after
    // which the record may be gone.
    manager->delAnimalAttriBillBoardEntity(animal);
    manager->deleteTalkBillBoardEntity(animal);
    manager->deleteHeadBillBoard(animal);
    return manager->deleteAnimalEntity(animal->mEntityID);
}

void removeEveryFarmAnimal(CGameDataOcean* game, G_DataOceanManager* manager) {
    CAnimalPool* animals = game->getAnimalPool();
    std::map<int, CBaseAnimal*>& pool = animals->getAnimalMap();
    while (!pool.empty()) {
        const int animalId = pool.begin()->first;
        // The entity may show another record first; the loop goes on while
        // records leave.
        if (removeFarmAnimal(manager, pool.begin()->second) && pool.count(animalId) == 0) continue;
        const auto still = pool.find(animalId);
        if (still == pool.end()) continue;
        if (manager != nullptr) Korrin::logPrint("removeEveryFarmAnimal", "animal %d left without its entity", animalId);
        animals->setLandStatus(animalId, false);
        // Deleted before the erase, which ends the iterator.
        delete still->second;
        pool.erase(still);
    }
}
