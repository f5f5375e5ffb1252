// client/ui/farm/farm_animals.h
// Taking animals off the shown farm: an animal's attribute, talk and head
// billboards (the head billboard takes the props billboard along), then its
// entity with its model, mesh, texture and collision objects, its land slot
// and its record. A record no entity shows (or every record, when no farm
// entity manager runs) still leaves the pool, so nothing is left behind.
// Window thread inside the frame, or whoever holds the engine lock.
#pragma once

class CBaseAnimal;
class CGameDataOcean;
class G_DataOceanManager;

// True when the animal left the scene and the pool with its entity.
bool removeFarmAnimal(G_DataOceanManager* manager, CBaseAnimal* animal);

// Every animal of the pool, in key order, until the pool is empty.
void removeEveryFarmAnimal(CGameDataOcean* game, G_DataOceanManager* manager);
