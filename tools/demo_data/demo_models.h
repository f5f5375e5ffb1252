// tools/demo_data/demo_models.h
// The demo farm's models for players: every animal kind its own (see
// animal_models.h), pens as wooden fences round a hay bed, the birth site
// as a nest and, for each pen grade, a bigger yard round it with another
// fence, a trough, round trees, a fence along the farm's back edge, a
// windmill behind it (spring) or in the sky between the upper bars
// (autumn), each trough product as itself
// (eggs, a milk can, a ball of wool, a truffle, a tuft of fur), a textured
// meadow (golden for autumn) and a sky all round the farm; and the
// configuration changes that use them and point the goods at their
// pictures.
#pragma once

#include <string>
#include <vector>

#include "tools/file_writers/config_ini_writer.h"
#include "tools/file_writers/pack_writer.h"

namespace DemoArt {

// The animals' frames: idle, then walking.
constexpr int kIdleFirst = 0;
constexpr int kIdleLast = 3;
constexpr int kWalkFirst = 4;
constexpr int kWalkLast = 11;

// Where the goods' pictures are kept.
constexpr const char* kGoodsPack = "./resource/GoodsRes.vxt";

// The files of "resource/MRes.vxt".
std::vector<FileWriters::PackFile> modelPackFiles();
// The terrain picture the game rule names ("ground.png" of the interface pack).
FileWriters::PackFile terrainFile();

// The demo world's scene file with the sky placed round the farm's centre too.
std::string sceneFileWithSky();

// Points the farm's models at the meshes above as the catalogue's rows
// say, gives every animal model its idle and walk frames and each young
// its stage, adds the sky; every goods
// and storehouse icon of `config` gets its picture in kGoodsPack. The files
// of that pack.
std::vector<FileWriters::PackFile> dressConfig(FileWriters::IniConfig& config);

}  // namespace DemoArt
