// tools/demo_data/pictograms.cpp
#include "tools/demo_data/pictograms.h"

#include <cmath>

namespace DemoArt {

using Pictogram = std::function<void(Canvas&, float cx, float cy, float s)>;

// Painted from back to front: the white, its outline, the iris, the pupil and the glint. Offsets
// are fractions of s, and y grows downwards, so a minus on y means up.
void eye(Canvas& c, float x, float y, float s) {
    c.ellipse(x, y, s * 0.46f, s * 0.28f, kWhite);
    c.fillShape(x - s / 2, y - s / 2, x + s / 2, y + s / 2, [=](float px, float py) {
        // Each sum is 1 on the edge of an ellipse: e on one with half-axes of about 0.46 s and
        // 0.28 s, the same as the white, f on one of 0.4 s and 0.22 s. Inside e but outside f
        // leaves an outline nearly 0.06 s wide.
        const float e = ((px - x) * (px - x)) / (s * s * 0.21f) + ((py - y) * (py - y)) / (s * s * 0.078f);
        const float f = ((px - x) * (px - x)) / (s * s * 0.16f) + ((py - y) * (py - y)) / (s * s * 0.05f);
        return e <= 1.0f && f > 1.0f;
    }, kInk);
    c.circle(x, y, s * 0.17f, rgb(70, 120, 60));
    c.circle(x, y, s * 0.08f, rgb(20, 20, 20));
    c.circle(x - s * 0.05f, y - s * 0.06f, s * 0.035f, kWhite);
}

void bag(Canvas& c, float x, float y, float s) {
    // The ring must come before the body, which starts at y - 0.2 s and hides the ring's lower
    // part, so that only an arch shows as the handle.
    c.ring(x, y - s * 0.26f, s * 0.14f, s * 0.06f, kWoodDark);
    c.roundRect(x - s * 0.38f, y - s * 0.2f, x + s * 0.38f, y + s * 0.42f, s * 0.14f, rgb(196, 120, 56));
    c.roundRect(x - s * 0.38f, y - s * 0.2f, x + s * 0.38f, y + s * 0.02f, s * 0.12f, rgb(170, 96, 40));
    c.rect(x - s * 0.06f, y - s * 0.04f, x + s * 0.06f, y + s * 0.12f, kGold);
}

void cross(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.44f, kWhite);
    // Both bars use the half-sizes 0.11 s and 0.32 s, swapped, which keeps the four arms equal.
    c.roundRect(x - s * 0.11f, y - s * 0.32f, x + s * 0.11f, y + s * 0.32f, s * 0.04f, kRed);
    c.roundRect(x - s * 0.32f, y - s * 0.11f, x + s * 0.32f, y + s * 0.11f, s * 0.04f, kRed);
}

void clockFace(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.44f, rgb(90, 70, 40));
    c.circle(x, y, s * 0.37f, kWhite);
    for (int i = 0; i < 12; ++i) {
        // Steps of 30 degrees from the right-hand side; at 0.3 s from the centre the marks stay
        // inside the white face, whose radius is 0.37 s.
        const float a = i * kPi / 6.0f;
        c.circle(x + std::cos(a) * s * 0.3f, y + std::sin(a) * s * 0.3f, s * 0.025f, kInk);
    }
    // The long hand points straight up to the 12, the shorter one just past the 3.
    c.line(x, y, x, y - s * 0.25f, s * 0.07f, kInk);
    c.line(x, y, x + s * 0.18f, y + s * 0.05f, s * 0.07f, kInk);
}

void hurry(Canvas& c, float x, float y, float s) {
    // The dial shrinks to 0.8 and moves left and down to make room for the bolt, which is painted
    // over it. With s = 100 the rim ends 27 right of x and the bolt 42.
    clockFace(c, x - s * 0.08f, y + s * 0.04f, s * 0.8f);
    c.polygon({{x + s * 0.2f, y - s * 0.46f}, {x + s * 0.02f, y - s * 0.02f}, {x + s * 0.17f, y - s * 0.02f},
               {x + s * 0.06f, y + s * 0.4f}, {x + s * 0.42f, y - s * 0.12f}, {x + s * 0.26f, y - s * 0.12f},
               {x + s * 0.4f, y - s * 0.46f}},
              kGold);
}

