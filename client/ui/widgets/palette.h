// client/ui/widgets/palette.h
// The colours the in-game panels give their texts, rows and tab faces, one
// name per colour. Float forms are 0..1 per channel, int forms 0..255.
#pragma once

#include "engine/gui/gui_types.h"

inline const Korrin::Rgb kBlack(0.0f, 0.0f, 0.0f);
inline const Korrin::Rgb kWhite(1.0f, 1.0f, 1.0f);
// Titles, labels and captions.
inline const Korrin::Rgb kGrey(0.3f, 0.3f, 0.3f);
inline const Korrin::Rgb kCharcoal(0.2f, 0.2f, 0.2f);
inline const Korrin::Rgb kRed(1.0f, 0.0f, 0.0f);
inline const Korrin::Rgb kDarkRed(0.8f, 0.0f, 0.0f);
inline const Korrin::Rgb kBlue(0.0f, 0.0f, 1.0f);
inline const Korrin::Rgb kSkyBlue(0, 153, 253);
inline const Korrin::Rgb kPriceOrange(240, 75, 15);
inline const Korrin::Rgb kBrown(80, 40, 29);
inline const Korrin::Rgb kGold(221, 171, 46);
