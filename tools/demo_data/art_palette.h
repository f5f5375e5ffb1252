// tools/demo_data/art_palette.h
// The demo art's palette: warm wood and parchment for frames, leafy greens
// for actions, white labels outlined dark so they read on any colour.
#pragma once

#include <cstdint>

#include "tools/demo_data/canvas.h"

namespace DemoArt {

constexpr float kPi = 3.14159265f;

constexpr uint32_t kClear = 0;
constexpr uint32_t kWood = rgb(150, 98, 52);
constexpr uint32_t kWoodDark = rgb(96, 58, 28);
constexpr uint32_t kParchment = rgb(250, 238, 204);
constexpr uint32_t kParchmentDeep = rgb(236, 214, 168);
constexpr uint32_t kInk = rgb(70, 40, 18);
constexpr uint32_t kWhite = rgb(255, 255, 255);
constexpr uint32_t kOutline = rgb(40, 28, 16, 230);
constexpr uint32_t kGold = rgb(250, 196, 40);
constexpr uint32_t kRed = rgb(214, 52, 40);
constexpr uint32_t kGreen = rgb(70, 160, 60);
constexpr uint32_t kBlue = rgb(60, 130, 210);
// The faces of the heads and of the head pictogram.
constexpr uint32_t kSkinTone = rgb(250, 214, 176);
constexpr uint32_t kSkyTop = rgb(110, 170, 235);
constexpr uint32_t kSkyLow = rgb(200, 230, 250);

}  // namespace DemoArt
