// client/game/animal_pool.h
// CAnimalPool: the animals of the farm currently shown (owned, keyed by animal
// id) and the farm's land slots (land id to used flag).
// A lazily created singleton owned by the game data ocean. No lock of its
// own: the reply appliers and the frame change and walk it under the engine
// lock.
#pragma once

#include <list>
#include <map>

class CBaseAnimal;

class CAnimalPool {
public:
    static CAnimalPool* getInstance();
    ~CAnimalPool();
    CAnimalPool(const CAnimalPool&) = delete;
    CAnimalPool& operator=(const CAnimalPool&) = delete;

    // Takes the animal when its id is free and returns true. An animal
    // already held under the id stays; the new one is then not taken (the
    // caller still owns it) and false is returned.
    bool putAnimal(CBaseAnimal* animal);
    CBaseAnimal* getBaseAnimal(int animalID);
    // First animal, in animal-id order, shown by this entity; null when none.
    CBaseAnimal* getBaseAnimalByEntityID(int entityID);
    void getAnimalByType(std::list<CBaseAnimal*>& out, int animalType);
    std::map<int, CBaseAnimal*>& getAnimalMap() { return mAnimals; }
    std::map<int, bool>& getLandInfoMap() { return mLands; }

    // An existing slot keeps its flag.
    void putLandInfo(int landID, bool used);
    // An unknown land id is only logged.
    void setLandStatus(int landID, bool used);
    // Lowest free land id; -1 when there is none.
    int getEmptyLandID();
    // Deletes every animal; the land slots stay.
    void release();

private:
    CAnimalPool() = default;

    std::map<int, bool> mLands;
    std::map<int, CBaseAnimal*> mAnimals;

    static CAnimalPool* sInstance;
};
