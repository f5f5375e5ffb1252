// tools/demo_data/animal_models.h
// The demo's animals as players see them: every kind of the catalogue has
// its own mesh and skin (a black-and-white cow, a woolly white sheep, a
// round pink pig, a brown hen on two legs with a red comb, a small grey
// rabbit with long ears), whose MD2 frames idle (head and tail) and walk
// (legs swing); its young has a skin and a size of its own; a new animal
// arrives in a crate.
#pragma once

#include <vector>

#include "tools/file_writers/pack_writer.h"

namespace DemoArt {

// The meshes and skins of every kind, grown and young, and of the crate,
// under the names the catalogue's kinds give them
// (server/world/demo_catalog.h).
std::vector<FileWriters::PackFile> animalPackFiles();

}  // namespace DemoArt
