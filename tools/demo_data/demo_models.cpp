// tools/demo_data/demo_models.cpp
#include "tools/demo_data/demo_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "client/game/farm_life.h"
#include "tools/file_writers/game_table_writer.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/demo_data/animal_models.h"
#include "tools/demo_data/canvas.h"
#include "tools/demo_data/demo_art.h"
#include "tools/demo_data/mesh_builder.h"
#include "tools/demo_world/demo_world.h"
#include "server/world/demo_catalog.h"

namespace DemoArt {

namespace {

using FileWriters::IniConfig;
using FileWriters::IniModel;
using FileWriters::PackFile;
namespace Model = DemoWorld::Model;

constexpr float kPi = kMeshPi;

// ---- the farm's objects ----

constexpr Region kWoodSkin{0, 0, 32, 32}, kHaySkin{32, 0, 64, 32};

// The pen: a fence of posts and two rails round a hay bed.
std::string fenceMesh() {
    MeshBuilder m(64, 32);
    const float hx = 110, hy = 70;
    m.box({-hx + 6, -hy + 6, 0}, {hx - 6, hy - 6, 3}, kHaySkin);
    for (float x = -hx; x <= hx + 0.1f; x += 27.5f) {
        m.box({x - 3, -hy - 3, 0}, {x + 3, -hy + 3, 30}, kWoodSkin);
        m.box({x - 3, hy - 3, 0}, {x + 3, hy + 3, 30}, kWoodSkin);
    }
    for (float y = -hy + 35; y < hy; y += 35) {
        m.box({-hx - 3, y - 3, 0}, {-hx + 3, y + 3, 30}, kWoodSkin);
        m.box({hx - 3, y - 3, 0}, {hx + 3, y + 3, 30}, kWoodSkin);
    }
    for (float z : {12.0f, 24.0f}) {
        m.box({-hx, -hy - 1.5f, z - 2.5f}, {hx, -hy + 1.5f, z + 2.5f}, kWoodSkin);
        m.box({-hx, hy - 1.5f, z - 2.5f}, {hx, hy + 1.5f, z + 2.5f}, kWoodSkin);
        m.box({-hx - 1.5f, -hy, z - 2.5f}, {-hx + 1.5f, hy, z + 2.5f}, kWoodSkin);
        m.box({hx - 1.5f, -hy, z - 2.5f}, {hx + 1.5f, hy, z + 2.5f}, kWoodSkin);
    }
    return m.write(2, [](int, int) { return Pose{}; });
}

// The fence the farm's back edge shows: posts and two rails in a
// line across the view, long enough to read at that distance.
std::string fenceLineMesh() {
    MeshBuilder m(64, 32);
    const float half = 320;
    for (float x = -half; x <= half + 0.1f; x += 40) m.box({x - 4, -4, 0}, {x + 4, 4, 46}, kWoodSkin);
    for (float z : {18.0f, 36.0f}) m.box({-half, -2, z - 4}, {half, 2, z + 4}, kWoodSkin);
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string troughMesh() {
    MeshBuilder m(64, 32);
    m.box({-34, -14, 0}, {34, 14, 14}, kWoodSkin);
    m.box({-30, -10, 14}, {30, 10, 15}, kHaySkin);
    return m.write(2, [](int, int) { return Pose{}; });
}

// Wood on the left half, hay on the right.
std::string woodAndHaySkin(uint32_t wood) {
    Canvas c(64, 32, wood);
    for (int y = 3; y < 32; y += 8) c.rect(0, static_cast<float>(y), 32, static_cast<float>(y + 1), shade(wood, 0.75f));
    c.rect(32, 0, 64, 32, rgb(214, 190, 90));
    for (int i = 0; i < 14; ++i) {
        const float x = 33.0f + (i * 7) % 30, y = 2.0f + (i * 11) % 28;
        c.line(x, y, x + 5, y + 2, 1.0f, rgb(180, 150, 60));
    }
    return c.png();
}

constexpr Region kTrunk{0, 0, 16, 32}, kLeaves{16, 0, 64, 32};

std::string treeMesh() {
    MeshBuilder m(64, 32);
    m.box({-5, -5, 0}, {5, 5, 42}, kTrunk);
    m.blob({0, 0, 62}, 30, 30, 28, kLeaves, 0.12f);
    m.blob({8, -6, 82}, 18, 18, 16, kLeaves, 0.1f);
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string treeSkin(uint32_t leaves) {
    Canvas c(64, 32, rgb(120, 80, 44));
    for (int x = 2; x < 16; x += 5) c.rect(static_cast<float>(x), 0, static_cast<float>(x + 1), 32, rgb(90, 60, 30));
    c.rect(16, 0, 64, 32, leaves);
    for (int i = 0; i < 30; ++i)
        c.circle(17.0f + (i * 13) % 46, 1.0f + (i * 7) % 30, 2.5f, i % 2 ? shade(leaves, 1.25f) : shade(leaves, 0.8f));
    return c.png();
}

std::string billboardMesh() {
    MeshBuilder m(32, 32);
    m.upright(20.0f, {0, 0, 32, 32});
    return m.write(2, [](int, int) { return Pose{}; });
}

// The talk bubble or the attribute label: its whole plate, wide as it is
// and a unit to the pixel, so that the farm's texts on it read at the
// animals' distance.
std::string textPlateMesh(const TextPlate& plate) {
    MeshBuilder m(plate.width, plate.height);
    m.upright(static_cast<float>(plate.width), static_cast<float>(plate.height), {0, 0, plate.width, plate.height});
    return m.write(2, [](int, int) { return Pose{}; });
}

// The trough's products all stand at the trough's place: each lies on the
// hay (the trough is 15 high) at its kind's spot along it (the catalogue's
// trough spot), so none hides another.
constexpr float kOnHay = 15;

std::string eggMesh(float x) {
    MeshBuilder m(16, 16);
    m.blob({x, -3, kOnHay + 7}, 5.5f, 5.5f, 7, {0, 0, 16, 16});
    m.blob({x + 3, 4, kOnHay + 6}, 4.5f, 4.5f, 6, {0, 0, 16, 16});
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string nestMesh() {
    MeshBuilder m(16, 16);
    m.blob({0, 0, 2}, 22, 22, 5, {0, 0, 16, 16}, 0.08f);
    return m.write(2, [](int, int) { return Pose{}; });
}

// The birth site of an upgraded pen: the nest on a hay bed in a yard of
// 80 units square, fenced in one of three ways; the pen grade's size
// scales it. Wood (or stone) on the skin's left half, hay on the right.
enum class Fence { Rails, Pickets, Wall };

std::string yardMesh(Fence fence) {
    MeshBuilder m(64, 32);
    const float h = 40;
    m.box({-h + 4, -h + 4, 0}, {h - 4, h - 4, 2}, kHaySkin);
    m.blob({0, 0, 4}, 20, 20, 5, kHaySkin, 0.08f);
    // The front (-x, towards the farm) is open in its middle for the animals.
    switch (fence) {
    case Fence::Rails:
        for (float x = -h; x <= h + 0.1f; x += 20)
            for (float y : {-h, h}) m.box({x - 2.5f, y - 2.5f, 0}, {x + 2.5f, y + 2.5f, 22}, kWoodSkin);
        for (float y = -h + 20; y < h; y += 20) m.box({h - 2.5f, y - 2.5f, 0}, {h + 2.5f, y + 2.5f, 22}, kWoodSkin);
        for (float z : {9.0f, 18.0f}) {
            for (float y : {-h, h}) m.box({-h, y - 1, z - 2}, {h, y + 1, z + 2}, kWoodSkin);
            m.box({h - 1, -h, z - 2}, {h + 1, h, z + 2}, kWoodSkin);
            m.box({-h - 1, -h, z - 2}, {-h + 1, -12, z + 2}, kWoodSkin);
            m.box({-h - 1, 12, z - 2}, {-h + 1, h, z + 2}, kWoodSkin);
        }
        break;
    case Fence::Pickets:
        // Close pickets, each with a pointed top.
        for (float x = -h; x <= h + 0.1f; x += 6)
            for (float y : {-h, h}) {
                m.box({x - 1.5f, y - 1, 0}, {x + 1.5f, y + 1, 20}, kWoodSkin);
                m.box({x - 0.8f, y - 0.6f, 20}, {x + 0.8f, y + 0.6f, 24}, kWoodSkin);
            }
        for (float y = -h + 6; y < h; y += 6) {
            for (float x : {-h, h}) {
                if (x < 0 && y > -12 && y < 12) continue;
                m.box({x - 1, y - 1.5f, 0}, {x + 1, y + 1.5f, 20}, kWoodSkin);
                m.box({x - 0.6f, y - 0.8f, 20}, {x + 0.6f, y + 0.8f, 24}, kWoodSkin);
            }
        }
        break;
    case Fence::Wall:
        m.box({-h, -h - 3, 0}, {h, -h + 3, 14}, kWoodSkin);
        m.box({-h, h - 3, 0}, {h, h + 3, 14}, kWoodSkin);
        m.box({h - 3, -h, 0}, {h + 3, h, 14}, kWoodSkin);
        m.box({-h - 3, -h, 0}, {-h + 3, -12, 14}, kWoodSkin);
        m.box({-h - 3, 12, 0}, {-h + 3, h, 14}, kWoodSkin);
        // Pillars at the corners and either side of the way in.
        for (float x : {-h, h})
            for (float y : {-h, h}) m.box({x - 5, y - 5, 0}, {x + 5, y + 5, 20}, kWoodSkin);
        for (float y : {-12.0f, 12.0f}) m.box({-h - 5, y - 5, 0}, {-h + 5, y + 5, 20}, kWoodSkin);
        break;
    }
    return m.write(2, [](int, int) { return Pose{}; });
}

// The windmill: a white tower, a dark cap and four sails on their arms,
// facing the farm. The game stands it far back on the right, where the
// upper right bar would hide it: it is built off its origin, towards the
// middle of the view, so that it stands in the sky between the two upper
// bars.
constexpr Region kWall{0, 0, 32, 32}, kRoof{32, 0, 64, 16}, kSail{32, 16, 64, 32};
constexpr float kWindmillAside = -190;

std::string windmillMesh() {
    MeshBuilder m(64, 32);
    const float x = kWindmillAside;
    m.box({x - 14, -14, 0}, {x + 14, 14, 36}, kWall);
    m.box({x - 11, -11, 36}, {x + 11, 11, 62}, kWall);
    m.box({x - 13, -13, 62}, {x + 13, 13, 68}, kRoof);
    m.box({x - 9, -9, 68}, {x + 9, 9, 74}, kRoof);
    m.box({x - 3, -3, 74}, {x + 3, 3, 78}, kRoof);
    // A hub and four sails on either face, so the farm sees them whichever
    // way the mill is turned. Boxes are axis-aligned: each sail is a row of
    // small squares along its arm.
    const float hubZ = 58;
    for (float side : {1.0f, -1.0f}) {
        const float face = side * 13, out = side * 17;
        m.box({x - 3, std::min(face, out), hubZ - 3}, {x + 3, std::max(face, out), hubZ + 3}, kRoof);
        for (int i = 0; i < 4; ++i) {
            const float a = i * kPi / 2 + kPi / 4;
            for (int step = 0; step < 8; ++step) {
                const float t = 6.0f + step * 5.0f, half = step < 2 ? 1.2f : 4.5f;
                const float cx = x + std::cos(a) * t, cz = hubZ + std::sin(a) * t;
                m.box({cx - half, std::min(out, out - side), cz - half}, {cx + half, std::max(out, out - side), cz + half},
                      step < 2 ? kRoof : kSail);
            }
        }
    }
    return m.write(2, [](int, int) { return Pose{}; });
}

// The spring windmill's cap is green, the autumn one's red-brown.
std::string windmillSkin(uint32_t roof) {
    Canvas c(64, 32, rgb(240, 234, 220));
    for (int y = 4; y < 32; y += 6) c.rect(0, static_cast<float>(y), 32, static_cast<float>(y + 1), rgb(214, 204, 186));
    c.rect(12, 18, 20, 32, rgb(120, 80, 44));
    c.rect(32, 0, 64, 16, roof);
    c.rect(32, 16, 64, 32, rgb(250, 246, 236));
    c.rect(32, 16, 64, 18, rgb(160, 100, 60));
    c.rect(32, 30, 64, 32, rgb(160, 100, 60));
    return c.png();
}

// The trough's products beside the egg: a milk can, a ball of wool, a
// truffle and a tuft of rabbit fur.
std::string milkCanMesh(float x) {
    MeshBuilder m(16, 16);
    const float z = kOnHay;
    m.box({x - 5, -5, z}, {x + 5, 5, z + 10}, {0, 0, 16, 8});
    m.box({x - 3, -3, z + 10}, {x + 3, 3, z + 14}, {0, 8, 16, 16});
    m.box({x - 4, -4, z + 14}, {x + 4, 4, z + 16}, {0, 0, 16, 8});
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string milkCanSkin() {
    // A shining can with a blue band; its neck and lid white.
    Canvas c(16, 16, rgb(236, 240, 246));
    c.rect(0, 4, 16, 5.5f, rgb(60, 110, 200));
    c.rect(0, 8, 16, 16, rgb(252, 252, 252));
    return c.png();
}

std::string lumpMesh(float x, float rx, float ry, float rz, float bumps) {
    MeshBuilder m(16, 16);
    m.blob({x, 0, kOnHay + rz}, rx, ry, rz, {0, 0, 16, 16}, bumps);
    return m.write(2, [](int, int) { return Pose{}; });
}

std::string flatSkin(uint32_t colour, uint32_t speckle) {
    Canvas c(16, 16, colour);
    for (int i = 0; i < 10; ++i) c.rect(static_cast<float>((i * 5) % 16), static_cast<float>((i * 7) % 16),
                                        static_cast<float>((i * 5) % 16 + 1), static_cast<float>((i * 7) % 16 + 1), speckle);
    return c.png();
}

std::string groundMesh() {
    MeshBuilder m(128, 128);
    m.floor(4000.0f, {0, 0, 128, 128}, 25);
    return m.still();
}

// Meadow grass: a field with darker tufts and a few flowers; green in
// spring, golden in autumn.
struct Field {
    uint32_t ground, patch, dark, light, flowers[2];
};
constexpr Field kSpringField{rgb(104, 168, 72), rgb(90, 150, 60, 90), rgb(70, 130, 50), rgb(140, 200, 90),
                             {rgb(250, 250, 250), rgb(250, 220, 60)}};
constexpr Field kAutumnField{rgb(204, 160, 64), rgb(180, 120, 40, 90), rgb(160, 110, 40), rgb(236, 200, 100),
                             {rgb(200, 80, 40), rgb(150, 90, 40)}};

std::string grassSkin(const Field& f) {
    Canvas c(128, 128, f.ground);
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 40; ++i)
        c.circle(static_cast<float>(next() % 128), static_cast<float>(next() % 128), 6.0f + next() % 8, f.patch);
    for (int i = 0; i < 500; ++i) {
        const float x = static_cast<float>(next() % 128), y = static_cast<float>(next() % 128);
        c.line(x, y, x + 1.0f, y - 3.0f, 1.0f, i % 3 ? f.dark : f.light);
    }
    for (int i = 0; i < 6; ++i)
        c.circle(static_cast<float>(next() % 128), static_cast<float>(next() % 128), 1.5f, f.flowers[i % 2]);
    return c.png();
}

std::string skyMesh() {
    MeshBuilder m(128, 128);
    m.innerTube(2300.0f, -40.0f, 1500.0f, {0, 0, 128, 128}, 32, 4);
    return m.still();
}

// Blue above, pale at the horizon, distant hills along the bottom. The
// tube shows the picture between its columns 1 and 127, each edge filtered
// with the column beyond it, piece after piece round the farm: the hills
// repeat every 126 columns from column 1, so that columns 0 and 1 are
// columns 126 and 127 again and one piece's right edge is the next one's
// left edge.
std::string skySkin() {
    Canvas c(128, 128);
    c.fillShape(0, 0, 128, 128, [](float, float) { return true; },
                [](int, int y) { return mix(rgb(96, 160, 230), rgb(210, 232, 248), std::min(1.0f, y / 100.0f)); });
    c.ellipse(30, 60, 14, 4, rgb(255, 255, 255, 200));
    c.ellipse(90, 45, 18, 5, rgb(255, 255, 255, 190));
    constexpr float kShown = 126.0f;
    // Wrapped before the sine, so that a column and the one 126 further
    // ask the very same angle.
    auto turn = [](float x) { return std::fmod(x - 1.0f + kShown, kShown) / kShown * 2 * kPi; };
    c.fillShape(0, 90, 128, 128, [&](float x, float y) { return y > 112 - 8 * std::sin(turn(x) * 2); },
                rgb(120, 170, 110));
    c.fillShape(0, 100, 128, 128, [&](float x, float y) { return y > 118 - 5 * std::sin(turn(x) * 3 + 1); },
                rgb(96, 150, 80));
    return c.png();
}

GoodsKind kindOf(const DemoCatalog::Goods& g) {
    switch (g.goodsType) {
    case kGoodsAnimal: return GoodsKind::Animal;
    case kGoodsHerbage: return g.useKind != 0 ? GoodsKind::Props : GoodsKind::Herbage;
    case kGoodsOrnament: return GoodsKind::Ornament;
    case kGoodsLookumProduct: return GoodsKind::Product;
    default: return g.goodsId == DemoCatalog::kPresentGoods || g.goodsId == DemoCatalog::kMagicBoxGoods
                        ? GoodsKind::Present
                        : GoodsKind::Props;
    }
}

// Words the picture's motif is chosen by, for goods whose picture name says
// nothing of what they are.
std::string motifOf(const DemoCatalog::Goods& g) {
    switch (g.goodsId) {
    case DemoCatalog::kGrassGoods: return "grass_";
    case DemoCatalog::kHerbageGoods: return "feed_";
    case DemoCatalog::kMagicBoxGoods: return "magic_";
    default: return "";
    }
}

// The shapes of the trough's products, by the products' models, each laid
// at its kind's trough spot; and their skins.
struct ProductArt {
    int model;
    std::string (*shape)(float x);
    std::string (*paint)();
};
const ProductArt kProductArt[] = {
    {Model::kEggs, eggMesh, [] { return flatSkin(rgb(250, 236, 210), rgb(230, 200, 160)); }},
    {Model::kMilkProduct, milkCanMesh, milkCanSkin},
    {Model::kWoolProduct, [](float x) { return lumpMesh(x, 7, 7, 6, 0.15f); },
     [] { return flatSkin(rgb(248, 246, 238), rgb(214, 208, 192)); }},
    {Model::kTruffleProduct, [](float x) { return lumpMesh(x, 5, 5, 4.5f, 0.25f); },
     [] { return flatSkin(rgb(60, 44, 36), rgb(120, 96, 80)); }},
    {Model::kFurProduct, [](float x) { return lumpMesh(x, 6, 6, 3.5f, 0.3f); },
     [] { return flatSkin(rgb(200, 196, 192), rgb(240, 238, 236)); }},
};

// The pen grades' yards by their fences' meshes.
const struct {
    const char* mesh;
    Fence fence;
} kYards[] = {{DemoCatalog::YardMesh::kRails, Fence::Rails},
              {DemoCatalog::YardMesh::kPickets, Fence::Pickets},
              {DemoCatalog::YardMesh::kWall, Fence::Wall}};

uint32_t opaque(uint32_t rrggbb) { return rgb((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF); }

IniModel* modelOf(IniConfig& c, int id) {
    for (IniModel& m : c.models)
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace

std::vector<PackFile> modelPackFiles() {
    // The talk bubble's and the label's texts are drawn over plates of the
    // interface's art.
    std::vector<PackFile> files = textPlates();
    files.push_back({kTalkPlate.mesh, textPlateMesh(kTalkPlate)});
    files.push_back({kLabelPlate.mesh, textPlateMesh(kLabelPlate)});
    for (const char* sign : {"hungry", "ill", "growing", "grown", "props"})
        files.push_back({std::string("sign_") + sign + ".png", billboardPicture(sign)});
    for (PackFile& f : animalPackFiles()) files.push_back(std::move(f));
    std::vector<PackFile> drawn = {
        {"fence.md2", fenceMesh()},
        {"fence.png", woodAndHaySkin(rgb(176, 120, 66))},
        {"fence_line.md2", fenceLineMesh()},
        {"trough.md2", troughMesh()},
        {"trough.png", woodAndHaySkin(rgb(140, 90, 50))},
        {"tree.md2", treeMesh()},
        {"tree.png", treeSkin(rgb(70, 150, 60))},
        {"tree2.png", treeSkin(rgb(120, 170, 50))},
        {"tree_autumn.png", treeSkin(rgb(226, 130, 40))},
        {"windmill.md2", windmillMesh()},
        {"windmill.png", windmillSkin(rgb(150, 60, 40))},
        {"windmill_spring.png", windmillSkin(rgb(70, 140, 70))},
        {"sign.md2", billboardMesh()},
    };
    // Each kind's product, shaped at its spot along the trough.
    for (const DemoCatalog::Product* p : DemoCatalog::products())
        for (const ProductArt& art : kProductArt) {
            if (art.model != p->model) continue;
            drawn.push_back({p->look.mesh, art.shape(p->troughSpot)});
            drawn.push_back({p->look.skin, art.paint()});
        }
    const DemoCatalog::Look& nest = DemoCatalog::penGrade(DemoCatalog::kStartLands).site;
    const std::vector<PackFile> field = {
        {nest.mesh, nestMesh()},
        {nest.skin, flatSkin(rgb(190, 150, 80), rgb(150, 110, 50))},
        {"ground.md2", groundMesh()},
        {"grass.png", grassSkin(kSpringField)},
        {"grass_autumn.png", grassSkin(kAutumnField)},
        {"sky.md2", skyMesh()},
        {"sky.png", skySkin()},
    };
    drawn.insert(drawn.end(), field.begin(), field.end());
    for (const auto& yard : kYards) drawn.push_back({yard.mesh, yardMesh(yard.fence)});
    for (const DemoCatalog::PenGrade& grade : DemoCatalog::penGrades())
        drawn.push_back({grade.site.skin, woodAndHaySkin(opaque(grade.fence))});
    files.insert(files.end(), drawn.begin(), drawn.end());
    return files;
}

std::string sceneFileWithSky() {
    std::vector<FileWriters::EquipRow> rows = DemoWorld::sceneRows();
    const int32_t id = static_cast<int32_t>(rows.size()) + 1;
    rows.push_back({id, Model::kSky, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}});
    return FileWriters::sceneConfigFile(rows);
}

PackFile terrainFile() {
    // The shadow under the farm's objects: soft and dark, clear at its rim.
    Canvas c(64, 64);
    c.fillShape(0, 0, 64, 64, [](float, float) { return true; }, [](int x, int y) {
        const float d = std::sqrt((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f)) / 32.0f;
        return rgb(0, 0, 0, static_cast<int>(std::max(0.0f, 1.0f - d) * 150));
    });
    return {"ground.png", c.png()};
}

std::vector<PackFile> dressConfig(IniConfig& c) {
    auto point = [&c](int id, const char* mesh, const char* texture) {
        if (IniModel* m = modelOf(c, id)) {
            m->mesh = mesh;
            m->texture = texture;
        }
    };
    auto dressAs = [&c](int id, const DemoCatalog::Look& look) {
        if (IniModel* m = modelOf(c, id)) {
            m->mesh = look.mesh;
            m->texture = look.skin;
            m->scale = {look.scale, look.scale, look.scale};
        }
    };
    // Each animal kind as its row says: its grown model, its crate, and its
    // young, a copy of the grown model, for the first stage.
    for (const DemoCatalog::AnimalKind& k : DemoCatalog::animalKinds()) {
        dressAs(k.model, k.grown);
        dressAs(k.crateModel(), k.crate);
        const IniModel* grown = modelOf(c, k.model);
        if (!grown) continue;
        IniModel young = *grown;
        young.id = k.youngModel();
        young.mesh = k.young.mesh;
        young.texture = k.young.skin;
        young.scale = {k.young.scale, k.young.scale, k.young.scale};
        c.models.push_back(young);
        for (FileWriters::IniAnimalModel& a : c.animalModels)
            if (a.growType == 1 && a.modelId == k.model) a.modelId = young.id;
    }
    for (int id : {Model::kPen, Model::kPenLow, Model::kPenMiddle, Model::kPenHigh}) point(id, "fence.md2", "fence.png");
    point(Model::kTrough, "trough.md2", "trough.png");
    // Each trough product as itself.
    for (const DemoCatalog::AnimalKind& k : DemoCatalog::animalKinds()) dressAs(k.product.model, k.product.look);
    // The fence along the back of the farm; the themes' slot ornaments: the
    // spring windmill behind the farm, the autumn one far off and tall, the
    // autumn tree and ground golden.
    point(Model::kBackFence, "fence_line.md2", "fence.png");
    point(Model::kOrnamentNear, "windmill.md2", "windmill_spring.png");
    if (IniModel* windmill = modelOf(c, Model::kOrnamentNear)) windmill->scale = {2.2f, 2.2f, 2.2f};
    point(Model::kOrnamentOther, "windmill.md2", "windmill.png");
    if (IniModel* windmill = modelOf(c, Model::kOrnamentOther)) windmill->scale = {3.5f, 3.5f, 3.5f};
    point(Model::kAutumnTree, "tree.md2", "tree_autumn.png");
    point(Model::kAutumnGround, "ground.md2", "grass_autumn.png");
    // The birth site of each pen grade: the nest, then ever bigger yards.
    dressAs(Model::kBirthSite, DemoCatalog::penGrade(DemoCatalog::kStartLands).site);
    for (const DemoCatalog::PenGrade& grade : DemoCatalog::penGrades()) dressAs(grade.siteModel, grade.site);
    // The signs over the animals, and a prop used on one.
    point(Model::kProps, "sign.md2", "sign_props.png");
    const struct {
        int type;
        const char* texture;
    } signs[] = {{FarmLife::kBillBoardHungry, "sign_hungry.png"}, {FarmLife::kBillBoardIll, "sign_ill.png"},
                 {FarmLife::kBillBoardStage3, "sign_growing.png"}, {FarmLife::kBillBoardStage5, "sign_grown.png"}};
    for (const auto& sign : signs) point(Model::kBillBoards + sign.type, "sign.md2", sign.texture);
    // The talk bubble and the attribute label, each on its own plate.
    point(Model::kTalkBubble, kTalkPlate.mesh, kTalkPlate.skin);
    point(Model::kAttribute, kLabelPlate.mesh, kLabelPlate.skin);
    // The terrain picture is a soft shadow now: the trough casts one.
    if (IniModel* trough = modelOf(c, Model::kTrough)) trough->renderFlags = 0x41;
    // The sky, drawn still like the ground.
    if (const IniModel* ground = modelOf(c, Model::kGround)) {
        IniModel sky = *ground;
        sky.id = Model::kSky;
        sky.mesh = "sky.md2";
        sky.texture = "sky.png";
        c.models.push_back(sky);
    }
    // Every animal model idles and walks.
    c.frames.erase(std::remove_if(c.frames.begin(), c.frames.end(), [&c](const FileWriters::IniFrames& f) {
                       const IniModel* m = modelOf(c, f.modelId);
                       return m && DemoWorld::isAnimalKind(m->kind);
                   }),
                   c.frames.end());
    for (const IniModel& m : c.models) {
        if (!DemoWorld::isAnimalKind(m.kind)) continue;
        FileWriters::IniFrames frames;
        frames.modelId = m.id;
        frames.actions[0] = {1, kIdleFirst, kIdleLast};
        frames.actions[1] = {1, kWalkFirst, kWalkLast};
        frames.actions[2] = {1, kIdleFirst, kIdleLast};
        frames.actions[3] = {1, kWalkFirst, kWalkLast};
        c.frames.push_back(frames);
    }

    // The goods' pictures, one per picture name, in their own pack; what
    // each shows follows the catalogue's type and picture name.
    std::map<std::string, std::string> pictures;
    auto dress = [&](std::string& dir, const std::string& file, int32_t goodsId) {
        dir = kGoodsPack;
        if (pictures.count(file)) return;
        const DemoCatalog::Goods* goods = DemoCatalog::findGoods(static_cast<uint32_t>(goodsId));
        GoodsKind kind = goods ? kindOf(*goods) : GoodsKind::Props;
        if (!goods && DemoCatalog::findThemePart(static_cast<uint32_t>(goodsId))) kind = GoodsKind::Theme;
        pictures[file] = goodsPicture(kind, (goods ? motifOf(*goods) : "") + file);
    };
    for (FileWriters::IniGoods& g : c.goodsAnimals) dress(g.picDir, g.picFile, g.goodsId);
    for (FileWriters::IniGoods& g : c.goodsProps) dress(g.picDir, g.picFile, g.goodsId);
    for (FileWriters::IniGoods& g : c.goodsOrnaments) dress(g.picDir, g.picFile, g.goodsId);
    for (FileWriters::IniStorageIcon& i : c.storageIcons) dress(i.picDir, i.picFile, i.goodsId);
    std::vector<PackFile> files;
    for (auto& kv : pictures) files.push_back({kv.first, kv.second});
    return files;
}

}  // namespace DemoArt