void egg(Canvas& c, float x, float y, float s, uint32_t colour) {
    c.fillShape(x - s / 2, y - s / 2, x + s / 2, y + s / 2, [=](float px, float py) {
        // dy runs from -1 at the top of the egg to 1 at its bottom; the upper half takes the
        // narrower half-width, which gives the pointed end.
        const float dy = (py - y) / (s * 0.45f);
        const float w = s * (dy < 0 ? 0.30f : 0.36f);
        // The range of dy is tested first, so the square root is not taken of a negative number.
        // With s = 100 and py 27 below y, dy is 0.6, the root 0.8 and the half-width 28.8.
        return dy >= -1 && dy <= 1 && std::fabs(px - x) <= w * std::sqrt(1 - dy * dy);
    }, colour);
    c.ellipse(x - s * 0.1f, y - s * 0.15f, s * 0.06f, s * 0.1f, rgb(255, 255, 255, 200));
}

void basket(Canvas& c, float x, float y, float s) {
    c.ring(x, y, s * 0.34f, s * 0.07f, kWoodDark);
    c.rect(x - s * 0.5f, y - s * 0.02f, x + s * 0.5f, y + s * 0.05f, kClear);
    egg(c, x - s * 0.16f, y - s * 0.04f, s * 0.36f);
    egg(c, x + s * 0.14f, y - s * 0.06f, s * 0.36f, rgb(240, 210, 160));
    // Painted after the ring and the eggs, the body hides what lies below y: the ring becomes a
    // handle and the eggs look out over the edge.
    c.polygon({{x - s * 0.46f, y}, {x + s * 0.46f, y}, {x + s * 0.34f, y + s * 0.42f}, {x - s * 0.34f, y + s * 0.42f}},
              rgb(200, 140, 60));
    for (int i = 0; i < 3; ++i)
        c.line(x - s * 0.4f, y + s * (0.1f + i * 0.11f), x + s * 0.4f, y + s * (0.1f + i * 0.11f), s * 0.03f, kWoodDark);
}

void hand(Canvas& c, float x, float y, float s) {
    const uint32_t skin = rgb(250, 204, 160);
    c.roundRect(x - s * 0.26f, y - s * 0.06f, x + s * 0.24f, y + s * 0.4f, s * 0.12f, skin);
    for (int i = 0; i < 4; ++i) {
        // With s = 100 the fingers are centred at -20, -7, 6 and 19 from x, each 11 wide, so gaps
        // of 2 stay between them.
        const float fx = x - s * 0.2f + i * s * 0.13f;
        // The outer two fingers are 0.06 s shorter. All reach below the palm's top edge, so its
        // rounded corners leave no gap.
        c.roundRect(fx - s * 0.055f, y - s * (0.36f - (i == 0 || i == 3 ? 0.06f : 0.0f)), fx + s * 0.055f, y + s * 0.05f,
                    s * 0.05f, skin);
    }
    c.line(x - s * 0.24f, y + s * 0.1f, x - s * 0.42f, y - s * 0.08f, s * 0.12f, skin);
    c.circle(x + s * 0.3f, y - s * 0.3f, s * 0.1f, kGold);
}

void bottle(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.08f, y - s * 0.44f, x + s * 0.08f, y - s * 0.3f, rgb(150, 100, 60));
    c.rect(x - s * 0.1f, y - s * 0.32f, x + s * 0.1f, y - s * 0.14f, rgb(200, 230, 240, 230));
    c.circle(x, y + s * 0.12f, s * 0.3f, rgb(200, 230, 240, 230));
    c.fillShape(x - s * 0.3f, y, x + s * 0.3f, y + s * 0.42f, [=](float px, float py) {
        // The liquid shares the bulb's centre, y + 0.12 s, but has a radius of about 0.26 s
        // against 0.3 s, which leaves a rim of glass. The test on py cuts its surface flat.
        return py > y + s * 0.06f && (px - x) * (px - x) + (py - y - s * 0.12f) * (py - y - s * 0.12f) <= s * s * 0.07f;
    }, rgb(150, 60, 190));
    c.circle(x - s * 0.1f, y + s * 0.2f, s * 0.04f, rgb(230, 200, 255));
}

