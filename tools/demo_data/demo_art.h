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
// The sentence on the beginner tour's card `name` ("tips_shop_pc.png"),
// UTF-8, a line feed between its lines; empty for a picture that is no
// tour card.
std::string tourCardSentence(const std::string& name);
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

// A plate the farm writes a text over in the scene, on a mesh of its own
// shape: its picture's size, and where the farm starts the text (its
// paddings, the game's own).
struct TextPlate {
    const char* mesh;
    const char* skin;
    int width, height;
    int left, top;
};
// The talk bubble: black text, three lines of seven characters.
constexpr TextPlate kTalkPlate{"bubble.md2", "bubble.png", 128, 64, 4, 8};
// The attribute label: blue text, one line of a prop's time left
// ("23小时59分钟"); its face starts half its top padding down, so the text
// sits in its middle.
constexpr TextPlate kLabelPlate{"label.md2", "label.png", 112, 40, 8, 16};

// The two plates' pictures.
std::vector<FileWriters::PackFile> textPlates();

// The login screen's skins under "UI/": the name and the PNG.
std::vector<FileWriters::PackFile> loginSkins();

}  // namespace DemoArt
