// What the written demo data gives the game, read by the game's own
// configuration reader: every animal kind grows through models of its own
// kind with a mesh and a skin of its own, grown and young; every kind
// gives a product of its own, with its unit, its store picture and its
// model in the trough; the autumn theme changes the ground and puts up a
// windmill rather than the tree, each place holding ornaments of one kind;
// each kind's row of the catalogue is sold
// and drawn as it says, each pen grade shows a bigger yard, and every line
// an animal says fits one line of its talk bubble as the game wraps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "client/game/animal_pool.h"
#include "client/game/config_file.h"
#include "client/game/config_records.h"
#include "client/game/data_ocean.h"
#include "client/game/goods_config_pool.h"
#include "client/game/farm_scene_decoder.h"
#include "client/game/game_records.h"
#include "client/game/scene_config_pool.h"
#include "client/ui/farm_fonts.h"
#include "engine/core/pools.h"
#include "engine/gui/font/text_texture.h"
#include "engine/scene/engine_teardown.h"
#include "platform/text/gbk_text.h"
#include "engine/asset/md2_mesh.h"
#include "engine/asset/png_texture.h"
#include "engine/asset/resource_pack.h"
#include "server/world/demo_catalog.h"
#include "tests/support/farm_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tests/tools/demo_art/written_demo_data.h"
#include "tools/demo_world/demo_world.h"
#include "tools/demo_data/demo_data.h"
#include "tools/demo_data/demo_models.h"

namespace {

std::string text(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

class DemoLooks : public WrittenDemoData<false> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sWritten);
        ASSERT_TRUE(CFileDecode::getInstance()->decodeFile((sDir->path() + "/config.ini").c_str()));
        config = CSceneConfigPool::getInstance();
        goods = CGoodsConfigPool::getInstance();
    }
    void TearDown() override {
        delete CFileDecode::getInstance();
        delete CGameDataOcean::getInstance();
    }

    // The pack a record names, in the written data.
    static std::string packPath(const char* field, std::size_t size) {
        std::string pack = text(field, size);
        for (char& ch : pack)
            if (ch == '\\') ch = '/';
        if (pack.rfind("./", 0) == 0) pack = pack.substr(2);
        return sDir->path() + "/" + pack;
    }
    static bool inPack(const std::string& pack, const std::string& name) {
        std::FILE* file = Korrin::openAssetFile(pack.c_str());
        if (!file) return false;
        const bool found = Korrin::findPackEntry(file, name.c_str());
        std::fclose(file);
        return found;
    }
    static bool pictured(const std::string& pack, const std::string& name) {
        Korrin::G_Png picture(name.c_str(), pack.c_str(), 0);
        return picture.getWidth() > 0 && picture.getHeight() > 0;
    }
    // The model's mesh and skin, each found in its pack; "" when either is missing.
    static std::string look(const MODELTABLE& m) {
        const std::string mesh = text(m.meshFile, sizeof m.meshFile), skin = text(m.textureFile, sizeof m.textureFile);
        if (!inPack(packPath(m.meshPack, sizeof m.meshPack), mesh)) return "";
        if (!pictured(packPath(m.texturePack, sizeof m.texturePack), skin)) return "";
        return mesh + " " + skin;
    }

    // How wide the model stands on the farm: its mesh's first frame across,
    // at the model's scale; 0 when the mesh does not load.
    static float footprint(const MODELTABLE& m) {
        std::unique_ptr<Korrin::Md2> mesh(Korrin::Md2_Decoder::getInstance()->decodeMeshFromPackageFile(
            packPath(m.meshPack, sizeof m.meshPack).c_str(), text(m.meshFile, sizeof m.meshFile).c_str(), 0));
        if (!mesh) return 0.0f;
        float lo = 1e9f, hi = -1e9f;
        for (int v = 0; v < mesh->mHeader.vertexCount; ++v) {
            lo = std::min(lo, mesh->mFrameVertices[v * 3]);
            hi = std::max(hi, mesh->mFrameVertices[v * 3]);
        }
        return (hi - lo) * m.scale.x;
    }

    CSceneConfigPool* config = nullptr;
    CGoodsConfigPool* goods = nullptr;
};


