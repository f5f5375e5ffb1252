// The demo's farm files: the configuration the client reads and the model
// pack agree with each other and with the development server's catalogue.
#include "tools/demo_world/demo_world.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/physics/collision_object.h"
#include "server/world/demo_catalog.h"

// Every animal model has a frame table, and each action stays inside its
// mesh: a frame past the mesh's last stops the animal and floods the log.
TEST(DemoWorldConfig, EveryAnimalModelActsWithinItsMeshFrames) {
    const FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    std::map<std::string, int> meshFrames;
    for (const FileWriters::PackFile& file : DemoWorld::modelPackFiles()) {
        // The MD2 header's frame count is its eleventh 32-bit word.
        if (file.bytes.size() < 44 || file.bytes.compare(0, 4, "IDP2") != 0) continue;
        const auto* b = reinterpret_cast<const unsigned char*>(file.bytes.data()) + 40;
        meshFrames[file.name] = b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
    }
    int animals = 0;
    for (const FileWriters::IniModel& model : config.models) {
        if (!DemoWorld::isAnimalKind(model.kind)) continue;
        ++animals;
        ASSERT_EQ(meshFrames.count(model.mesh), 1u) << model.mesh;
        const int count = meshFrames[model.mesh];
        int tables = 0;
        for (const FileWriters::IniFrames& frames : config.frames) {
            if (frames.modelId != model.id) continue;
            ++tables;
            for (const FileWriters::IniFrameAction& action : frames.actions) {
                EXPECT_EQ(action.enabled, 1) << model.id;
                EXPECT_LE(0, action.first) << model.id;
                EXPECT_LE(action.first, action.last) << model.id;
                EXPECT_LT(action.last, count) << model.id;
            }
        }
        EXPECT_EQ(tables, 1) << model.id;
    }
    // Each kind's grown model and crate.
    EXPECT_GE(animals, 10);
}

// Every goods of the catalogue has a picture in the configuration's list of
// its type, and every animal kind grows through the demo's models.
TEST(DemoWorldConfig, EveryCatalogueGoodsIsPicturedAndEveryAnimalGrows) {
    const FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    std::set<int> animals, props, ornaments, products, grown;
    for (const FileWriters::IniGoods& g : config.goodsAnimals) animals.insert(g.goodsId);
    for (const FileWriters::IniGoods& g : config.goodsProps) props.insert(g.goodsId);
    for (const FileWriters::IniGoods& g : config.goodsOrnaments) ornaments.insert(g.goodsId);
    for (const FileWriters::IniStorageIcon& i : config.storageIcons) products.insert(i.goodsId);
    for (const auto& m : config.animalModels) grown.insert(m.animalType);
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        const int id = static_cast<int>(g.goodsId);
        switch (g.goodsType) {
        case kGoodsAnimal:
            EXPECT_EQ(animals.count(id), 1u) << id;
            EXPECT_EQ(grown.count(id), 1u) << id << " has no models";
            break;
        case kGoodsHerbage:
        case kGoodsProps:
            EXPECT_EQ(props.count(id), 1u) << id;
            break;
        case kGoodsOrnament:
            EXPECT_EQ(ornaments.count(id), 1u) << id;
            break;
        default:
            EXPECT_EQ(products.count(id), 1u) << id;
            break;
        }
    }
    EXPECT_EQ(config.port, 80);
}

// The configuration is the demo's own, not a test farm's: every model draws
// from the flat model pack, the one pen takes clicks and holds the animals,
// and each model id is given once.
TEST(DemoWorldConfig, EveryModelDrawsFromThePackAndTheOnePenHoldsTheAnimals) {
    const FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    std::set<std::string> pack;
    for (const FileWriters::PackFile& file : DemoWorld::modelPackFiles()) pack.insert(file.name);
    std::set<int> ids;
    int pens = 0;
    for (const FileWriters::IniModel& model : config.models) {
        SCOPED_TRACE(model.id);
        EXPECT_TRUE(ids.insert(model.id).second);
        EXPECT_EQ(pack.count(model.mesh), 1u) << model.mesh;
        EXPECT_EQ(pack.count(model.texture), 1u) << model.texture;
        EXPECT_EQ(model.cribKey, DemoWorld::kPenKey);
        if (model.id != DemoWorld::Model::kPen) continue;
        ++pens;
        EXPECT_EQ(model.pickable, 1);
    }
    EXPECT_EQ(pens, 1);
    EXPECT_FALSE(config.animalModels.empty());
    for (const auto& m : config.animalModels) EXPECT_EQ(ids.count(m.modelId), 1u) << m.animalType << " " << m.growType;
}

// A model that takes clicks names a pick shape the engine builds: with any
// other collision type it has none, and a click on it finds nothing.
TEST(DemoWorldConfig, EveryModelThatTakesClicksHasAShapeToClick) {
    const std::set<int> shapes = {Korrin::kCObjOBBbox, Korrin::kCObjSphere, Korrin::kCObjPlaneHorizontal,
                                  Korrin::kCObjOBBWall, Korrin::kCObjPlaneVertical};
    int pickable = 0;
    for (const FileWriters::IniModel& model : DemoWorld::config("127.0.0.1", 80).models) {
        if (!model.pickable) continue;
        ++pickable;
        EXPECT_EQ(shapes.count(model.collisionType), 1u) << "model " << model.id << " type " << model.collisionType;
    }
    EXPECT_GT(pickable, 2) << "the pen, the trough and the animals take clicks";
}