void arrow(Canvas& c, float x, float y, float s, float angle, uint32_t colour) {
    // Turns a point given in units of s by the angle, then scales and moves it. As y grows
    // downwards, a positive angle turns clockwise on the picture: 0 points right, and -kPi / 2
    // takes the tip (0.42, 0) to y - 0.42 s.
    auto at = [&](float u, float v) {
        return Point{x + (u * std::cos(angle) - v * std::sin(angle)) * s, y + (u * std::sin(angle) + v * std::cos(angle)) * s};
    };
    // Pointing along +u.
    c.polygon({at(0.42f, 0.0f), at(0.0f, -0.38f), at(0.0f, -0.16f), at(-0.4f, -0.16f), at(-0.4f, 0.16f),
               at(0.0f, 0.16f), at(0.0f, 0.38f)},
              colour);
}

void upArrow(Canvas& c, float x, float y, float s) {
    arrow(c, x, y, s, -kPi / 2, rgb(255, 214, 60));
    // The smaller, paler arrow lies wholly inside the first one, so it has to be painted second.
    arrow(c, x, y - s * 0.02f, s * 0.7f, -kPi / 2, rgb(255, 240, 160));
}

// Turning the view: a circling arrow.
void turn(Canvas& c, float x, float y, float s) {
    c.fillShape(x - s / 2, y - s / 2, x + s / 2, y + s / 2, [=](float px, float py) {
        const float dx = px - x, dy = py - y, d = std::sqrt(dx * dx + dy * dy);
        // A ring with a gap in its upper right, from level with the centre to about 50 degrees
        // above it. With s = 100, the offset (20, -20) falls in the gap, since -20 > -24, while
        // (15, -25) is painted. The arrowhead below sits at the gap's upper end.
        return d >= s * 0.26f && d <= s * 0.38f && !(dx > 0 && dy < 0 && dy > -dx * 1.2f);
    }, kBlue);
    c.polygon({{x + s * 0.18f, y - s * 0.46f}, {x + s * 0.48f, y - s * 0.2f}, {x + s * 0.14f, y - s * 0.1f}}, kBlue);
}

void house(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.32f, y - s * 0.05f, x + s * 0.32f, y + s * 0.4f, rgb(240, 224, 190));
    // The roof overlaps the wall's top 0.05 s, so no seam shows between them.
    c.polygon({{x - s * 0.46f, y}, {x, y - s * 0.42f}, {x + s * 0.46f, y}}, kRed);
    c.rect(x - s * 0.09f, y + s * 0.12f, x + s * 0.09f, y + s * 0.4f, kWoodDark);
    c.rect(x + s * 0.14f, y + s * 0.04f, x + s * 0.26f, y + s * 0.16f, kBlue);
}

void shop(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.36f, y - s * 0.08f, x + s * 0.36f, y + s * 0.42f, rgb(240, 224, 190));
    for (int i = 0; i < 5; ++i) {
        // Five stripes of 0.176 s fill the awning's 0.88 s exactly; a change in their number needs
        // a new width.
        const float x0 = x - s * 0.44f + i * s * 0.176f;
        c.rect(x0, y - s * 0.36f, x0 + s * 0.176f, y - s * 0.1f, i % 2 ? kWhite : kRed);
        // A circle as wide as its stripe, centred on the lower edge, adds a rounded flap in the
        // same colour.
        c.circle(x0 + s * 0.088f, y - s * 0.1f, s * 0.088f, i % 2 ? kWhite : kRed);
    }
    c.rect(x - s * 0.08f, y + s * 0.1f, x + s * 0.1f, y + s * 0.42f, kWoodDark);
    c.circle(x + s * 0.24f, y + s * 0.18f, s * 0.08f, kGold);
}

