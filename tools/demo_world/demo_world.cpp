// tools/demo_world/demo_world.cpp
#include "tools/demo_world/demo_world.h"

#include "client/game/farm_life.h"
#include "platform/text/gbk_text.h"
#include "protocol/byte_writer.h"
#include "server/world/world.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/png_writer.h"

namespace DemoWorld {

namespace {

using FileWriters::IniConfig;
using FileWriters::IniModel;
using FileWriters::PackFile;

std::string solidPng(uint8_t r, uint8_t g, uint8_t b) {
    FileWriters::PngImage image;
    image.width = 4;
    image.height = 4;
    image.colourType = 2;
    for (int i = 0; i < 16; ++i) image.rows += std::string{char(r), char(g), char(b)};
    return FileWriters::buildPng(image);
}

// Speech bubbles are drawn over the picture's own pixels only when it has alpha.
std::string solidPngRgba(uint8_t r, uint8_t g, uint8_t b) {
    FileWriters::PngImage image;
    image.width = 4;
    image.height = 4;
    image.colourType = 6;
    for (int i = 0; i < 16; ++i) image.rows += std::string{char(r), char(g), char(b), char(255)};
    return FileWriters::buildPng(image);
}

// A flat square of `size` units on y = 0 whose front faces up, as the
// farm's GL state culls back faces.
std::string groundFacingUp(float size) {
    FileWriters::Md2Content content;
    content.skinWidth = 16;
    content.skinHeight = 16;
    content.texCoords = {{8, 8}};
    FileWriters::Md2FrameContent frame;
    frame.scale = {{size, size, 1.0f}};
    frame.translate = {{-size / 2.0f, -size / 2.0f, 0.0f}};
    frame.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    content.triangles = {{{{0, 2, 1}}, {{0, 0, 0}}}, {{{0, 3, 2}}, {{0, 0, 0}}}};
    content.frames = {frame};
    return FileWriters::writeMd2(content);
}

// The storage icon of `kind` and `goodsId` with the picture of `shown`; the
// unit, kept in GBK as the game's texts are, only where a product is shown
// by its kind.
FileWriters::IniStorageIcon storageIcon(uint32_t kind, uint32_t goodsId, const DemoCatalog::Goods& shown) {
    FileWriters::IniStorageIcon icon;
    icon.goodsType = static_cast<int32_t>(kind);
    icon.goodsId = static_cast<int32_t>(goodsId);
    icon.picDir = shown.picDir;
    icon.picFile = shown.picFile;
    if (kind == kGoodsLookumProduct) Platform::utf8ToGbkText(DemoCatalog::unitOf(shown.goodsId), icon.unit);
    return icon;
}

IniModel copyOf(const IniModel& from, int id, int cribKey) {
    IniModel m = from;
    m.id = id;
    m.cribKey = cribKey;
    return m;
}

}  // namespace

bool isAnimalKind(int kind) {
    const DemoCatalog::Goods* g = kind > 0 ? DemoCatalog::findGoods(static_cast<uint32_t>(kind)) : nullptr;
    return g && g->goodsType == kGoodsAnimal;
}

IniModel modelRecord(int id, int kind, const std::string& mesh, const std::string& texture, int renderFlags,
                     uint8_t pickable, int collisionType) {
    IniModel m;
    m.id = id;
    m.kind = kind;
    m.mesh = mesh;
    m.meshPack = ".\\resource\\MRes.vxt";
    m.texture = texture;
    m.texturePack = ".\\resource\\MRes.vxt";
    m.renderFlags = renderFlags;
    m.renderOption = 1;
    m.frameValues[0] = 0;
    m.frameValues[1] = 1;
    m.frameValues[2] = 5;
    m.pickable = pickable;
    m.collisionType = collisionType;
    m.renderPriority = kind == DemoCatalog::Slot::kGround ? kBackdropPriority : kRenderPriority;
    // Animals walk and billboards follow them.
    m.movable = (isAnimalKind(kind) || kind == 1 || id == Model::kProps) ? 1 : 0;
    // Billboards get no frame range: they are drawn still.
    if (kind == 1 || id == Model::kProps) m.renderOption = 0;
    return m;
}

FileWriters::IniCamera camera() {
    FileWriters::IniCamera camera;
    camera.id = kCameraId;
    camera.vectors[0] = {0.0f, 300.0f, 700.0f};
    camera.vectors[1] = {0.0f, 40.0f, 0.0f};
    camera.vectors[2] = {0.0f, 1.0f, 0.0f};
    return camera;
}

IniConfig config(const std::string& host, int port) { return config(host, port, DevServer::kDefaultSpeed); }

IniConfig config(const std::string& host, int port, double speed) {
    IniConfig c;
    c.camera = {camera()};

    IniModel ornamentOther = modelRecord(Model::kOrnamentOther, Model::kOrnamentKind, "tree.md2", "tree2.png", 1, 0, 0);
    ornamentOther.scale = {2.0f, 2.0f, 2.0f};
    IniModel bigTree = modelRecord(Model::kBigTree, Model::kSceneryKind, "tree.md2", "tree2.png", 1, 0, 0);
    bigTree.scale = {2.0f, 2.0f, 2.0f};
    // One frame only: drawn still.
    IniModel ground = modelRecord(Model::kGround, DemoCatalog::Slot::kGround, "ground.md2", "grass.png", 1, 0, 0);
    ground.renderOption = 0;
    ground.frameValues[1] = 0;
    // Autumn's ground: the same field, golden.
    IniModel autumnGround = ground;
    autumnGround.id = Model::kAutumnGround;
    autumnGround.texture = "grass_autumn.png";
    // A click on the pen opens the feeding panel: the pen must take clicks.
    IniModel pen = modelRecord(Model::kPen, 0, "pen.md2", "pen.png", 1, 1, 0);
    pen.cribKey = kPenKey;
    // No terrain shadow (render flags 1): it wants a soft blob picture, and
    // the demo's pictures are flat.
    IniModel trough = modelRecord(Model::kTrough, 0, "pen.md2", "trough.png", 1, 1, 1000);
    trough.shadow = {30.0f, 1.0f, 20.0f};
    trough.lookumType = kTroughKind;
    // The birth site of each pen grade: where animals give birth.
    IniModel birthSite = modelRecord(Model::kBirthSite, 0, "small.md2", "nest.png", 1, 0, 0);
    birthSite.lookumType = kBirthSiteKind;
    const IniModel props = modelRecord(Model::kProps, 0, "small.md2", "props.png", 0x90, 0, 0);
    c.models = {
        modelRecord(Model::kOrnamentNear, Model::kOrnamentKind, "tree.md2", "tree.png", 1, 0, 0),
        ornamentOther,
        bigTree,
        modelRecord(Model::kOrnamentKind5, 5, "tree.md2", "tree.png", 1, 0, 0),
        modelRecord(Model::kAutumnTree, 5, "tree.md2", "tree_autumn.png", 1, 0, 0),
        ground,
        autumnGround,
        pen,
        trough,
        birthSite,
        props,
        modelRecord(Model::kTalkBubble, 1, "bubble.md2", "bubble.png", 0x90, 0, 0),
        modelRecord(Model::kAttribute, 1, "bubble.md2", "label.png", 0x90, 0, 0),
    };
    // The pen as its grass runs low, and the four head billboards.
    for (int id : {FarmLife::kPenModelLow, FarmLife::kPenModelMiddle, FarmLife::kPenModelHigh})
        c.models.push_back(copyOf(pen, id, kPenKey));
    for (int type = 0; type < 4; ++type) c.models.push_back(copyOf(props, FarmLife::kBillBoardModelBase + type, 0));
    for (const DemoCatalog::PenGrade& grade : DemoCatalog::penGrades())
        c.models.push_back(copyOf(birthSite, grade.siteModel, birthSite.cribKey));
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        // Each animal kind: its grown model and its crate, of its own kind,
        // so the animal the game makes from either is of that kind. The
        // animals live in the demo's one pen, the pen the game feeds and
        // they eat from: key 0 (the add-herbage panel, the feeding reply and
        // the grass the animals eat all look for pen 0).
        if (g.goodsType == kGoodsAnimal) {
            const int kind = static_cast<int>(g.goodsId);
            IniModel grown = modelRecord(g.modelId, kind, "animal.md2", "animal.png", 1, 1, 1001);
            IniModel box = modelRecord(g.modelId + Model::kCrateOffset, kind, "animal.md2", "animal2.png", 1, 1, 1000);
            grown.cribKey = box.cribKey = kPenKey;
            c.models.push_back(grown);
            c.models.push_back(box);
        }
        // Each trough product: a model that names its goods.
        if (g.goodsType == kGoodsLookumProduct) {
            IniModel product = modelRecord(g.modelId, 0, "small.md2", "product.png", 1, 1, 1001);
            product.lookumType = kTroughKind;
            product.goodsId = static_cast<int32_t>(g.goodsId);
            c.models.push_back(product);
        }
    }
    // Every animal model acts; the demo meshes have two frames, so each action
    // runs between them.
    for (const IniModel& m : c.models) {
        if (!isAnimalKind(m.kind)) continue;
        FileWriters::IniFrames frames;
        frames.modelId = m.id;
        for (int a = 0; a < 4; ++a) frames.actions[a] = {1, 0, 1};
        c.frames.push_back(frames);
    }

