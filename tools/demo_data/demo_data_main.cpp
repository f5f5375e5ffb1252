// zorvo_demo_data: writes the data the client needs to start into a folder,
// from the byte layouts and with the same writers the tests use:
//   config.ini (pointing at the development server, with the demo world's
//   models, camera and goods), LevelExp.ini, statues.ini, language/zh_CN,
//   the ten ".fon" glyph libraries made from GNU Unifont, the skins under
//   UI/, the interface pack resource/TUIRes.vxt (every picture the in-game
//   panels register, and the farm's terrain) and the model pack
//   resource/MRes.vxt (the farm's meshes and skins), and SceneConfig.ini
//   (the ground and trees placed at game entry).
//   Pictures are flat colours, so tests find them by colour.
// Usage: zorvo_demo_data <folder> <server host> <server port> [--config-only]
// With --config-only only config.ini is written (the server's port changes
// from run to run; the rest is made once).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "client/game/game_file.h"
#include "client/game/ui_texts.h"
#include "platform/text/gbk_text.h"
#include "tests/support/config_ini_writer.h"
#include "tests/support/pack_writer.h"
#include "tests/support/fon_writer.h"
#include "tests/support/game_table_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/ui_pack.h"
#include "tools/demo_world/demo_world.h"

namespace {

using TestSupport::FonWriter;

constexpr const char* kUnifont = "/usr/share/unifont/unifont.hex";

// Written beside and renamed into place: a program starting meanwhile reads
// the old file or the new one, never a part.
bool writeBytes(const std::string& path, const std::string& bytes) { return GameFile::replaceWhole(path.c_str(), bytes); }

// Unifont glyphs: 16 rows of 8 or 16 pixels, by code point.
struct Glyph {
    int width = 0;
    std::vector<uint16_t> rows;  // bit 15 is the leftmost pixel
};

std::map<uint32_t, Glyph> readUnifont(const std::string& path) {
    std::map<uint32_t, Glyph> glyphs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const uint32_t code = static_cast<uint32_t>(std::strtoul(line.substr(0, colon).c_str(), nullptr, 16));
        if (code > 0xFFFF) continue;
        const std::string hex = line.substr(colon + 1);
        Glyph g;
        if (hex.size() == 32) g.width = 8;
        else if (hex.size() == 64) g.width = 16;
        else continue;
        const std::size_t perRow = static_cast<std::size_t>(g.width / 4);
        for (std::size_t r = 0; r < 16; ++r) {
            uint16_t bits = static_cast<uint16_t>(std::strtoul(hex.substr(r * perRow, perRow).c_str(), nullptr, 16));
            if (g.width == 8) bits = static_cast<uint16_t>(bits << 8);
            g.rows.push_back(bits);
        }
        glyphs[code] = g;
    }
    return glyphs;
}

enum class Style { Common, Bold, Underline };

// Draws a Unifont glyph scaled (nearest pixel) into a width x height cell.
void drawGlyph(FonWriter& fon, int index, const Glyph& g, Style style) {
    const int w = fon.width(), h = fon.height();
    for (int y = 0; y < h; ++y) {
        const int sy = y * 16 / h;
        for (int x = 0; x < w; ++x) {
            const int sx = x * g.width / w;
            bool ink = (g.rows[static_cast<std::size_t>(sy)] >> (15 - sx)) & 1;
            if (style == Style::Bold && x > 0) {
                const int px = (x - 1) * g.width / w;
                ink = ink || ((g.rows[static_cast<std::size_t>(sy)] >> (15 - px)) & 1);
            }
            if (style == Style::Underline && y == h - 1) ink = true;
            if (ink) fon.setInk(index, x, y);
        }
    }
}

bool writeFont(const std::string& dir, const std::map<uint32_t, Glyph>& unifont, bool chinese, int width,
               int height, int size, const char* styleName, Style style) {
    FonWriter fon = chinese ? FonWriter::chinese(width, height) : FonWriter::ascii(width, height);
    if (chinese) {
        for (int lead = 0xA1; lead <= 0xFE; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                char16_t unit = 0;
                if (!Platform::gbkPairToUnit(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail), unit))
                    continue;
                auto it = unifont.find(unit);
                if (it != unifont.end()) {
                    drawGlyph(fon, FonWriter::cell(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)),
                              it->second, style);
                }
            }
        }
    } else {
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            auto it = unifont.find(c);
            if (it != unifont.end()) drawGlyph(fon, static_cast<int>(c), it->second, style);
        }
    }
    char name[96];
    std::snprintf(name, sizeof name, "%s/fonts/%s_%02d_%02d_%02d_%s.fon", dir.c_str(), chinese ? "zh_CN" : "ASCII",
                  width, height, size, styleName);
    return writeBytes(name, std::string(fon.bytes().begin(), fon.bytes().end()));
}

