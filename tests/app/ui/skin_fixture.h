// tests/app/ui/skin_fixture.h
// Shared set-up of the skinned-panel tests: two small bitmap-font libraries
// (ASCII 8 x 16 and Chinese 16 x 16, size 12, common style) registered for
// the test, PNG skins written from ARGB pixels, and a program folder with the
// "UI" skins that the working directory is switched to for the test.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/skin_image.h"
#include "engine/gui/font/image_font.h"
#include "tests/support/temp_dir.h"
#include "tools/file_writers/fon_writer.h"
#include "tools/file_writers/png_writer.h"

namespace SkinTest {

// Every pixel of a w x h picture in one colour.
inline std::vector<uint32_t> solid(int w, int h, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<size_t>(w) * h, argb);
}

// An RGBA PNG of ARGB pixels, top row first.
inline std::string pngOf(int w, int h, const std::vector<uint32_t>& pixels) {
    FileWriters::PngImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.colourType = 6;
    for (uint32_t c : pixels) {
        image.rows += static_cast<char>(Skin::redOf(c));
        image.rows += static_cast<char>(Skin::greenOf(c));
        image.rows += static_cast<char>(Skin::blueOf(c));
        image.rows += static_cast<char>(Skin::alphaOf(c));
    }
    return FileWriters::buildPng(image);
}

// Fonts: every printable ASCII glyph has ink at its top-left pixel (the dot
// also at (3, 15)), so a drawn
// character shows where its cell began; Chinese glyphs are full blocks.
class Fonts {
public:
    Fonts() : ascii(FileWriters::FonWriter::ascii(8, 16)), chinese(FileWriters::FonWriter::chinese(16, 16)) {
        for (int c = 0x21; c < 0x7F; ++c) ascii.setInk(c, 0, 0);
        ascii.setInk('.', 3, 15);
        for (int g = 0; g < FileWriters::FonWriter::kChineseGlyphs; ++g) chinese.setInk(g, 0, 0);
        Korrin::G_ImageFont::addAsciiLib(ascii.bytes().data(), 8, 16, 12, 1, ascii.bytes().size());
        Korrin::G_ImageFont::addChineseLib(chinese.bytes().data(), 16, 16, 12, 1, chinese.bytes().size());
    }
    ~Fonts() { Korrin::G_ImageFont::releaseLib(); }
    FileWriters::FonWriter ascii;
    FileWriters::FonWriter chinese;
};

// Skin colours the tests look for.
constexpr uint32_t kPanelColour = 0xFF204060u;
constexpr uint32_t kButtonColour = 0xFF30C030u;
constexpr uint32_t kButtonDownColour = 0xFFC03030u;
// Check-box strip cells, top to bottom.
constexpr uint32_t kCheckCells[4] = {0xFF111111u, 0xFF222222u, 0xFF333333u, 0xFF444444u};

// A program folder with the "UI" skins; the working directory is inside it
// while the object lives.
class ProgramDir {
public:
    ProgramDir() {
        std::string ui = dir.path() + "/UI";
        EXPECT_EQ(::mkdir(ui.c_str(), 0755), 0);
        dir.write("UI/panel.png", pngOf(4, 4, solid(4, 4, kPanelColour)));
        dir.write("UI/button.png", pngOf(6, 4, solid(6, 4, kButtonColour)));
        dir.write("UI/button_down.png", pngOf(6, 4, solid(6, 4, kButtonDownColour)));
        std::vector<uint32_t> strip;
        for (int cell = 0; cell < 4; ++cell)
            for (int i = 0; i < 16 * 16; ++i) strip.push_back(kCheckCells[cell]);
        dir.write("UI/BTN_CHECK.png", pngOf(16, 64, strip));
        char buffer[4096];
        mOld = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
        EXPECT_EQ(::chdir(dir.path().c_str()), 0);
    }
    ~ProgramDir() { (void)::chdir(mOld.c_str()); }
    const std::string& path() const { return dir.path(); }
    TestSupport::TempDir dir;

private:
    std::string mOld;
};

}  // namespace SkinTest
