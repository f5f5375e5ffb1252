// server/world/friend_farms.cpp
// The demo friends' farms keep something for the friend tools: an ill
// animal to cure and a young healthy one to drug. Left to the clock alone,
// every animal grows up and stays well, and the tools find nothing; so each
// farm is kept as its farmer would keep it, each time a friend acts: when
// no young healthy animal is left a young one goes on a free land, or a
// grown one is harvested and a young one takes its land; a full pen with
// nothing grown has an expecting animal hurried. No animal grows younger.
#include <algorithm>

#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

using namespace DemoCatalog;

// The game lets a friend drug an animal until it is breeding.
bool druggable(const Animal& a) { return !a.ill && a.stage() <= kStageBreeding; }

}  // namespace

void World::keepFriendTargets(uint64_t id, uint64_t at) {
    std::vector<Animal> herd;
    for (const Animal& a : animals(id))
        if (a.land == kLandHoldsAnimal) herd.push_back(a);
    if (herd.empty()) return;
    // The oldest first.
    std::stable_sort(herd.begin(), herd.end(), [](const Animal& a, const Animal& b) { return a.age > b.age; });
    uint32_t land = 0;
    for (uint32_t slot = 1; slot <= pen(id).lands() && land == 0; ++slot)
        if (std::none_of(herd.begin(), herd.end(), [slot](const Animal& a) { return a.id == slot; })) land = slot;
    // A grown animal to harvest, a healthy one before an ill one.
    auto grown =
        std::find_if(herd.begin(), herd.end(), [](const Animal& a) { return !a.ill && a.stage() == kStageMature; });
    if (grown == herd.end())
        grown = std::find_if(herd.begin(), herd.end(), [](const Animal& a) { return a.stage() == kStageMature; });
    if (land == 0 && grown == herd.end()) {
        // A full pen with nothing grown: the oldest expecting animal is
        // hurried, to be harvested once grown; the others wait for the
        // friends' hurry.
        auto ready = std::find_if(herd.begin(), herd.end(),
                                  [](const Animal& a) { return a.stage() == kStageExpecting && !a.hungry; });
        const uint32_t product = ready != herd.end() ? productOf(ready->type) : 0;
        if (ready != herd.end() && productCount(id, product) < kTroughLimit) {
            setProduct(id, product, productCount(id, product) + 1);
            ready->age = ageForStage(kStageBirth, ready->total);
            saveAnimal(id, *ready, false);
        }
    }
    if (std::none_of(herd.begin(), herd.end(), druggable)) {
        Animal young;
        young.type = (grown != herd.end() ? *grown : herd.front()).type;
        const Goods* kind = findGoods(young.type);
        young.land = kLandHoldsAnimal;
        young.total = kGrowSeconds;
        young.age = ageForStage(kStageGrowing, kGrowSeconds);
        young.name = kind ? kind->name : "";
        young.lastMeal = at;
        if (land != 0) {
            young.id = land;
        } else if (grown != herd.end()) {
            // Harvested: its output goes to the farmer's storehouse.
            const uint32_t output = kind && kind->output ? kind->output : 1;
            changeHeld(id, Place::Storehouse, productOf(grown->type), output);
            addHarvest(id, productOf(grown->type), output, 0);
            young.id = grown->id;
            herd.erase(grown);
        }
        if (young.id != 0) {
            saveAnimal(id, young);
            herd.push_back(young);
        }
    }
    if (std::none_of(herd.begin(), herd.end(), [](const Animal& a) { return a.ill; })) {
        // The oldest animal falls ill, unless it is the only young
        // healthy one.
        const bool oneYoung = std::count_if(herd.begin(), herd.end(), druggable) == 1;
        for (Animal& a : herd) {
            if (oneYoung && druggable(a)) continue;
            a.ill = true;
            saveAnimal(id, a, false);
            break;
        }
    }
}

}  // namespace DevServer