void barn(Canvas& c, float x, float y, float s) {
    c.polygon({{x - s * 0.42f, y - s * 0.08f}, {x - s * 0.22f, y - s * 0.36f}, {x + s * 0.22f, y - s * 0.36f},
               {x + s * 0.42f, y - s * 0.08f}, {x + s * 0.42f, y + s * 0.42f}, {x - s * 0.42f, y + s * 0.42f}},
              rgb(190, 50, 40));
    c.rect(x - s * 0.2f, y + s * 0.04f, x + s * 0.2f, y + s * 0.42f, kWhite);
    // Inset by 0.04 s at the sides and the top but not at the bottom, so the white left round it
    // forms a door frame standing on the ground.
    c.rect(x - s * 0.16f, y + s * 0.08f, x + s * 0.16f, y + s * 0.42f, rgb(150, 40, 30));
    c.line(x - s * 0.16f, y + s * 0.08f, x + s * 0.16f, y + s * 0.42f, s * 0.05f, kWhite);
    c.line(x + s * 0.16f, y + s * 0.08f, x - s * 0.16f, y + s * 0.42f, s * 0.05f, kWhite);
}

void exitDoor(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.34f, y - s * 0.4f, x + s * 0.06f, y + s * 0.4f, kWoodDark);
    c.rect(x - s * 0.28f, y - s * 0.34f, x + s * 0.0f, y + s * 0.4f, rgb(200, 150, 90));
    c.circle(x - s * 0.05f, y, s * 0.04f, kGold);
    // At angle 0 the arrow points right; its tail starts over the door, so it reads as leading
    // out.
    arrow(c, x + s * 0.2f, y, s * 0.6f, 0.0f, rgb(90, 200, 90));
}

void closeMark(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.44f, kRed);
    c.line(x - s * 0.2f, y - s * 0.2f, x + s * 0.2f, y + s * 0.2f, s * 0.12f, kWhite);
    c.line(x + s * 0.2f, y - s * 0.2f, x - s * 0.2f, y + s * 0.2f, s * 0.12f, kWhite);
}

void coin(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.46f, rgb(200, 140, 20));
    c.circle(x, y, s * 0.36f, kGold);
    c.rect(x - s * 0.06f, y - s * 0.22f, x + s * 0.06f, y + s * 0.22f, rgb(200, 140, 20));
}

// 元宝: a gold ingot, a boat-shaped bar with a raised middle.
void ingot(Canvas& c, float x, float y, float s) {
    c.polygon({{x - s * 0.48f, y - s * 0.08f}, {x + s * 0.48f, y - s * 0.08f}, {x + s * 0.3f, y + s * 0.34f},
               {x - s * 0.3f, y + s * 0.34f}},
              rgb(200, 140, 20));
    c.ellipse(x, y - s * 0.1f, s * 0.26f, s * 0.24f, kGold);
    // A smaller gold shape over the dark one leaves a dark edge, and merges with the ellipse of
    // the same gold that forms the raised middle.
    c.polygon({{x - s * 0.42f, y - s * 0.04f}, {x + s * 0.42f, y - s * 0.04f}, {x + s * 0.26f, y + s * 0.28f},
               {x - s * 0.26f, y + s * 0.28f}},
              kGold);
    c.ellipse(x - s * 0.08f, y - s * 0.2f, s * 0.08f, s * 0.06f, rgb(255, 246, 190));
}

// 兽石: a green cut stone with a pale facet.
void beastStone(Canvas& c, float x, float y, float s) {
    c.polygon({{x, y - s * 0.48f}, {x + s * 0.42f, y - s * 0.16f}, {x + s * 0.28f, y + s * 0.44f},
               {x - s * 0.28f, y + s * 0.44f}, {x - s * 0.42f, y - s * 0.16f}},
              rgb(20, 110, 70));
    // Smaller than the dark outline on each side, which leaves that showing as a border; the pale
    // facet shares this shape's top corner.
    c.polygon({{x, y - s * 0.34f}, {x + s * 0.28f, y - s * 0.12f}, {x + s * 0.18f, y + s * 0.32f},
               {x - s * 0.18f, y + s * 0.32f}, {x - s * 0.28f, y - s * 0.12f}},
              rgb(60, 200, 130));
    c.polygon({{x, y - s * 0.34f}, {x + s * 0.12f, y - s * 0.1f}, {x - s * 0.14f, y - s * 0.02f}}, rgb(200, 255, 220));
}

