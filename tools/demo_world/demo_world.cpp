// tools/demo_world/demo_world.cpp
#include "tools/demo_world/demo_world.h"

#include <algorithm>

#include "client/game/farm_life.h"
#include "engine/core/byte_writer.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/farm_server.h"

namespace DemoWorld {

namespace {

using TestSupport::IniConfig;
using TestSupport::IniModel;
namespace Model = TestSupport::FarmModel;

IniModel copyOf(const IniModel& from, int id, int cribKey) {
    IniModel m = from;
    m.id = id;
    m.cribKey = cribKey;
    return m;
}

}  // namespace

IniConfig config(const std::string& host, int port) {
    IniConfig c = TestSupport::farmConfigWithKeys();
    // The fixture's broken and undrawn models test the decoder; the demo has none.
    c.models.erase(std::remove_if(c.models.begin(), c.models.end(),
                                  [](const IniModel& m) { return m.id == Model::kNoMesh || m.id == Model::kUndrawnKind; }),
                   c.models.end());
    IniModel pen, props;
    for (IniModel& m : c.models) {
        if (m.id == Model::kPen) pen = m;
        if (m.id == Model::kProps) props = m;
        // The terrain shadow wants a soft blob picture; the demo's pictures are flat.
        if (m.id == Model::kTrough) m.renderFlags = 1;
    }
    // The demo's one pen is the pen the game feeds and its animals eat from:
    // key 0 (the add-herbage panel, the feeding reply and the grass the
    // animals eat all look for pen 0).
    for (IniModel& m : c.models)
        if (m.cribKey == TestSupport::kFarmPenKey) m.cribKey = kPenKey;
    pen.cribKey = kPenKey;
    // A click on the pen opens the feeding panel: the pen must take clicks.
    for (IniModel& m : c.models)
        if (m.id == Model::kPen) m.pickable = 1;
    pen.pickable = 1;
    // The pen as its grass runs low, and the four head billboards.
    for (int id : {FarmLife::kPenModelLow, FarmLife::kPenModelMiddle, FarmLife::kPenModelHigh})
        c.models.push_back(copyOf(pen, id, kPenKey));
    for (int type = 0; type < 4; ++type) c.models.push_back(copyOf(props, FarmLife::kBillBoardModelBase + type, 0));
    // Every animal model acts; the demo meshes have two frames, so each action
    // runs between them.
    for (const IniModel& m : c.models) {
        if (m.kind != TestSupport::kFarmAnimalType) continue;
        TestSupport::IniFrames frames;
        frames.modelId = m.id;
        for (int a = 0; a < 4; ++a) frames.actions[a] = {1, 0, 1};
        c.frames.push_back(frames);
    }

    const std::string address = "http://" + host + ":" + std::to_string(port);
    c.ip = address + "/";
    c.port = port;
    c.updateUrl = address + "/update";
    c.gameRule = {{0, "ground.png", 60}};

    // Every animal kind of the catalogue grows through the demo's models.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != DemoCatalog::kTypeAnimal || static_cast<int>(g.goodsId) == TestSupport::kFarmAnimalType)
            continue;
        for (int stage = 0; stage <= 5; ++stage)
            c.animalModels.push_back({static_cast<int>(g.goodsId), stage, stage == 0 ? Model::kAnimalBox : g.modelId});
        c.animalAttributes.push_back({static_cast<int>(g.goodsId), TestSupport::kFarmBirthSiteKind});
    }

    // The goods lists from the catalogue. Grass is sold and kept with the
    // animals as well as with the herbage.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        TestSupport::IniGoods entry;
        entry.goodsId = static_cast<int32_t>(g.goodsId);
        entry.picDir = g.picDir;
        entry.picFile = g.picFile;
        // Storage icons: the storehouse shows products by kind 53; the
        // rankings' species and the expected yield show animals by kind 54;
        // the results page reads every harvested goods under both kinds.
        if (g.goodsType == DemoCatalog::kTypeAnimal || g.goodsType == DemoCatalog::kTypeProduct) {
            for (uint32_t kind : {DemoCatalog::kTypeProduct, DemoCatalog::kTypeReapAll}) {
                TestSupport::IniStorageIcon icon;
                icon.goodsType = static_cast<int32_t>(kind);
                icon.goodsId = entry.goodsId;
                icon.picDir = g.picDir;
                icon.picFile = g.picFile;
                c.storageIcons.push_back(icon);
            }
        }
        switch (g.goodsType) {
        case DemoCatalog::kTypeAnimal:
            c.goodsAnimals.push_back(entry);
            break;
        case DemoCatalog::kTypeHerbage:
        case DemoCatalog::kTypeProps:
            if (g.goodsId == kGrassGoods) c.goodsAnimals.push_back(entry);
            entry.propsValue = g.useKind != 0 ? g.modelId : 0;
            c.goodsProps.push_back(entry);
            break;
        case DemoCatalog::kTypeOrnament:
            c.goodsOrnaments.push_back(entry);
            break;
        default:
            break;
        }
    }
    return c;
}

std::vector<TestSupport::PackFile> modelPackFiles() { return TestSupport::farmModelPackFiles(); }

std::vector<TestSupport::PackFile> farmPictureFiles() { return {TestSupport::farmTerrainFile()}; }

std::string sceneConfigFile() {
    struct Placed {
        int32_t id, model;
        float x, z;
    };
    const Placed items[] = {
        {1, Model::kGround, 0.0f, 0.0f},
        {2, Model::kOrnamentNear, -330.0f, -260.0f},
        {3, Model::kOrnamentOther, 330.0f, -300.0f},
        {4, Model::kOrnamentKind5, -380.0f, 80.0f},
    };
    constexpr uint32_t kRecordSize = 36;
    const uint32_t count = static_cast<uint32_t>(sizeof items / sizeof items[0]);
    // Two unused words, the count, two unused words, the body's length; then
    // id, model, position and rotation (x, y, z, w) per record.
    Korrin::ByteWriter w;
    w.u32le(0);
    w.u32le(0);
    w.u32le(count);
    w.u32le(0);
    w.u32le(0);
    w.u32le(count * kRecordSize);
    for (const Placed& p : items) {
        w.i32le(p.id);
        w.i32le(p.model);
        for (float f : {p.x, 0.0f, p.z, 0.0f, 0.0f, 0.0f, 1.0f}) w.f32le(f);
    }
    return w.take();
}

}  // namespace DemoWorld
