// The demo's art as files: every picture the panels register is drawn at
// its size and is no flat block, each pressed picture differs from
// its normal one, and the art knows those names and no others; every goods, theme and statue of the catalogue has a
// picture of its own and the configuration points at it; the animal's mesh
// idles and walks with its legs, and every animal model's actions stay
// inside its mesh's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/world/demo_catalog.h"
#include "tests/support/farm_fixture.h"
#include "tools/file_writers/md2_writer.h"
#include "tools/file_writers/ui_pack.h"
#include "tests/tools/demo_art/decoded_png.h"
#include "tools/demo_data/demo_art.h"
#include "tools/demo_data/demo_models.h"
#include "tools/demo_world/demo_world.h"

namespace {

using DemoArtTest::Decoded;
using DemoArtTest::decodePng;

std::size_t colours(const Decoded& d) { return std::set<uint32_t>(d.pixels.begin(), d.pixels.end()).size(); }

std::map<std::string, std::string> byName(const std::vector<FileWriters::PackFile>& files) {
    std::map<std::string, std::string> out;
    for (const FileWriters::PackFile& f : files) out[f.name] = f.bytes;
    return out;
}

// The normal picture a pressed one belongs to; empty for other names.
std::string normalOf(const std::string& name) {
    const struct {
        const char* pressed;
        const char* normal;
    } pairs[] = {{"_down.png", ".png"}, {"_pressed.png", ".png"}, {"_Down.png", ".png"}};
    for (const auto& p : pairs) {
        const std::string tail = p.pressed;
        if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            return name.substr(0, name.size() - tail.size()) + p.normal;
    }
    return "";
}

}  // namespace

TEST(DemoArtPictures, EveryPanelPictureIsDrawnAtItsSizeAndPressedOnesDiffer) {
    const std::map<std::string, std::string> pack = byName(DemoArt::uiPackFiles());
    int pressedPairs = 0;
    for (const FileWriters::UiPicture& p : FileWriters::uiPictures()) {
        ASSERT_EQ(pack.count(p.name), 1u) << p.name;
        const Decoded d = decodePng(pack.at(p.name));
        const DemoArt::UiSize size = DemoArt::uiPictureSize(p);
        EXPECT_EQ(d.width, size.width) << p.name;
        EXPECT_EQ(d.height, size.height) << p.name;
        // Drawn, not a block of one colour (but the tour's veil, even on
        // purpose: it is stretched over the whole view); and drawn by its
        // own motif.
        if (p.name != "bg_mession.png") EXPECT_GE(colours(d), 3u) << p.name;
        EXPECT_TRUE(DemoArt::drawsUiPicture(p.name)) << p.name << " has no motif of its own";
        std::string normal = normalOf(p.name);
        // The action panels' pairs are "_up" / "_down".
        if (!normal.empty() && !pack.count(normal)) normal = normal.substr(0, normal.size() - 4) + "_up.png";
        if (!normal.empty() && !pack.count(normal)) normal = normal.substr(0, normal.size() - 7) + "_normal.png";
        if (normal.empty() || !pack.count(normal)) continue;
        ++pressedPairs;
        EXPECT_NE(pack.at(normal), pack.at(p.name)) << p.name << " looks like " << normal;
    }
    EXPECT_GE(pressedPairs, 30);
}

TEST(DemoArtPictures, TheArtKnowsExactlyThePicturesTheGameAsksFor) {
    // One list: each name once, and the same names as the game's.
    const std::vector<std::string> names = DemoArt::uiPictureNames();
    const std::set<std::string> known(names.begin(), names.end());
    EXPECT_EQ(known.size(), names.size()) << "a name painted twice";
    std::set<std::string> asked;
    for (const FileWriters::UiPicture& p : FileWriters::uiPictures()) asked.insert(p.name);
    EXPECT_EQ(known, asked);
    // Names close to known ones, or past a known series' last frame, are not
    // known: they get the labelled plate.
    for (const char* name : {"", "nothing.png", "3.png", "0.png", "steal13.png", "sell15.png", "upgrade_14.png",
                             "Update06.png", "loading_07.png", "animation_message3.png", "tips_welcome.png",
                             "panel_right_up.png", "panel_left.jpg", "xianshi_up.png", "button.PNG"})
        EXPECT_FALSE(DemoArt::drawsUiPicture(name)) << name;
}