void star(Canvas& c, float x, float y, float s, uint32_t colour) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting at the top, with even ones on the outer radius
        // and odd ones on the inner. With s = 100 the first is (x, y - 48) and the second about (x
        // + 11.8, y - 16.2).
        const float a = -kPi / 2 + i * kPi / 5, r = (i % 2 ? 0.2f : 0.48f) * s;
        pts.push_back({x + std::cos(a) * r, y + std::sin(a) * r});
    }
    c.polygon(pts, colour);
}

// A default argument is no part of a function's type, so star itself can't be held in a Pictogram;
// this form without a colour can, and takes star's default.
void levelStar(Canvas& c, float x, float y, float s) { star(c, x, y, s); }

void speaker(Canvas& c, float x, float y, float s, uint32_t colour) {
    c.polygon({{x - s * 0.42f, y - s * 0.14f}, {x - s * 0.2f, y - s * 0.14f}, {x + s * 0.08f, y - s * 0.4f},
               {x + s * 0.08f, y + s * 0.4f}, {x - s * 0.2f, y + s * 0.14f}, {x - s * 0.42f, y + s * 0.14f}},
              colour);
    // The two strokes meet at (x + 0.3 s, y), making one bent sound wave.
    c.line(x + s * 0.22f, y - s * 0.2f, x + s * 0.3f, y, s * 0.08f, colour);
    c.line(x + s * 0.3f, y, x + s * 0.22f, y + s * 0.2f, s * 0.08f, colour);
}

void gift(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.36f, y - s * 0.1f, x + s * 0.36f, y + s * 0.4f, kRed);
    c.rect(x - s * 0.42f, y - s * 0.24f, x + s * 0.42f, y - s * 0.06f, rgb(236, 70, 60));
    // The ribbon follows the box and the lid so that it runs unbroken across both.
    c.rect(x - s * 0.07f, y - s * 0.24f, x + s * 0.07f, y + s * 0.4f, kGold);
    c.ellipse(x - s * 0.14f, y - s * 0.32f, s * 0.14f, s * 0.08f, kGold);
    c.ellipse(x + s * 0.14f, y - s * 0.32f, s * 0.14f, s * 0.08f, kGold);
}

void envelope(Canvas& c, float x, float y, float s) {
    c.rect(x - s * 0.42f, y - s * 0.28f, x + s * 0.42f, y + s * 0.28f, kWhite);
    // Both flap lines end at the same point just below the centre, which closes the V.
    c.line(x - s * 0.42f, y - s * 0.28f, x, y + s * 0.04f, s * 0.06f, rgb(150, 150, 170));
    c.line(x + s * 0.42f, y - s * 0.28f, x, y + s * 0.04f, s * 0.06f, rgb(150, 150, 170));
}

void trophy(Canvas& c, float x, float y, float s) {
    c.ring(x - s * 0.28f, y - s * 0.14f, s * 0.14f, s * 0.06f, kGold);
    c.ring(x + s * 0.28f, y - s * 0.14f, s * 0.14f, s * 0.06f, kGold);
    c.fillShape(x - s * 0.3f, y - s * 0.4f, x + s * 0.3f, y + s * 0.1f, [=](float px, float py) {
        // The lower half of a disc of radius 0.3 s round (x, y - 0.38 s); the test on py cuts the
        // cup's rim flat.
        return py >= y - s * 0.38f && (px - x) * (px - x) + (py - y + s * 0.38f) * (py - y + s * 0.38f) <= s * s * 0.09f;
    }, kGold);
    c.rect(x - s * 0.05f, y, x + s * 0.05f, y + s * 0.26f, kGold);
    c.rect(x - s * 0.22f, y + s * 0.26f, x + s * 0.22f, y + s * 0.4f, kWoodDark);
}

