// tools/file_writers/ui_pack.h
// The interface resources the in-game panel builders need, in flat colours
// (the tests' pack and the demo's flat art):
// "./resource/TUIRes.vxt" with a flat-colour PNG of known size under every
// picture name the builders register, and the ten ".fon" bitmap-font files
// under "./fonts/". The list in ui_pack.cpp holds every picture name the
// panel builders register (the demo-data generator writes the same pack);
// a builder that registers a name missing from it fails its test (see
// UiFixture::expectTexturesInPack).
#pragma once

#include "tools/file_writers/pack_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FileWriters {

struct UiPicture {
    std::string name;
    int width;
    int height;
    // Opaque colour, 0xRRGGBBFF; distinct for every picture.
    uint32_t rgba;
};

// Every picture of the test pack, in pack order.
const std::vector<UiPicture>& uiPictures();
// Null when the pack holds no picture of that name.
const UiPicture* findUiPicture(const std::string& name);
// The whole ".vxt" pack; `extra` files follow the interface's pictures.
std::string buildUiPack(const std::vector<PackFile>& extra = {});

struct UiFontFile {
    bool chinese;
    int width;
    int height;
    int size;
    int style;  // 1 common, 4 bold, 17 common underlined
    std::string path;  // relative: "./fonts/..."
};
// The ten bitmap fonts the interface uses: sizes 12 (styles 1, 4, 17), 10
// and 11 (style 1), each in an ASCII and a Chinese library.
const std::vector<UiFontFile>& uiFontFiles();

// Writes resource/TUIRes.vxt and the ten fonts under `dir`; false when a
// file could not be written.
bool writeUiResources(const std::string& dir);

}  // namespace FileWriters
