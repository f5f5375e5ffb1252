// tools/demo_data/demo_data.cpp
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/demo_data/demo_data.h"

#include "client/game/game_file.h"
#include "client/game/ui_texts.h"
#include "platform/text/gbk_text.h"
#include "tools/file_writers/config_ini_writer.h"
#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/game_table_writer.h"
#include "tools/file_writers/png_writer.h"
#include "tools/file_writers/ui_pack.h"
#include "server/world/demo_catalog.h"
#include "tools/demo_data/common_messages.h"
#include "tools/demo_data/demo_art.h"
#include "tools/demo_data/demo_fonts.h"
#include "tools/demo_data/demo_models.h"
#include "tools/demo_data/unifont.h"
#include "tools/demo_world/demo_world.h"

namespace DemoArt {

namespace {

// Written beside and renamed into place: a program starting meanwhile reads
// the old file or the new one, never a part.
bool writeBytes(const std::string& path, const std::string& bytes) { return GameFile::replaceWhole(path.c_str(), bytes); }

// Fills one colour row by row, three bytes a pixel in the order red, green, blue, and leaves the
// PNG encoding to buildPng. Tests find these pictures by colour, so the bytes must stay exactly as
// passed in.
std::string flatPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    FileWriters::PngImage image;
    image.width = width;
    image.height = height;
    // Colour type 2 is PNG truecolour without alpha, which is why each pixel takes three bytes: a
    // 54 by 54 head comes to 8748 bytes of rows.
    image.colourType = 2;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            image.rows += static_cast<char>(r);
            image.rows += static_cast<char>(g);
            image.rows += static_cast<char>(b);
        }
    }
    return FileWriters::buildPng(image);
}

// The level table the development server levels its players by.
std::vector<FileWriters::GradeRow> levelRows() {
    std::vector<FileWriters::GradeRow> rows;
    // Each row holds the level, the value it is left at and a zero, in the catalogue's order; the
    // unsigned numbers become the table's signed ones.
    for (const DemoCatalog::Level& l : DemoCatalog::levels())
        rows.push_back({static_cast<int32_t>(l.level), static_cast<int32_t>(l.leaveAt), 0});
    return rows;
}

// The configuration, and with the drawn art the goods' pictures it names.
bool writeConfig(const std::string& dir, const std::string& host, int port, double speed, bool flat,
                 std::vector<FileWriters::PackFile>* goodsPictures) {
    // The flat variant keeps this configuration as it is. Otherwise dressConfig changes it in
    // place and also returns the goods' pictures it names, so it has to run before the file is
    // written.
    FileWriters::IniConfig config = DemoWorld::config(host, port, speed);
    if (!flat) {
        std::vector<FileWriters::PackFile> pictures = DemoArt::dressConfig(config);
        // A null pointer drops the pictures; the configuration is dressed all the same.
        if (goodsPictures) *goodsPictures = std::move(pictures);
    }
    return writeBytes(dir + "/config.ini", FileWriters::writeConfigIni(config));
}

// The tests' pictures and models: flat colours of known sizes.
bool writeFlatPictures(const std::string& dir) {
    bool ok = true;
    const struct {
        const char* name;
        uint32_t w, h;
        uint8_t r, g, b;
    } skins[] = {
        {"panel.png", 64, 64, 232, 214, 170},      {"button.png", 75, 23, 120, 180, 90},
        {"button_down.png", 75, 23, 90, 140, 60},  {"BTN_CHECK.png", 16, 64, 250, 250, 250},
        {"LoginBk.png", 800, 480, 106, 220, 185},  {"BtnLogin.png", 90, 30, 230, 140, 40},
        {"BtnLogin_down.png", 90, 30, 190, 110, 30}, {"BtnShowHelp.png", 90, 30, 120, 160, 220},
        {"BtnShowHelp_Down.png", 90, 30, 90, 130, 190}, {"HelpBk.png", 300, 200, 240, 240, 220},
    };
    // The write stands left of the && so that it still runs after an earlier one failed: one bad
    // file turns the result false but does not keep the others from being written. The same
    // pattern holds throughout.
    for (const auto& s : skins) ok = writeBytes(dir + "/UI/" + s.name, flatPng(s.w, s.h, s.r, s.g, s.b)) && ok;
    // A statue the test pack has no head for gets a grey one.
    std::vector<FileWriters::PackFile> extra = DemoWorld::farmPictureFiles();
    for (int32_t id : DemoArt::shownStatues()) {
        const std::string name = std::to_string(id) + ".png";
        // An id whose "<id>.png" is already in the interface list is passed over, so that the name
        // is not added a second time.
        if (!FileWriters::findUiPicture(name)) extra.push_back({name, flatPng(54, 54, 128, 128, 128)});
    }
    ok = writeBytes(dir + "/resource/TUIRes.vxt", FileWriters::buildUiPack(extra)) && ok;
    ok = writeBytes(dir + "/resource/MRes.vxt", FileWriters::buildPack(DemoWorld::modelPackFiles())) && ok;
    return writeBytes(dir + "/SceneConfig.ini", DemoWorld::sceneConfigFile()) && ok;
}