void people(Canvas& c, float x, float y, float s) {
    c.circle(x - s * 0.16f, y - s * 0.16f, s * 0.14f, rgb(250, 210, 170));
    c.ellipse(x - s * 0.16f, y + s * 0.24f, s * 0.24f, s * 0.2f, kBlue);
    // The second figure is a little lower and smaller, and is painted over the first where they
    // overlap.
    c.circle(x + s * 0.2f, y - s * 0.1f, s * 0.13f, rgb(250, 210, 170));
    c.ellipse(x + s * 0.2f, y + s * 0.28f, s * 0.22f, s * 0.18f, kRed);
}

void head(Canvas& c, float x, float y, float s) {
    // The frame is the 0.05 s between the outer half-size r and the inner one, in.
    const float r = s * 0.42f, in = r - s * 0.05f;
    c.roundRect(x - r, y - r, x + r, y + r, s * 0.1f, kWood);
    c.roundRect(x - in, y - in, x + in, y + in, s * 0.07f, rgb(140, 200, 240));
    // The shoulders, cut off by the frame's inner edge.
    c.fillShape(x - in, y + s * 0.1f, x + in, y + in, [=](float px, float py) {
        // The ellipse's centre, y + 0.42 s, lies below the frame's inner edge at y + 0.37 s, so
        // only its upper part is kept as shoulders.
        const float dx = (px - x) / (s * 0.3f), dy = (py - y - s * 0.42f) / (s * 0.2f);
        return dx * dx + dy * dy <= 1.0f && py <= y + in && std::fabs(px - x) <= in;
    }, kRed);
    const float fy = y - s * 0.04f, fr = s * 0.19f;
    c.circle(x, fy, fr, kSkinTone);
    // Hair over the top of the face.
    c.fillShape(x - fr * 1.2f, fy - fr * 1.3f, x + fr * 1.2f, fy, [=](float px, float py) {
        // The hair's circle is centred slightly above the face's and is about 1.1 times as wide,
        // so it stands out round the head; the cut at fy - 0.35 fr keeps it clear of the eyes.
        const float dx = px - x, dy = py - fy + fr * 0.1f;
        return dx * dx + dy * dy <= fr * fr * 1.2f && py < fy - fr * 0.35f;
    }, rgb(90, 50, 40));
    c.circle(x - fr * 0.38f, fy + fr * 0.05f, s * 0.025f, kInk);
    c.circle(x + fr * 0.38f, fy + fr * 0.05f, s * 0.025f, kInk);
    // Both strokes meet lower than their outer ends, which makes the smile.
    c.line(x - fr * 0.3f, fy + fr * 0.45f, x, fy + fr * 0.58f, s * 0.025f, kInk);
    c.line(x, fy + fr * 0.58f, x + fr * 0.3f, fy + fr * 0.45f, s * 0.025f, kInk);
}

void question(Canvas& c, float x, float y, float s) {
    c.circle(x, y, s * 0.46f, kBlue);
    // The last argument drops from 2 to 1 when s is below 30; exactly 30 still takes 2.
    c.centredText("?", x - s / 2, y - s / 2, x + s / 2, y + s / 2, kWhite, s >= 30 ? 2 : 1);
}

void paw(Canvas& c, float x, float y, float s) {
    c.ellipse(x, y + s * 0.14f, s * 0.22f, s * 0.18f, kWoodDark);
    // With s = 100 the toes sit at -25.5, -8.5, 8.5 and 25.5 from x, the inner two 8 higher, which
    // makes an arc.
    for (int i = 0; i < 4; ++i) c.circle(x + (i - 1.5f) * s * 0.17f, y - s * 0.14f - (i == 1 || i == 2 ? s * 0.08f : 0.0f), s * 0.08f, kWoodDark);
}

}  // namespace DemoArt
