// server/world/friend_farms.cpp
// The demo friends' farms keep something for the friend tools: an ill
// animal to cure and a young healthy one to drug. Left to the clock alone,
// every animal grows up and stays well, and the tools find nothing.
#include <algorithm>

#include "server/world/demo_catalog.h"
#include "server/world/world.h"

namespace DevServer {

namespace {

// The game lets a friend drug an animal until it is breeding.
bool druggable(const Animal& a) { return !a.ill && a.stage() <= kStageBreeding; }

}  // namespace

void World::keepFriendTargets(int64_t nowMs) {
    // A farm someone is playing right now is theirs alone.
    for (uint64_t id : DemoCatalog::kFriendIds) {
        const std::optional<Player> owner = player(id);
        if (!owner || (nowMs >= 0 && sessionLive(*owner, nowMs))) continue;
        std::vector<Animal> herd;
        for (const Animal& a : animals(id))
            if (a.land == kLandHoldsAnimal) herd.push_back(a);
        // One animal cannot be both.
        if (herd.size() < 2) continue;
        // The oldest first: a grown animal is the one to give up.
        std::stable_sort(herd.begin(), herd.end(), [](const Animal& a, const Animal& b) { return a.age > b.age; });
        if (std::none_of(herd.begin(), herd.end(), druggable)) {
            // The oldest healthy animal makes way for a young one of its
            // kind; on a farm of ill animals only, the last of them.
            auto old = std::find_if(herd.begin(), herd.end(), [](const Animal& a) { return !a.ill; });
            Animal& young = old != herd.end() ? *old : herd.back();
            young.total = young.total == 0 ? kGrowSeconds : young.total;
            young.age = ageForStage(kStageGrowing, young.total);
            young.ill = false;
            young.props.clear();
            saveAnimal(id, young);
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
}

}  // namespace DevServer