// The game makes an animal from the model of its kind and stage and takes
// the animal's kind from that model; the farm must tell the kinds apart.
TEST_F(DemoLooks, EachAnimalKindGrowsThroughModelsOfItsOwn) {
    std::set<std::string> meshes;
    std::map<int, std::set<std::string>> looksByStage;
    int kinds = 0;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        ++kinds;
        const int type = static_cast<int>(g.goodsId);
        for (int stage : {0, 1, 2, 5}) {
            SCOPED_TRACE(std::string(g.name) + " stage " + std::to_string(stage));
            const MODELTABLE* model = config->searchModel(config->getAnimalModelID(type, stage));
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->kind, type) << "an animal made from model " << model->modelID << " is of another kind";
            const std::string seen = look(*model);
            ASSERT_FALSE(seen.empty()) << "mesh or skin of model " << model->modelID << " is not in its pack";
            if (stage == 0) continue;  // every kind arrives in the same crate
            looksByStage[stage].insert(seen);
            if (stage == 2) meshes.insert(text(model->meshFile, sizeof model->meshFile));
        }
    }
    EXPECT_EQ(kinds, 5);
    EXPECT_EQ(meshes.size(), static_cast<std::size_t>(kinds)) << "kinds share a mesh";
    for (const auto& [stage, looks] : looksByStage)
        EXPECT_EQ(looks.size(), static_cast<std::size_t>(kinds)) << "kinds look alike at stage " << stage;
}

TEST_F(DemoLooks, EachKindGivesItsOwnProductWithUnitPictureAndModel) {
    std::set<uint32_t> products;
    std::set<std::string> pictures, looks;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != kGoodsAnimal) continue;
        SCOPED_TRACE(g.name);
        const DemoCatalog::Goods* product = DemoCatalog::findGoods(DemoCatalog::productOf(g.goodsId));
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->goodsType, kGoodsLookumProduct);
        EXPECT_TRUE(products.insert(product->goodsId).second) << product->name << " is another kind's product too";
        EXPECT_STRNE(DemoCatalog::unitOf(product->goodsId), "");
        EXPECT_STREQ(DemoCatalog::unitOf(g.goodsId), DemoCatalog::unitOf(product->goodsId));
        // The storehouse's picture of the product, and the shop's of the
        // animal's product (kind 53 under the animal's id).
        for (int id : {static_cast<int>(product->goodsId), static_cast<int>(g.goodsId)}) {
            const Storage_Icon_INFOR* icon = goods->getStorageIconInfor(kGoodsLookumProduct, id);
            ASSERT_NE(icon, nullptr) << id;
            const std::string file = text(icon->picFile, sizeof icon->picFile);
            EXPECT_TRUE(pictured(packPath(icon->picDir, sizeof icon->picDir), file)) << file;
            if (id == static_cast<int>(product->goodsId)) pictures.insert(file);
        }
        // In the trough it shows as a model that names it.
        const MODELTABLE* model = config->searchModel(product->modelId);
        ASSERT_NE(model, nullptr) << product->modelId;
        EXPECT_EQ(model->goodsID, static_cast<int>(product->goodsId));
        looks.insert(look(*model));
    }
    EXPECT_EQ(pictures.size(), products.size()) << "products share a store picture";
    EXPECT_EQ(looks.size(), products.size()) << "products look alike in the trough";
    EXPECT_EQ(looks.count(""), 0u) << "a product's mesh or skin is not in its pack";
}

// The look panel names the props used on an animal by their props
// records: each props goods' record carries its name.
TEST_F(DemoLooks, EveryPropsRecordNamesItsGoods) {
    int props = 0;
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) {
        if (g.goodsType != kGoodsHerbage && g.goodsType != kGoodsProps) continue;
        ++props;
        const GoodsProps* record = goods->getGoodsPropsInfor(static_cast<int>(g.goodsId));
        ASSERT_NE(record, nullptr) << g.goodsId;
        std::string name;
        ASSERT_TRUE(Platform::utf8ToGbkText(g.name, name));
        EXPECT_EQ(text(record->propsName, sizeof record->propsName), name) << g.goodsId;
    }
    EXPECT_GE(props, 3);
}