TEST(DemoArtPictures, LoginSkinsCarryTheirLabelsAndDifferWhenPressed) {
    const std::map<std::string, std::string> skins = byName(DemoArt::loginSkins());
    for (const char* name : {"panel.png", "button.png", "button_down.png", "BTN_CHECK.png", "LoginBk.png",
                             "BtnLogin.png", "BtnLogin_down.png", "BtnShowHelp.png", "BtnShowHelp_Down.png", "HelpBk.png"}) {
        ASSERT_EQ(skins.count(name), 1u) << name;
        EXPECT_GE(colours(decodePng(skins.at(name))), 3u) << name;
    }
    EXPECT_NE(skins.at("BtnLogin.png"), skins.at("BtnLogin_down.png"));
    EXPECT_NE(skins.at("BtnShowHelp.png"), skins.at("BtnShowHelp_Down.png"));
    // The two login buttons differ by more than their colour: their labels.
    const Decoded login = decodePng(skins.at("BtnLogin.png")), cancel = decodePng(skins.at("BtnShowHelp.png"));
    ASSERT_EQ(login.pixels.size(), cancel.pixels.size());
    int whiteLogin = 0, whiteCancel = 0, whiteBoth = 0;
    for (std::size_t i = 0; i < login.pixels.size(); ++i) {
        const bool a = login.pixels[i] == 0xFFFFFFFFu, b = cancel.pixels[i] == 0xFFFFFFFFu;
        whiteLogin += a;
        whiteCancel += b;
        whiteBoth += a && b;
    }
    EXPECT_GT(whiteLogin, 40);
    EXPECT_GT(whiteCancel, 40);
    EXPECT_LT(whiteBoth, whiteLogin / 2) << "the labels are the same";
}

TEST(DemoArtPictures, EveryGoodsThemeAndStatueOfTheCatalogueHasItsOwnPicture) {
    FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    const std::map<std::string, std::string> pictures = byName(DemoArt::dressConfig(config));
    std::set<int32_t> pictured;
    auto check = [&](const std::string& dir, const std::string& file, int32_t id) {
        EXPECT_EQ(dir, DemoArt::kGoodsPack) << id;
        ASSERT_EQ(pictures.count(file), 1u) << id << " " << file;
        EXPECT_GE(colours(decodePng(pictures.at(file))), 3u) << file;
        pictured.insert(id);
    };
    for (const auto* list : {&config.goodsAnimals, &config.goodsProps, &config.goodsOrnaments})
        for (const FileWriters::IniGoods& g : *list) check(g.picDir, g.picFile, g.goodsId);
    for (const FileWriters::IniStorageIcon& i : config.storageIcons) check(i.picDir, i.picFile, i.goodsId);
    for (const DemoCatalog::Goods& g : DemoCatalog::goods()) EXPECT_EQ(pictured.count(int32_t(g.goodsId)), 1u) << g.goodsId;
    for (const DemoCatalog::Theme& t : DemoCatalog::themes())
        for (const DemoCatalog::ThemePart& part : t.parts)
            EXPECT_EQ(pictured.count(int32_t(part.goodsId)), 1u) << part.goodsId;
    // Different goods look different.
    std::set<std::string> distinct;
    for (const auto& kv : pictures) distinct.insert(kv.second);
    EXPECT_EQ(distinct.size(), pictures.size());

    std::set<std::string> heads;
    for (const DemoCatalog::Statue& s : DemoCatalog::statues()) heads.insert(DemoArt::headPicture(static_cast<int>(s.id)));
    EXPECT_EQ(heads.size(), DemoCatalog::statues().size());
}

