// tools/demo_data/art_pieces.h
// The demo art's larger pieces, each filling a canvas or a box of it:
// panel frames, buttons, round arrows, stamps, tour cards, action frames,
// the meadow of the login screen and the statues' heads.
#pragma once

#include <cstdint>
#include <string>

#include "tools/demo_data/pictograms.h"

namespace DemoArt {

// A wooden frame around parchment, a title band across the top when
// `band` > 0.
void panelFrame(Canvas& c, int band);
// The frame open along the top: for a body that hangs under a tab strip,
// whose foot is its top edge, and whose lists start at that edge.
void openTopPanelFrame(Canvas& c);

// A button: rounded body, light top, dark rim; pressed is darker and sunk by a pixel.
void buttonBody(Canvas& c, float x0, float y0, float x1, float y1, uint32_t colour, bool pressed);

// A button the dialogs write their dark grey caption on: a light face
// under a green rim; the pressed face a shade deeper, still light.
void captionButton(Canvas& c, bool pressed);

// What the farm writes its texts over: a plate filling the picture from
// `top` down under a thin rim, so the text may run from the left padding to
// the right edge. The talk bubble is white with a dark rim, the attribute
// label cream.
void textPlate(Canvas& c, float top, uint32_t face, uint32_t rim);

// A square tool button: a pictogram over its label; the pressed one is
// darker, sunk and ringed in gold.
void toolButton(Canvas& c, const Pictogram& draw, const std::string& label, uint32_t colour, bool pressed);

// A button whose label is its face.
void labelButton(Canvas& c, const std::string& label, uint32_t colour, bool pressed);

// A round arrow button.
void roundArrow(Canvas& c, float angle, bool pressed);

// A stamp: one character on a coloured disc.
void badge(Canvas& c, const std::string& character, uint32_t colour);

// A tour card: a frame with a pictogram and a sentence.
void tourCard(Canvas& c, const Pictogram& draw, const std::string& title, const std::string& line);
// The card's layout: its title band's height; its sentence's lines (split
// at line feeds) start right of the pictogram, a line step apart, centred
// as a block under the band.
constexpr int kTourTitleBand = 28;
constexpr int kTourTextLeft = 92;
constexpr int kTourLineStep = 20;

// One frame of an action's animation: the pictogram grows in, sparkles turn.
void actionFrame(Canvas& c, const Pictogram& draw, int frame, int frames);

// Sky, hills, a sun and a fence; the login screen's background.
void meadow(Canvas& c);

// The game's title "牧场" drawn in brush strokes on a wooden sign, the
// characters `size` high, centred on (cx, cy).
void logo(Canvas& c, float cx, float cy, float size);

// The login screen's backdrop: the meadow with the title's sign above it.
void loginBackdrop(Canvas& c);

// A statue's head: every number gives another face.
void drawHead(Canvas& c, int statue);

}  // namespace DemoArt