TEST_F(DemoLooks, AutumnChangesTheGroundAndPutsUpAWindmillNotTheTree) {
    // The models each theme gives the ornament slots: its scene's record
    // the ground, its other two ornaments slots 4 and 5.
    auto slots = [this](const char* name) {
        std::map<int, const MODELTABLE*> out;
        for (const DemoCatalog::Theme& t : DemoCatalog::themes()) {
            if (std::strcmp(t.name, name) != 0) continue;
            const Env_ModelID* env = config->getEnvInfo(t.parts[0].value);
            EXPECT_NE(env, nullptr) << name;
            if (!env) break;
            for (int i = 0; i < Env_ModelID::kSlots; ++i)
                if (env->modelIDs[i] != 0) out[env->ornamentIDs[i]] = config->searchModel(env->modelIDs[i]);
            out[DemoCatalog::Slot::kSecond] = config->searchModel(t.parts[1].value);
            out[DemoCatalog::Slot::kThird] = config->searchModel(t.parts[2].value);
        }
        return out;
    };
    const std::map<int, const MODELTABLE*> spring = slots("春天"), autumn = slots("秋天");
    for (int slot : {DemoCatalog::Slot::kGround, DemoCatalog::Slot::kSecond, DemoCatalog::Slot::kThird}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(spring.count(slot) && autumn.count(slot));
        ASSERT_NE(spring.at(slot), nullptr);
        ASSERT_NE(autumn.at(slot), nullptr);
        EXPECT_FALSE(look(*autumn.at(slot)).empty());
        EXPECT_NE(look(*spring.at(slot)), look(*autumn.at(slot))) << "autumn looks like spring here";
    }
    // The windmill autumn's ornament puts up is no tree.
    const MODELTABLE* tree = config->searchModel(DemoCatalog::findGoods(DemoCatalog::kOrnamentGoods)->modelId);
    ASSERT_NE(tree, nullptr);
    const std::string treeMesh = text(tree->meshFile, sizeof tree->meshFile);
    const MODELTABLE* windmill = autumn.at(DemoCatalog::Slot::kSecond);
    EXPECT_NE(text(windmill->meshFile, sizeof windmill->meshFile), treeMesh);
    for (const DemoCatalog::Theme& t : DemoCatalog::themes())
        if (std::strcmp(t.name, "秋天") == 0) EXPECT_EQ(t.parts[1].value, windmill->modelID);
    // An ornament gives way only to its like: the themes' ornaments of one
    // place share their mesh (a windmill never takes a fence's place).
    for (int slot : {DemoCatalog::Slot::kGround, DemoCatalog::Slot::kSecond, DemoCatalog::Slot::kThird})
        EXPECT_EQ(text(spring.at(slot)->meshFile, sizeof spring.at(slot)->meshFile),
                  text(autumn.at(slot)->meshFile, sizeof autumn.at(slot)->meshFile))
            << "slot " << slot;
}

// The fence along the back of the farm is scenery the scene file places:
// no theme ornament replaces it, whatever the farm uses.
TEST_F(DemoLooks, TheBackFenceStandsWhateverTheThemes) {
    const MODELTABLE* fence = config->searchModel(DemoCatalog::Model::kBackFence);
    ASSERT_NE(fence, nullptr);
    EXPECT_EQ(text(fence->meshFile, sizeof fence->meshFile), "fence_line.md2");
    bool placed = false;
    for (const FileWriters::EquipRow& row : DemoWorld::sceneRows()) placed = placed || row.modelID == fence->modelID;
    EXPECT_TRUE(placed) << "the scene file stands it on the farm";
    for (const DemoCatalog::Theme& t : DemoCatalog::themes()) {
        for (const DemoCatalog::ThemePart& part : t.parts) EXPECT_NE(part.value, fence->modelID) << part.name;
        const Env_ModelID* env = config->getEnvInfo(t.parts[0].value);
        ASSERT_NE(env, nullptr);
        for (int i = 0; i < Env_ModelID::kSlots; ++i) EXPECT_NE(env->ornamentIDs[i], fence->kind) << t.name;
    }
}

