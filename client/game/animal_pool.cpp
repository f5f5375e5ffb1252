// client/game/animal_pool.cpp
#include "client/game/animal_pool.h"

#include "client/game/game_records.h"
#include "client/game/pool_util.h"
#include "engine/core/log.h"

CAnimalPool* CAnimalPool::sInstance = nullptr;

CAnimalPool* CAnimalPool::getInstance() {
    if (!sInstance) sInstance = new CAnimalPool();
    return sInstance;
}

CAnimalPool::~CAnimalPool() {
    release();
    // Cleared so that a later getInstance() builds a new pool instead of returning this deleted
    // one.
    if (sInstance == this) sInstance = nullptr;
}

bool CAnimalPool::putAnimal(CBaseAnimal* animal) {
    // The map key is a copy of mAnimalID, so changing that field later leaves the animal under its
    // old id.
    return animal && mAnimals.emplace(animal->mAnimalID, animal).second;
}

CBaseAnimal* CAnimalPool::getBaseAnimal(int animalID) {
    auto it = mAnimals.find(animalID);
    return it == mAnimals.end() ? nullptr : it->second;
}

CBaseAnimal* CAnimalPool::getBaseAnimalByEntityID(int entityID) {
    for (auto& entry : mAnimals) {
        if (entry.second->mEntityID == entityID) return entry.second;
    }
    return nullptr;
}

void CAnimalPool::getAnimalByType(std::list<CBaseAnimal*>& out, int animalType) {
    // Adds to the list without clearing it; the animals still belong to the pool.
    for (auto& entry : mAnimals) {
        if (entry.second->mAnimalType == animalType) out.push_back(entry.second);
    }
}

void CAnimalPool::putLandInfo(int landID, bool used) { mLands.emplace(landID, used); }

void CAnimalPool::setLandStatus(int landID, bool used) {
    auto it = mLands.find(landID);
    if (it == mLands.end()) {
        Korrin::logPrint("error ", "nLandID = %d", landID);
        return;
    }
    it->second = used;
}

int CAnimalPool::getEmptyLandID() {
    // The map is sorted by id, so the first free slot is the lowest. Nothing is reserved: until
    // setLandStatus marks it used, the next call returns the same id.
    for (auto& entry : mLands) {
        if (!entry.second) return entry.first;
    }
    return -1;
}

void CAnimalPool::release() { PoolUtil::deleteValues(mAnimals); }