std::string flatPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    TestSupport::PngImage image;
    image.width = width;
    image.height = height;
    image.colourType = 2;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            image.rows += static_cast<char>(r);
            image.rows += static_cast<char>(g);
            image.rows += static_cast<char>(b);
        }
    }
    return TestSupport::buildPng(image);
}

// The level table the development server levels its players by.
std::vector<TestSupport::GradeRow> levelRows() {
    std::vector<TestSupport::GradeRow> rows;
    for (const DemoCatalog::Level& l : DemoCatalog::levels())
        rows.push_back({static_cast<int32_t>(l.level), static_cast<int32_t>(l.leaveAt), 0});
    return rows;
}

bool writeConfig(const std::string& dir, const std::string& host, int port) {
    return writeBytes(dir + "/config.ini", TestSupport::writeConfigIni(DemoWorld::config(host, port)));
}

bool writeEverythingElse(const std::string& dir) {
    bool ok = true;
    mkdir((dir + "/fonts").c_str(), 0755);
    mkdir((dir + "/language").c_str(), 0755);
    mkdir((dir + "/UI").c_str(), 0755);
    mkdir((dir + "/resource").c_str(), 0755);

    const std::map<uint32_t, Glyph> unifont = readUnifont(kUnifont);
    if (unifont.empty()) {
        std::fprintf(stderr, "zorvo_demo_data: no glyphs in %s (install the unifont package)\n", kUnifont);
        return false;
    }
    struct Font {
        bool chinese;
        int width, height, size;
        const char* styleName;
        Style style;
    };
    const Font fonts[] = {
        {false, 8, 16, 12, "Common", Style::Common},    {true, 16, 16, 12, "Common", Style::Common},
        {false, 8, 16, 12, "Bold", Style::Bold},        {true, 16, 16, 12, "Bold", Style::Bold},
        {false, 8, 16, 12, "Common_Underline", Style::Underline},
        {true, 16, 16, 12, "Common_Underline", Style::Underline},
        {false, 7, 13, 10, "Common", Style::Common},    {true, 13, 13, 10, "Common", Style::Common},
        {false, 8, 16, 11, "Common", Style::Common},    {true, 15, 15, 11, "Common", Style::Common},
    };
    for (const Font& f : fonts) ok = writeFont(dir, unifont, f.chinese, f.width, f.height, f.size, f.styleName, f.style) && ok;

    ok = writeBytes(dir + "/LevelExp.ini",
                    TestSupport::levelExpFile(1, levelRows())) && ok;
    ok = writeBytes(dir + "/statues.ini", TestSupport::statuesFile(1, {{1, "./resource/TUIRes.vxt"}, {2, "./resource/TUIRes.vxt"}})) && ok;
    ok = writeLanguageFile((dir + "/language/zh_CN").c_str()) && ok;

    // The skins of the program's panels: flat colours of the stated sizes.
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
    for (const auto& s : skins) ok = writeBytes(dir + "/UI/" + s.name, flatPng(s.w, s.h, s.r, s.g, s.b)) && ok;
    ok = writeBytes(dir + "/resource/TUIRes.vxt", TestSupport::buildUiPack(DemoWorld::farmPictureFiles())) && ok;
    ok = writeBytes(dir + "/resource/MRes.vxt", TestSupport::buildPack(DemoWorld::modelPackFiles())) && ok;
    ok = writeBytes(dir + "/SceneConfig.ini", DemoWorld::sceneConfigFile()) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <server host> <server port> [--config-only]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool configOnly = argc > 4 && std::string(argv[4]) == "--config-only";
    mkdir(dir.c_str(), 0755);
    bool ok = writeConfig(dir, argv[2], std::atoi(argv[3]));
    if (!configOnly) ok = writeEverythingElse(dir) && ok;
    if (!ok) {
        std::fprintf(stderr, "zorvo_demo_data: could not write everything into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