// The talk bubble and the attribute label show their whole picture on a
// mesh of the picture's shape: text written on them is neither squeezed nor
// cut.
TEST_F(DemoLooks, TextPlatesShowTheirWholePictureUnstretched) {
    for (int id : {DemoWorld::Model::kTalkBubble, DemoWorld::Model::kAttribute}) {
        SCOPED_TRACE(id);
        const MODELTABLE* m = config->getTalkBillBoardModelInfo(id);
        ASSERT_NE(m, nullptr);
        const std::string meshName = text(m->meshFile, sizeof m->meshFile);
        std::unique_ptr<Korrin::Md2> mesh(Korrin::Md2_Decoder::getInstance()->decodeMeshFromPackageFile(
            packPath(m->meshPack, sizeof m->meshPack).c_str(), meshName.c_str(), 0));
        ASSERT_NE(mesh, nullptr) << meshName;
        Korrin::G_Png picture(text(m->textureFile, sizeof m->textureFile).c_str(),
                              packPath(m->texturePack, sizeof m->texturePack).c_str(), 0);
        ASSERT_GT(picture.getHeight(), 0);

        // The first frame's extent across (x) and up (y), and the span of
        // the texture coordinates.
        const int vertices = mesh->mHeader.vertexCount;
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (int v = 0; v < vertices * 3; ++v) {
            lo[v % 3] = std::min(lo[v % 3], mesh->mFrameVertices[v]);
            hi[v % 3] = std::max(hi[v % 3], mesh->mFrameVertices[v]);
        }
        float sLo = 1, sHi = 0, tLo = 1, tHi = 0;
        for (std::size_t c = 0; c < mesh->cornerCount(); ++c) {
            sLo = std::min(sLo, mesh->mTexCoords[c * 2]), sHi = std::max(sHi, mesh->mTexCoords[c * 2]);
            tLo = std::min(tLo, mesh->mTexCoords[c * 2 + 1]), tHi = std::max(tHi, mesh->mTexCoords[c * 2 + 1]);
        }
        EXPECT_GE(sHi - sLo, 0.95f);
        EXPECT_GE(tHi - tLo, 0.95f);
        const float meshAspect = (hi[0] - lo[0]) / (hi[1] - lo[1]);
        const float pictureAspect = static_cast<float>(picture.getWidth()) / static_cast<float>(picture.getHeight());
        EXPECT_NEAR(meshAspect, pictureAspect, 0.1f);
    }
}

// Each kind's row is the whole of it: the shop sells the kind, the
// storehouse its product, every model of the row is dressed as the row says
// from the pack, and no two models share an id.
TEST_F(DemoLooks, EveryAnimalKindRowIsSoldAndDrawnAsItSays) {
    FileWriters::IniConfig written = DemoWorld::config("127.0.0.1", 80);
    DemoArt::dressConfig(written);
    std::set<int> ids;
    for (const FileWriters::IniModel& m : written.models) EXPECT_TRUE(ids.insert(m.id).second) << "model " << m.id;
    ASSERT_FALSE(DemoCatalog::animalKinds().empty());
    for (const DemoCatalog::AnimalKind& kind : DemoCatalog::animalKinds()) {
        SCOPED_TRACE(kind.name);
        const DemoCatalog::Goods* animal = DemoCatalog::findGoods(kind.goodsId);
        ASSERT_NE(animal, nullptr);
        EXPECT_TRUE(animal->sold);
        EXPECT_EQ(animal->goodsType, kGoodsAnimal);
        EXPECT_EQ(DemoCatalog::productOf(kind.goodsId), kind.product.goodsId);
        EXPECT_NE(goods->getStorageIconInfor(kGoodsReapAll, static_cast<int>(kind.goodsId)), nullptr);
        // The product: sold from the storehouse for its price, in its unit.
        const DemoCatalog::Goods* product = DemoCatalog::findGoods(kind.product.goodsId);
        ASSERT_NE(product, nullptr);
        EXPECT_EQ(product->goodsType, kGoodsLookumProduct);
        EXPECT_GT(DemoCatalog::priceOf(product->goodsId), 0u);
        EXPECT_STREQ(DemoCatalog::unitOf(product->goodsId), kind.product.unit);
        EXPECT_NE(goods->getStorageIconInfor(kGoodsLookumProduct, static_cast<int>(product->goodsId)), nullptr);
        const struct {
            int id;
            const DemoCatalog::Look& look;
        } models[] = {{kind.model, kind.grown},
                      {kind.crateModel(), kind.crate},
                      {kind.youngModel(), kind.young},
                      {kind.product.model, kind.product.look}};
        for (const auto& m : models) {
            const MODELTABLE* model = config->searchModel(m.id);
            ASSERT_NE(model, nullptr) << m.id;
            EXPECT_EQ(look(*model), std::string(m.look.mesh) + " " + m.look.skin) << "model " << m.id;
            EXPECT_FLOAT_EQ(model->scale.x, m.look.scale) << "model " << m.id;
        }
    }
}