    const std::string address = "http://" + host + ":" + std::to_string(port);
    c.ip = address + "/";
    c.port = port;
    c.updateUrl = address + "/update";
    // The game tells and takes meals in whole real minutes: the world's meal
    // interval at the server's speed.
    c.gameRule = {{0, "ground.png", DevServer::mealMinutesAt(speed)}};

    // Every animal kind of the catalogue grows through its own models: its
    // crate first, then its grown model.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        const int kind = static_cast<int>(g.goodsId);
        for (int stage = 0; stage <= 5; ++stage)
            c.animalModels.push_back({kind, stage, stage == 0 ? g.modelId + Model::kCrateOffset : g.modelId});
        c.animalAttributes.push_back({kind, kBirthSiteKind});
    }

    // The goods lists from the catalogue. Grass is sold and kept with the
    // animals as well as with the herbage.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        FileWriters::IniGoods entry;
        entry.goodsId = static_cast<int32_t>(g.goodsId);
        entry.picDir = g.picDir;
        entry.picFile = g.picFile;
        // Storage icons: the storehouse shows products by kind 53, with the
        // unit they are counted in; the rankings' species and the expected
        // yield show animals by kind 54; the results page reads every
        // harvested goods under both kinds.
        if (g.goodsType == kGoodsLookumProduct) {
            for (uint32_t kind : {kGoodsLookumProduct, kGoodsReapAll})
                c.storageIcons.push_back(storageIcon(kind, g.goodsId, g));
        } else if (g.goodsType == kGoodsAnimal) {
            c.storageIcons.push_back(storageIcon(kGoodsReapAll, g.goodsId, g));
        }
        switch (g.goodsType) {
        case kGoodsAnimal:
            c.goodsAnimals.push_back(entry);
            break;
        case kGoodsHerbage:
        case kGoodsProps:
            if (g.goodsId == kGrassGoods) c.goodsAnimals.push_back(entry);
            entry.propsValue = g.useKind != 0 ? g.modelId : 0;
            c.goodsProps.push_back(entry);
            break;
        case kGoodsOrnament:
            c.goodsOrnaments.push_back(entry);
            break;
        default:
            break;
        }
    }
    // Kind 53 under an animal's id is the animal's product: the shop's output
    // line takes its unit, the results page shows it beside the animal.
    // After the products' own icons, so their pictures are drawn as products.
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        const DemoCatalog::Goods* product = DemoCatalog::findGoods(DemoCatalog::productOf(g.goodsId));
        if (g.goodsType == kGoodsAnimal && product)
            c.storageIcons.push_back(storageIcon(kGoodsLookumProduct, g.goodsId, *product));
    }
    // Each theme ornament is pictured in the ornament list under its own id.
    for (const DemoCatalog::Theme& t : DemoCatalog::themes()) {
        for (const DemoCatalog::ThemePart& part : t.parts) {
            FileWriters::IniGoods entry;
            entry.goodsId = static_cast<int32_t>(part.goodsId);
            entry.picDir = "ornaments";
            entry.picFile = part.picFile;
            c.goodsOrnaments.push_back(entry);
        }
        // The scene: the models it gives the ornament slots.
        FileWriters::IniEnv scene;
        scene.id = t.parts[0].value;
        for (std::size_t i = 0; i < sizeof t.scene / sizeof t.scene[0]; ++i) {
            scene.ornamentIds[i] = t.scene[i].slot;
            scene.modelIds[i] = t.scene[i].model;
        }
        c.environments.push_back(scene);
    }
    // The pen upgrades: each row's land count, the level it needs, its price.
    for (const DemoCatalog::PenGrade& row : DemoCatalog::penGrades()) {
        FileWriters::IniGrade grade;
        grade.grade = static_cast<int32_t>(row.level);
        grade.feedNum = static_cast<int32_t>(row.lands);
        grade.price = static_cast<float>(row.price);
        c.grades.push_back(grade);
    }
    return c;
}