namespace {

// One MD2 frame's vertices, in the file's units.
std::vector<std::array<float, 3>> md2Frame(const std::string& bytes, int frame) {
    using namespace FileWriters;
    const int32_t vertices = readInt32(bytes, Md2Field::kVertexCount);
    const int32_t frameSize = readInt32(bytes, Md2Field::kFrameSize);
    const std::size_t at = static_cast<std::size_t>(readInt32(bytes, Md2Field::kFramesOffset) + frame * frameSize);
    float scale[3], translate[3];
    std::memcpy(scale, bytes.data() + at, sizeof scale);
    std::memcpy(translate, bytes.data() + at + 12, sizeof translate);
    std::vector<std::array<float, 3>> out;
    for (int32_t v = 0; v < vertices; ++v) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at + 40 + 4 * v);
        out.push_back({b[0] * scale[0] + translate[0], b[1] * scale[1] + translate[1], b[2] * scale[2] + translate[2]});
    }
    return out;
}

// How far the vertices below `belowZ` (in frame a) move between frames a and b, at most.
float movement(const std::string& mesh, int a, int b, float belowZ, bool below) {
    const auto from = md2Frame(mesh, a), to = md2Frame(mesh, b);
    float most = 0.0f;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if ((from[i][2] < belowZ) != below) continue;
        float d = 0.0f;
        for (int k = 0; k < 3; ++k) d += (from[i][k] - to[i][k]) * (from[i][k] - to[i][k]);
        most = std::max(most, std::sqrt(d));
    }
    return most;
}

}  // namespace

TEST(DemoArtModels, TheAnimalIdlesAndWalksOnLegsThatSwing) {
    const std::map<std::string, std::string> pack = byName(DemoArt::modelPackFiles());
    ASSERT_EQ(pack.count("cow.md2"), 1u);
    const std::string& cow = pack.at("cow.md2");
    ASSERT_EQ(FileWriters::readInt32(cow, FileWriters::Md2Field::kFrameCount), DemoArt::kWalkLast + 1);
    // Walking: the feet (the lowest few units) swing well apart between two
    // steps; standing, they stay put while the head or tail moves.
    const int quarter = (DemoArt::kWalkLast - DemoArt::kWalkFirst + 1) / 4;
    EXPECT_GT(movement(cow, DemoArt::kWalkFirst + quarter, DemoArt::kWalkFirst + 3 * quarter, 5.0f, true), 8.0f);
    EXPECT_LT(movement(cow, DemoArt::kIdleFirst, DemoArt::kIdleFirst + 1, 5.0f, true), 0.5f);
    EXPECT_GT(movement(cow, DemoArt::kIdleFirst, DemoArt::kIdleFirst + 1, 5.0f, false), 1.0f);
}

TEST(DemoArtModels, EveryModelHasItsMeshAndSkinAndEveryAnimalActsWithinItsFrames) {
    FileWriters::IniConfig config = DemoWorld::config("127.0.0.1", 80);
    DemoArt::dressConfig(config);
    const std::map<std::string, std::string> pack = byName(DemoArt::modelPackFiles());
    int animals = 0;
    for (const FileWriters::IniModel& m : config.models) {
        ASSERT_EQ(pack.count(m.mesh), 1u) << m.id << " " << m.mesh;
        ASSERT_EQ(pack.count(m.texture), 1u) << m.id << " " << m.texture;
        if (!DemoWorld::isAnimalKind(m.kind)) continue;
        ++animals;
        const int frames = FileWriters::readInt32(pack.at(m.mesh), FileWriters::Md2Field::kFrameCount);
        int tables = 0;
        for (const FileWriters::IniFrames& f : config.frames) {
            if (f.modelId != m.id) continue;
            ++tables;
            for (const FileWriters::IniFrameAction& a : f.actions) {
                EXPECT_EQ(a.enabled, 1) << m.id;
                EXPECT_LE(0, a.first) << m.id;
                EXPECT_LE(a.first, a.last) << m.id;
                EXPECT_LT(a.last, frames) << m.id;
            }
        }
        EXPECT_EQ(tables, 1) << m.id;
    }
    EXPECT_GE(animals, 15);  // each kind grown, young and in its crate
    // The calf is what the first growth stage shows.
    bool calf = false;
    for (const FileWriters::IniAnimalModel& a : config.animalModels) calf = calf || (a.growType == 1 && a.modelId == DemoCatalog::Model::kCalf);
    EXPECT_TRUE(calf);
}