// An upgraded pen looks upgraded: each grade's birth site is a model of its
// own, a birth site to the game, bigger than the grade before and fenced
// otherwise.
TEST_F(DemoLooks, EachPenGradeShowsABiggerYardFencedAnew) {
    const DemoCatalog::PenGrade* before = &DemoCatalog::penGrade(DemoCatalog::kStartLands);
    ASSERT_GE(DemoCatalog::penGrades().size(), 2u);
    for (const DemoCatalog::PenGrade& grade : DemoCatalog::penGrades()) {
        SCOPED_TRACE(grade.lands);
        EXPECT_EQ(&DemoCatalog::penGrade(grade.lands), &grade);
        const MODELTABLE* site = config->searchModel(grade.siteModel);
        const MODELTABLE* last = config->searchModel(before->siteModel);
        ASSERT_NE(site, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(site->lookumType, DemoWorld::kBirthSiteKind);
        EXPECT_NE(site->modelID, last->modelID);
        const std::string seen = look(*site);
        EXPECT_EQ(seen, std::string(grade.site.mesh) + " " + grade.site.skin) << "not in its pack";
        EXPECT_NE(seen, look(*last)) << "the same fence as the grade before";
        EXPECT_GT(footprint(*site), footprint(*last));
        before = &grade;
    }
}

// Every line an animal says fits one line of the talk bubble: the game's
// own talk model, over the demo's bubble in the game's fonts, wraps none
// of them (a lone "。" on a line of its own reads badly).
TEST_F(DemoLooks, EveryTalkLineFitsOneBubbleLine) {
    TestSupport::ScopedWorkingDir inside(sDir->path());
    ASSERT_TRUE(inside.entered());
    for (const Korrin::FontLibraryFile& font : FarmFonts::kFontFiles) {
        if (font.chinese)
            Korrin::G_ImageFont::addChineseLib(font.path, font.width, font.height, font.size, font.style);
        else
            Korrin::G_ImageFont::addAsciiLib(font.path, font.width, font.height, font.size, font.style);
    }
    Korrin::CFarmSceneDecoder* decoder = Korrin::CFarmSceneDecoder::getInstance();
    Korrin::G_ModelPool* models = Korrin::G_ModelPool::getInstance();
    Korrin::G_MeshPool* meshes = Korrin::G_MeshPool::getInstance();
    Korrin::G_TexturePool* textures = Korrin::G_TexturePool::getInstance();
    int lines = 0;
    for (const DemoCatalog::TalkGroup& group : DemoCatalog::talkGroups()) {
        for (const char* line : group.lines) {
            SCOPED_TRACE(line);
            ++lines;
            // The group says this line alone, and the animal is of its type.
            auto* talk = new tag_Animal_Talk{group.type, 1, new tag_Animal_Talk_Item[1]};
            talk->items[0] = {0.0f, static_cast<uint32_t>(std::strlen(line)), new char[std::strlen(line) + 1]};
            std::memcpy(talk->items[0].text, line, std::strlen(line) + 1);
            config->putAnimalTalk(talk, static_cast<int>(group.type));
            std::unique_ptr<CBaseAnimal> animal(
                TestSupport::newFarmAnimal(1, DemoCatalog::Model::kCow, static_cast<int>(group.type)));
            decoder->decodeModel(models, meshes, textures, DemoWorld::Model::kTalkBubble, animal.get(), 0);
            ASSERT_NE(models->get(animal->mTalkValue), nullptr);
            auto* text = dynamic_cast<Korrin::G_TextTexture*>(textures->get(animal->mTalkValue));
            ASSERT_NE(text, nullptr);
            std::string gbk;
            ASSERT_TRUE(Platform::utf8ToGbkText(line, gbk));
            ASSERT_EQ(text->getText(), gbk) << "the bubble says another line";
            ASSERT_TRUE(text->splitTextWidthAutoReturn()) << "the bubble has no picture";
            EXPECT_EQ(text->getLines().size(), 1u);
        }
    }
    EXPECT_GT(lines, 10);
    delete decoder;
    Korrin::tearDownEngine();
    Korrin::G_ImageFont::releaseLib();
}

}  // namespace
