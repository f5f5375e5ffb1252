// tools/demo_data/demo_art.h
// The demo's pictures, drawn for players: buttons that carry their label in
// Unifont glyphs or a pictogram with the label under it (pressed pictures
// darker and sunk), panels with a frame and a title band, the HUD's bars
// and icons, the goods of the world by type and picture name, the statues'
// heads, the login screen's skins and the farm's terrain and sky.
// Every function returns PNG bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/file_writers/pack_writer.h"
#include "tools/file_writers/ui_pack.h"

namespace DemoArt {

// The picture the interface registers under `name` (a name of the panels'
// list), at width × height.
std::string uiPicture(const std::string& name, int width, int height);
// Whether `name` has a motif of its own (else a plate with its name shows).
bool drawsUiPicture(const std::string& name);
// Every name that has a motif of its own, once each: the art's one list
// of the interface pictures it draws.
std::vector<std::string> uiPictureNames();
struct UiSize {
    int width, height;
};
// The size the art draws a picture of the panels' list at: the list's,
// except where the panels' layout needs another.
UiSize uiPictureSize(const FileWriters::UiPicture& picture);
// Every picture of the interface pack, in the panels' list order, at the
// sizes above.
std::vector<FileWriters::PackFile> uiPackFiles();

// The kinds of goods a picture is drawn for.
enum class GoodsKind { Animal, Herbage, Props, Present, Ornament, Product, Theme };
// A goods picture by its kind and picture name (the name picks the motif:
// "cow", "egg", "milk", "grass", "tree", ...; an unknown name still gets a
// picture of its kind, coloured by the name).
std::string goodsPicture(GoodsKind kind, const std::string& pictureName, int size = 64);
// A statue's head picture; every number gives another face.
std::string headPicture(int statue, int size = 54);

// The signs floating over an animal: "hungry", "ill", "growing", "grown",
// and "props" (a prop used on it).
std::string billboardPicture(const std::string& sign, int size = 32);

// The talk bubble's and the attribute label's plates, in pixels.
constexpr int kTextPlateWidth = 128;
constexpr int kTextPlateHeight = 64;

// The pictures the farm writes its texts over in the scene: the talk
// bubble "bubble.png" (black text) and the attribute label "label.png"
// (blue text), each wide enough for a few words a line and tall enough
// for a few lines under the paddings the farm gives them.
std::vector<FileWriters::PackFile> textPlates();

// The login screen's skins under "UI/": the name and the PNG.
std::vector<FileWriters::PackFile> loginSkins();

}  // namespace DemoArt