// The art: labelled buttons, framed panels, shaped models, a sky.
bool writeDrawnPictures(const std::string& dir, const std::vector<FileWriters::PackFile>& goodsPictures) {
    bool ok = true;
    // Login skins are loose files under UI/, not pack entries, so that folder must exist before
    // this runs.
    for (const FileWriters::PackFile& skin : DemoArt::loginSkins())
        ok = writeBytes(dir + "/UI/" + skin.name, skin.bytes) && ok;
    std::vector<FileWriters::PackFile> pictures = DemoArt::uiPackFiles();
    for (int32_t id : DemoArt::shownStatues()) {
        const std::string name = std::to_string(id) + ".png";
        // The pack's own numbered pictures are drawn as heads already.
        if (!FileWriters::findUiPicture(name)) pictures.push_back({name, DemoArt::headPicture(id)});
    }
    // The shadow picture travels in the interface pack under the name "ground.png".
    pictures.push_back(DemoArt::terrainFile());
    ok = writeBytes(dir + "/resource/TUIRes.vxt", FileWriters::buildPack(pictures)) && ok;
    // These are the pictures dressConfig returned in this same run, so the pack's entries match
    // the file names written to config.ini.
    ok = writeBytes(dir + "/resource/GoodsRes.vxt", FileWriters::buildPack(goodsPictures)) && ok;
    ok = writeBytes(dir + "/resource/MRes.vxt", FileWriters::buildPack(DemoArt::modelPackFiles())) && ok;
    return writeBytes(dir + "/SceneConfig.ini", DemoArt::withSky(DemoWorld::sceneConfigFile())) && ok;
}

// Makes the folders first, then the fonts and tables, then one of the two picture sets. The parent
// folder must already exist, since mkdir creates a single level.
bool writeEverythingElse(const std::string& dir, bool flat, const std::vector<FileWriters::PackFile>& goodsPictures) {
    bool ok = true;
    // Results are ignored because a folder left from an earlier run makes mkdir fail harmlessly.
    mkdir((dir + "/fonts").c_str(), 0755);
    mkdir((dir + "/language").c_str(), 0755);
    mkdir((dir + "/UI").c_str(), 0755);
    mkdir((dir + "/resource").c_str(), 0755);

    const std::map<uint32_t, Glyph>& unifont = DemoArt::unifont();
    // Without glyphs it stops here, before any file of this method is written; config.ini is
    // already in place by then.
    if (unifont.empty()) {
        std::fprintf(stderr, "zorvo_demo_data: no glyphs in %s (install the unifont package)\n", DemoArt::kUnifontPath);
        return false;
    }
    ok = writeDemoFonts(dir, unifont) && ok;
    ok = writeBytes(dir + "/SuggetsMsg.xml", suggestionsFile()) && ok;

    ok = writeBytes(dir + "/LevelExp.ini",
                    FileWriters::levelExpFile(1, levelRows())) && ok;
    // Every statue the game shows; its head is "<id>.png" of the interface pack.
    std::vector<FileWriters::StatueRow> statues;
    for (int32_t id : DemoArt::shownStatues()) statues.push_back({id, "./resource/TUIRes.vxt"});
    ok = writeBytes(dir + "/statues.ini", FileWriters::statuesFile(1, statues)) && ok;
    ok = writeLanguageFile((dir + "/language/zh_CN").c_str()) && ok;

    ok = (flat ? writeFlatPictures(dir) : writeDrawnPictures(dir, goodsPictures)) && ok;
    // Records which set was asked for, even when a write above failed; success is told by the
    // return value alone.
    ok = writeBytes(dir + "/resource/demo-art", flat ? "flat\n" : "drawn\n") && ok;
    return ok;
}

}  // namespace

// The statue table and both picture writers walk this one list, so each statue row has a matching
// head name.
std::vector<int32_t> shownStatues() {
    std::vector<int32_t> ids;
    for (uint32_t id : DemoCatalog::statueTable()) ids.push_back(static_cast<int32_t>(id));
    return ids;
}

bool writeDemoData(const std::string& dir, const std::string& host, int port, bool flat, bool configOnly,
                   double speed) {
    mkdir(dir.c_str(), 0755);
    std::vector<FileWriters::PackFile> goodsPictures;
    // Comes first because it fills goodsPictures, which the drawn pack needs; with `flat` the list
    // stays empty and goes unused.
    bool ok = writeConfig(dir, host, port, speed, flat, &goodsPictures);
    if (!configOnly) ok = writeEverythingElse(dir, flat, goodsPictures) && ok;
    return ok;
}

}  // namespace DemoArt

