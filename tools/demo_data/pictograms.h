// tools/demo_data/pictograms.h
// The demo art's pictograms: small motifs (an eye, a bag, a cross, coins,
// arrows, a gift, ...) drawn into the square (cx ± s/2, cy ± s/2) of a
// canvas, for buttons, tour cards, goods and signs.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/demo_data/art_palette.h"
#include "tools/demo_data/canvas.h"

namespace DemoArt {

using Pictogram = std::function<void(Canvas&, float cx, float cy, float s)>;

void eye(Canvas& c, float x, float y, float s);
void bag(Canvas& c, float x, float y, float s);
void cross(Canvas& c, float x, float y, float s);
void clockFace(Canvas& c, float x, float y, float s);
void hurry(Canvas& c, float x, float y, float s);
void egg(Canvas& c, float x, float y, float s, uint32_t colour = rgb(250, 240, 220));
void basket(Canvas& c, float x, float y, float s);
void hand(Canvas& c, float x, float y, float s);
void bottle(Canvas& c, float x, float y, float s);
void arrow(Canvas& c, float x, float y, float s, float angle, uint32_t colour);
void upArrow(Canvas& c, float x, float y, float s);
// Turning the view: a circling arrow.
void turn(Canvas& c, float x, float y, float s);
void house(Canvas& c, float x, float y, float s);
void shop(Canvas& c, float x, float y, float s);
void barn(Canvas& c, float x, float y, float s);
void exitDoor(Canvas& c, float x, float y, float s);
void closeMark(Canvas& c, float x, float y, float s);
void coin(Canvas& c, float x, float y, float s);
// 元宝: a gold ingot, a boat-shaped bar with a raised middle.
void ingot(Canvas& c, float x, float y, float s);
// 兽石: a green cut stone with a pale facet.
void beastStone(Canvas& c, float x, float y, float s);
void star(Canvas& c, float x, float y, float s, uint32_t colour = kGold);
void levelStar(Canvas& c, float x, float y, float s);
void speaker(Canvas& c, float x, float y, float s, uint32_t colour);
void gift(Canvas& c, float x, float y, float s);
void envelope(Canvas& c, float x, float y, float s);
void trophy(Canvas& c, float x, float y, float s);
void people(Canvas& c, float x, float y, float s);
// 头像: one face with its shoulders in a portrait frame.
void head(Canvas& c, float x, float y, float s);
void question(Canvas& c, float x, float y, float s);
void paw(Canvas& c, float x, float y, float s);

}  // namespace DemoArt