std::vector<PackFile> modelPackFiles() {
    using FileWriters::uprightGridMd2;
    return {
        {"tree.md2", uprightGridMd2(2, 60.0f, 0.0f)},
        {"ground.md2", groundFacingUp(4000.0f)},
        {"animal.md2", uprightGridMd2(2, 40.0f, 2.0f)},
        {"pen.md2", uprightGridMd2(2, 120.0f, 0.0f)},
        {"small.md2", uprightGridMd2(1, 20.0f, 0.0f)},
        {"bubble.md2", uprightGridMd2(1, 30.0f, 0.0f)},
        {"tree.png", solidPng(120, 120, 120)},
        {"tree2.png", solidPng(200, 0, 200)},
        {"grass.png", solidPng(0, 160, 0)},
        {"grass_autumn.png", solidPng(200, 160, 0)},
        {"tree_autumn.png", solidPng(200, 100, 0)},
        {"animal.png", solidPng(0, 0, 255)},
        {"animal2.png", solidPng(255, 255, 0)},
        {"pen.png", solidPng(255, 0, 0)},
        {"trough.png", solidPng(128, 64, 0)},
        {"product.png", solidPng(255, 128, 0)},
        {"nest.png", solidPng(0, 255, 255)},
        {"props.png", solidPng(255, 0, 255)},
        {"bubble.png", solidPngRgba(255, 255, 255)},
        {"label.png", solidPngRgba(250, 250, 200)},
    };
}

std::vector<PackFile> farmPictureFiles() { return {{"ground.png", solidPng(40, 40, 40)}}; }

std::string sceneConfigFile() {
    struct Placed {
        int32_t id, model;
        float x, z;
    };
    const Placed items[] = {
        {1, Model::kGround, 0.0f, 0.0f},
        {2, Model::kOrnamentNear, -330.0f, -260.0f},
        {3, Model::kBigTree, 330.0f, -300.0f},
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
