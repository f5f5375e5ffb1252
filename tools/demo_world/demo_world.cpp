// tools/demo_world/demo_world.cpp
#include "tools/demo_world/demo_world.h"

#include <iterator>

#include "platform/text/gbk_text.h"
#include "server/world/world.h"
#include "tools/file_writers/game_table_writer.h"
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
    m.renderPriority = kRenderPriority;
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

namespace {

// The scenery: the themes' slot ornaments, the big tree and the grounds.
void addScenery(IniConfig& c) {
    IniModel windmill = modelRecord(Model::kOrnamentOther, Model::kOrnamentKind, "tree.md2", "tree2.png", 1, 0, 0);
    windmill.scale = {2.0f, 2.0f, 2.0f};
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
    const IniModel rows[] = {
        modelRecord(Model::kOrnamentNear, Model::kOrnamentKind, "tree.md2", "tree.png", 1, 0, 0),
        windmill,
        bigTree,
        modelRecord(Model::kBackFence, Model::kSceneryKind, "tree.md2", "tree.png", 1, 0, 0),
        modelRecord(Model::kOrnamentKind5, Model::kThirdOrnamentKind, "tree.md2", "tree.png", 1, 0, 0),
        modelRecord(Model::kAutumnTree, Model::kThirdOrnamentKind, "tree.md2", "tree_autumn.png", 1, 0, 0),
        ground,
        autumnGround,
    };
    c.models.insert(c.models.end(), std::begin(rows), std::end(rows));
}

// The engine's pick shapes: an oriented box, a level plane.
constexpr int kBoxShape = 1000;
constexpr int kLevelPlaneShape = 1003;

// The pen in all its looks, the trough, the birth site of every pen grade,
// the props sign and the head billboards.
void addFarmObjects(IniConfig& c) {
    // A click on the pen opens the feeding panel: the pen must take clicks,
    // on a shape the engine builds. A level plane half way up its fence, not
    // a box round it: an animal standing in the pen stays nearer the eye
    // than the pen, so a click on it is still the animal's.
    IniModel pen = modelRecord(Model::kPen, 0, "pen.md2", "pen.png", 1, 1, kLevelPlaneShape);
    pen.cribKey = kPenKey;
    // No terrain shadow (render flags 1): it wants a soft blob picture, and
    // the demo's pictures are flat.
    IniModel trough = modelRecord(Model::kTrough, 0, "pen.md2", "trough.png", 1, 1, kBoxShape);
    trough.shadow = {30.0f, 1.0f, 20.0f};
    trough.lookumType = kTroughKind;
    // The birth site of each pen grade: where animals give birth.
    IniModel birthSite = modelRecord(Model::kBirthSite, 0, "small.md2", "nest.png", 1, 0, 0);
    birthSite.lookumType = kBirthSiteKind;
    const IniModel props = modelRecord(Model::kProps, 0, "small.md2", "props.png", 0x90, 0, 0);
    const IniModel rows[] = {
        pen,
        trough,
        birthSite,
        props,
        modelRecord(Model::kTalkBubble, 1, "bubble.md2", "bubble.png", 0x90, 0, 0),
        modelRecord(Model::kAttribute, 1, "bubble.md2", "label.png", 0x90, 0, 0),
    };
    c.models.insert(c.models.end(), std::begin(rows), std::end(rows));
    for (int id : {Model::kPenLow, Model::kPenMiddle, Model::kPenHigh}) c.models.push_back(copyOf(pen, id, kPenKey));
    for (int type = 0; type < 4; ++type) c.models.push_back(copyOf(props, Model::kBillBoards + type, 0));
    for (const DemoCatalog::PenGrade& grade : DemoCatalog::penGrades())
        c.models.push_back(copyOf(birthSite, grade.siteModel, birthSite.cribKey));
}

// Each animal kind: its grown model and its crate, of its own kind, so the
// animal the game makes from either is of that kind, growing through them
// (its crate first); each acts between the flat meshes' two frames. The
// animals live in the demo's one pen, the pen the game feeds and they eat
// from: key 0 (the add-herbage panel, the feeding reply and the grass the
// animals eat all look for pen 0).
void addAnimals(IniConfig& c) {
    for (const DemoCatalog::AnimalKind& k : DemoCatalog::animalKinds()) {
        const int kind = static_cast<int>(k.goodsId);
        IniModel grown = modelRecord(k.model, kind, "animal.md2", "animal.png", 1, 1, 1001);
        IniModel box = modelRecord(k.crateModel(), kind, "animal.md2", "animal2.png", 1, 1, 1000);
        grown.cribKey = box.cribKey = kPenKey;
        for (const IniModel& m : {grown, box}) {
            c.models.push_back(m);
            FileWriters::IniFrames frames;
            frames.modelId = m.id;
            for (FileWriters::IniFrameAction& action : frames.actions) action = {1, 0, 1};
            c.frames.push_back(frames);
        }
        for (int stage = 0; stage <= 5; ++stage)
            c.animalModels.push_back({kind, stage, stage == 0 ? box.id : grown.id});
        c.animalAttributes.push_back({kind, kBirthSiteKind});
    }
}

// Each trough product: a model that names its goods.
void addProducts(IniConfig& c) {
    for (const DemoCatalog::Product* p : DemoCatalog::products()) {
        IniModel product = modelRecord(p->model, 0, "small.md2", "product.png", 1, 1, 1001);
        product.lookumType = kTroughKind;
        product.goodsId = static_cast<int32_t>(p->goodsId);
        c.models.push_back(product);
    }
}

// The goods lists from the catalogue, and their storage icons: the
// storehouse shows products by kind 53, with the unit they are counted in;
// the rankings' species and the expected yield show animals by kind 54;
// the results page reads every harvested goods under both kinds. Grass is
// sold and kept with the animals as well as with the herbage.
void addGoods(IniConfig& c) {
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        FileWriters::IniGoods entry;
        entry.goodsId = static_cast<int32_t>(g.goodsId);
        entry.picDir = g.picDir;
        entry.picFile = g.picFile;
        // Each props goods names itself: the look panel shows the name of
        // the prop used on an animal.
        std::string name;
        Platform::utf8ToGbkText(g.name, name);
        switch (g.goodsType) {
        case kGoodsAnimal:
            c.goodsAnimals.push_back(entry);
            c.storageIcons.push_back(storageIcon(kGoodsReapAll, g.goodsId, g));
            break;
        case kGoodsHerbage:
        case kGoodsProps:
            if (g.goodsId == kGrassGoods) c.goodsAnimals.push_back(entry);
            entry.propsValue = g.useKind != 0 ? g.modelId : 0;
            entry.propsName = name;
            c.goodsProps.push_back(entry);
            break;
        case kGoodsOrnament:
            c.goodsOrnaments.push_back(entry);
            break;
        case kGoodsLookumProduct:
            for (uint32_t kind : {kGoodsLookumProduct, kGoodsReapAll})
                c.storageIcons.push_back(storageIcon(kind, g.goodsId, g));
            break;
        default:
            break;
        }
    }
    // Kind 53 under an animal's id is the animal's product: the shop's output
    // line takes its unit, the results page shows it beside the animal.
    // After the products' own icons, so their pictures are drawn as products.
    for (const DemoCatalog::AnimalKind& k : DemoCatalog::animalKinds())
        if (const DemoCatalog::Goods* product = DemoCatalog::findGoods(k.product.goodsId))
            c.storageIcons.push_back(storageIcon(kGoodsLookumProduct, k.goodsId, *product));
}

