// tests/support/farm_server.h
// A farm as the game server describes it, for the farm loading tests and
// benchmarks: payload writers for the layout (1011), animals (1009, 2023),
// trough products (1013) and login (1006) replies, and a responder for the
// loopback GameTestServer that serves them by command. The model ids match
// farmConfigWithKeys() (tests/support/farm_fixture.h's farm with pen keys,
// trough kinds, goods ids and animal models filled in).
// Plain functions and values; the responder may run on the server's thread.
#pragma once

#include "tests/support/game_test_server.h"
#include "tools/demo_world/demo_world.h"
#include "tools/file_writers/config_ini_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korrin {
class GFarmProtocol;
}

namespace TestSupport {

constexpr int kFarmPenKey = 1;
constexpr int kFarmTroughKind = DemoWorld::kTroughKind;
constexpr int kFarmBirthSiteKind = DemoWorld::kBirthSiteKind;
constexpr int kFarmProductGoods = static_cast<int>(DemoCatalog::kEggGoods);

// farmConfig() with the keys the farm replies need.
FileWriters::IniConfig farmConfigWithKeys();

struct FarmPlaced {
    uint32_t id = 0;
    uint32_t modelID = 0;
    uint32_t third = 0;   // pens: grass; troughs: product count
    uint32_t fourth = 0;  // pens: capacity; troughs: trough value
    float position[3] = {0.0f, 0.0f, 0.0f};
};

struct FarmProduct {
    uint32_t productID = kFarmProductGoods;
    uint32_t count = 1;
    uint32_t modelID = 500;
    std::string name = "egg";
};

struct FarmPet {
    uint32_t id = 0;
    uint32_t landStatus = 2;
    uint32_t type = 40001;
    uint32_t growType = 1;
    uint32_t season = 1;
    uint32_t totalTime = 3600;
    uint32_t timeUsed = 0;
    uint32_t food = 1;
    bool ill = false;
    bool hungry = false;
    uint32_t lastMeal = 0;
    std::string name = "pet";
    std::vector<std::pair<uint32_t, uint32_t>> props;  // value, goods id
};

struct FarmLayout {
    std::vector<FarmPlaced> sites, cribs, third, lookums;
    std::vector<std::vector<FarmProduct>> lookumProducts;  // one list per trough
    std::vector<uint32_t> ornamentValues;                  // 0 to 3 of them
};

std::string equipRecord(const FarmPlaced& p);
std::string layoutPayload(const FarmLayout& layout);
std::string petsPayload(const std::vector<FarmPet>& pets);
// The 1013 payload: one bucket per list.
std::string bucketsPayload(const std::vector<std::pair<uint32_t, std::vector<FarmProduct>>>& buckets);
// A 350-byte login record for `userId`.
std::string loginPayload(uint64_t userId);

// One pen, one trough with one product, one birth site, and `animals` pets.
FarmLayout standardFarm();
std::vector<FarmPet> standardPets(int animals);

// Serves 1006 (login of `userId`), 1011 (`layout`), 1009 (`pets`), 1013
// (the layout's products), 6003 and 7017 with no records; any other command
// gets an empty success.
GameTestServer::Responder farmResponder(uint64_t userId, FarmLayout layout, std::vector<FarmPet> pets);

// The protocol client made afresh, sending to the loopback server on `port`
// with a session of `userId`; null when the address is refused. The caller
// destroys it (GFarmProtocol::destroyInstance).
Korrin::GFarmProtocol* freshProtocolFor(uint16_t port, uint64_t userId);

}  // namespace TestSupport