// Each theme ornament is pictured in the ornament list under its own id;
// each theme's scene gives the ornament slots their models.
void addThemes(IniConfig& c) {
    for (const DemoCatalog::Theme& t : DemoCatalog::themes()) {
        for (const DemoCatalog::ThemePart& part : t.parts) {
            FileWriters::IniGoods entry;
            entry.goodsId = static_cast<int32_t>(part.goodsId);
            entry.picDir = "ornaments";
            entry.picFile = part.picFile;
            c.goodsOrnaments.push_back(entry);
        }
        FileWriters::IniEnv scene;
        scene.id = t.parts[0].value;
        for (std::size_t i = 0; i < sizeof t.scene / sizeof t.scene[0]; ++i) {
            scene.ornamentIds[i] = t.scene[i].slot;
            scene.modelIds[i] = t.scene[i].model;
        }
        c.environments.push_back(scene);
    }
}

// The pen upgrades: each row's land count, the level it needs, its price.
void addPenGrades(IniConfig& c) {
    for (const DemoCatalog::PenGrade& row : DemoCatalog::penGrades()) {
        FileWriters::IniGrade grade;
        grade.grade = static_cast<int32_t>(row.level);
        grade.feedNum = static_cast<int32_t>(row.lands);
        grade.price = static_cast<float>(row.price);
        c.grades.push_back(grade);
    }
}

}  // namespace

IniConfig config(const std::string& host, int port) { return config(host, port, DevServer::kDefaultSpeed); }

IniConfig config(const std::string& host, int port, double speed) {
    IniConfig c;
    c.camera = {camera()};
    const std::string address = "http://" + host + ":" + std::to_string(port);
    c.ip = address + "/";
    c.port = port;
    c.updateUrl = address + "/update";
    // The game tells and takes meals in whole real minutes: the world's meal
    // interval at the server's speed.
    c.gameRule = {{0, "ground.png", DevServer::mealMinutesAt(speed)}};
    addScenery(c);
    addFarmObjects(c);
    addAnimals(c);
    addProducts(c);
    addGoods(c);
    addThemes(c);
    addPenGrades(c);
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

std::vector<FileWriters::EquipRow> sceneRows() {
    const float* mill = kNearOrnamentSpot;
    const float* fence = kBackFenceSpot;
    return {
        {1, Model::kGround, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {2, Model::kOrnamentNear, {mill[0], mill[1], mill[2], 0.0f, 0.0f, 0.0f, 1.0f}},
        {3, Model::kBigTree, {330.0f, 0.0f, -300.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {4, Model::kOrnamentKind5, {-380.0f, 0.0f, 80.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        {5, Model::kBackFence, {fence[0], fence[1], fence[2], 0.0f, 0.0f, 0.0f, 1.0f}},
    };
}

std::string sceneConfigFile() { return FileWriters::sceneConfigFile(sceneRows()); }

}  // namespace DemoWorld
